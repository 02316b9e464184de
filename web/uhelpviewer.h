// The program's help: windows of its own that show the help pages by context
// number, in place of the system's HTML Help viewer. A THelpViewer serves the
// window that owns it (the main window) and every window below that one:
// each asking window gets one help window, made on first use and again after
// the user closed it. The pages come from the program's "BIOHELP" resource,
// unpacked at the first help call into a private folder under the user's
// temporary folder; closing every help window (CloseAll, the viewer's end,
// or the end of the program) deletes them.
//
// The help windows themselves live in the web viewer module (web/uhelpwin),
// loaded at the first help call.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TPackReporter;

class THelpViewer : public QObject {
  Q_OBJECT
public:
  // Reporter hears the pack creator's reports and must outlive the viewer.
  // TempFolder: where the pages are unpacked (TempFolderPath() when empty).
  // Parent: the window the viewer serves, which owns it.
  explicit THelpViewer(TPackReporter &Reporter, const QString &TempFolder = QString(),
                       QObject *Parent = nullptr);
  ~THelpViewer() override;

  // The viewer serving Window: the one owned by Window or by the nearest of
  // its parents; null when none is.
  static THelpViewer *Of(const QWidget *Window);

  // Shows Owner's help window at the page of Context, or at the page on
  // using help; returns the window (null when the pages or the module are
  // not to be had, which has been reported).
  QWidget *ShowContext(QWidget *Owner, int Context);
  QWidget *ShowHelpOnHelp(QWidget *Owner);
  // Closes every help window and deletes the unpacked pages.
  void CloseAll();

  QList<QWidget *> Windows() const;
  // The private folder the pages are unpacked in ("" before the first call
  // and after CloseAll).
  QString PagesFolder() const { return FFolder; }

private:
  QWidget *WindowFor(QWidget *Owner);

  TPackReporter &FReporter;
  QString FTempFolder;
  QString FFolder;
  QList<QPointer<QWidget>> FWindows;
};
