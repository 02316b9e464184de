#include "web/uwebmodule.h"

#include "web/uwebinit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPluginLoader>

// Set by the build: the module's file name and, relative to the folder the
// program is installed in, the folder an installation puts it in.
#ifndef CYCLARA_WEBMODULE_FILE
#define CYCLARA_WEBMODULE_FILE "libcyclara_webview.so"
#endif
#ifndef CYCLARA_WEBMODULE_INSTALL_DIR
#define CYCLARA_WEBMODULE_INSTALL_DIR "../lib/cyclara"
#endif

namespace {
TWebModule *gModule = nullptr;
}

QString WebModuleFileName() {
  return QStringLiteral(CYCLARA_WEBMODULE_FILE);
}

QStringList WebModuleCandidates(const QString &ExecutableFolder) {
  return ModuleCandidates(ExecutableFolder, WebModuleFileName());
}

QStringList ModuleCandidates(const QString &ExecutableFolder, const QString &FileName) {
  QStringList Folders = {QStringLiteral("../lib/cyclara")};
  const QString Installed = QStringLiteral(CYCLARA_WEBMODULE_INSTALL_DIR);
  if (!Folders.contains(Installed)) Folders << Installed;
#if defined(Q_OS_WIN)
  Folders << QStringLiteral(".");
#endif
  const QDir Program(ExecutableFolder);
  QStringList Files;
  for (const QString &Folder : Folders)
    Files << QDir::cleanPath(Program.filePath(Folder + u'/' + FileName));
  return Files;
}

QObject *LoadModuleInstance(const QString &FileName, const QString &What,
                            const std::function<bool(QObject *)> &Holds, QString &Why) {
  const QStringList Candidates = ModuleCandidates(QCoreApplication::applicationDirPath(), FileName);
  QStringList Reasons;
  for (const QString &File : Candidates) {
    if (!QFileInfo::exists(File)) continue;
    // The loader object may go; the library and its instance stay loaded for
    // the rest of the process.
    QPluginLoader Loader(File);
    QObject *Instance = Loader.instance();
    if (Instance && Holds(Instance)) return Instance;
    Reasons << (Instance ? File + QStringLiteral(": not ") + What : Loader.errorString());
  }
  if (Reasons.isEmpty())
    Reasons << QStringLiteral("%1 is in none of %2").arg(FileName, Candidates.join(u' '));
  Why = Reasons.join(u' ');
  return nullptr;
}

TWebModule *WebModule(QWidget *ReportTo) {
  if (gModule) return gModule;
  // What the engine reads when its library is loaded and its first view is
  // made: the sandbox setting and the shared OpenGL contexts.
  PrepareWebEngine();
  QString Why;
  QObject *Instance = LoadModuleInstance(
      WebModuleFileName(), QStringLiteral("the web viewer module"),
      [](QObject *Object) { return qobject_cast<TWebModule *>(Object) != nullptr; }, Why);
  if (Instance) {
    gModule = qobject_cast<TWebModule *>(Instance);
    return gModule;
  }
  qWarning("Cyclara: the web viewer module cannot be loaded: %s", qPrintable(Why));
  QMessageBox::critical(ReportTo, QString(), QString::fromUtf8(BrowserFailedText), QMessageBox::Ok);
  return nullptr;
}

bool WebModuleLoaded() {
  return gModule != nullptr;
}

QWidget *ShowPage(const QString &PagePath, const QString &Caption, const TPageOptions &Options,
                  std::function<void()> OnClosed) {
  TWebModule *Module = WebModule(Options.Owner);
  if (!Module) {
    if (OnClosed) OnClosed();
    return nullptr;
  }
  return Module->ShowPage(PagePath, Caption, Options, std::move(OnClosed));
}
