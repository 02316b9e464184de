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

TWebModule *WebModule(QWidget *ReportTo) {
  if (gModule) return gModule;
  // What the engine reads when its library is loaded and its first view is
  // made: the sandbox setting and the shared OpenGL contexts.
  PrepareWebEngine();
  const QStringList Candidates = WebModuleCandidates(QCoreApplication::applicationDirPath());
  QStringList Why;
  for (const QString &File : Candidates) {
    if (!QFileInfo::exists(File)) continue;
    // The loader object may go; the library and its instance stay loaded for
    // the rest of the process.
    QPluginLoader Loader(File);
    QObject *Instance = Loader.instance();
    if (auto *Module = qobject_cast<TWebModule *>(Instance)) {
      gModule = Module;
      return gModule;
    }
    Why << (Instance ? File + QStringLiteral(": not the web viewer module") : Loader.errorString());
  }
  if (Why.isEmpty())
    Why << QStringLiteral("%1 is in none of %2").arg(WebModuleFileName(), Candidates.join(u' '));
  qWarning("Cyclara: the web viewer module cannot be loaded: %s", qPrintable(Why.join(u' ')));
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
