/*
 * Keeps one help window for each asking widget and one unpacked folder that they all share. Both
 * Show methods go through WindowFor, which returns the owner's open window or gets the module, the
 * pages and a new window in that order; CloseAll takes down windows and folder together.
 */
#include "web/uhelpviewer.h"

#include "platform/utempfolder.h"
#include "web/upackui.h"
#include "web/uprivdir.h"
#include "web/uwebmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace {
const QString kPagesSubfolder = QStringLiteral("biohelp");
}

THelpViewer::THelpViewer(TPackReporter &Reporter, const QString &TempFolder, QObject *Parent)
    : QObject(Parent), FReporter(Reporter), FTempFolder(TempFolder) {
  // Whatever ends the program, the pages do not outlive it.
  if (QCoreApplication *App = QCoreApplication::instance())
    connect(App, &QCoreApplication::aboutToQuit, this, &THelpViewer::CloseAll);
}

THelpViewer::~THelpViewer() {
  CloseAll();
}

THelpViewer *THelpViewer::Of(const QWidget *Window) {
  for (const QWidget *W = Window; W; W = W->parentWidget())
    if (auto *Viewer = W->findChild<THelpViewer *>(QString(), Qt::FindDirectChildrenOnly))
      return Viewer;
  return nullptr;
}

QWidget *THelpViewer::WindowFor(QWidget *Owner) {
  // A window destroyed on closing leaves a null pointer in the list, which is passed over here, so
  // its owner gets a new one.
  for (const QPointer<QWidget> &W : FWindows)
    if (W && W->parentWidget() == Owner) return W;
  TWebModule *Module = WebModule(Owner);
  if (!Module) return nullptr;
  if (FFolder.isEmpty()) {
    const QString Temp = FTempFolder.isEmpty() ? TempFolderPath() : FTempFolder;
    FFolder = UnpackIntoPrivateFolder(Temp, HelpFolderPrefix, QStringLiteral("biohelp"), FReporter);
    // FFolder stays empty after a failure, so the next help call tries to unpack again.
    if (FFolder.isEmpty()) return nullptr;
  }
  QWidget *W = Module->NewHelpWindow(QDir(FFolder).filePath(kPagesSubfolder), Owner);
  if (W) FWindows.append(W);
  return W;
}

QWidget *THelpViewer::ShowContext(QWidget *Owner, int Context) {
  QWidget *W = WindowFor(Owner);
  if (W) WebModule()->ShowHelpContext(W, Context);
  return W;
}

QWidget *THelpViewer::ShowHelpOnHelp(QWidget *Owner) {
  QWidget *W = WindowFor(Owner);
  if (W) WebModule()->ShowHelpOnHelp(W);
  return W;
}

QList<QWidget *> THelpViewer::Windows() const {
  QList<QWidget *> List;
  for (const QPointer<QWidget> &W : FWindows)
    if (W) List.append(W);
  return List;
}

void THelpViewer::CloseAll() {
  // The list is emptied before the deletes, so code they set off never finds a half-deleted list.
  // A second call, from the destructor after aboutToQuit, finds nothing left to do.
  const QList<QPointer<QWidget>> Open = FWindows;
  FWindows.clear();
  for (const QPointer<QWidget> &W : Open)
    if (W) delete W.data();
  if (!FFolder.isEmpty()) RemoveFolderTree(FFolder);
  FFolder.clear();
}
