/*
 * Works out where the help file belongs from the executable's path, and routes the two help calls
 * to the viewer that serves the owner. SetHelpFilePath keeps the result in a global, while the
 * HelpFilePathOf overloads compute on text and don't check that the file exists. HtmlHelp and
 * WinHelp leave their file argument unnamed, so the page depends on the command and number alone.
 */
#include "app/uHTMLHelp.h"

#include "web/uhelpviewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString HelpFilePath;

// Set by the build from the install layout: the data folder relative to the
// programs' folder.
#ifndef CYCLARA_HELP_FOLDER
#define CYCLARA_HELP_FOLDER "../share/cyclara"
#endif

QString HelpFilePathOf(const QString &ExecutablePath, const QString &HelpFolder) {
  const QString helpFile = QStringLiteral("cyclara.chm");
  if (ExecutablePath.isEmpty()) return helpFile;
  // The platform's separator; '\' on Windows, '/' elsewhere.
  const QString path = QDir::toNativeSeparators(QFileInfo(ExecutablePath).absoluteFilePath());
  // Keeping last + 1 characters keeps the separator, so "/usr/bin/cyclara" gives "/usr/bin/" and a
  // name can be appended directly.
  const qsizetype last = path.lastIndexOf(QDir::separator());
  if (last < 0) return QString();
  const QString folder = path.left(last + 1);
  // The folder still ends in its separator here; cleanPath below strips it, which is why that
  // branch adds one again.
  if (HelpFolder.isEmpty()) return folder + helpFile;
  // "/usr/bin/" with "../share/cyclara" gives "/usr/share/cyclara/".
  return QDir::toNativeSeparators(QDir::cleanPath(folder + HelpFolder)) + QDir::separator() +
         helpFile;
}

QString InstalledHelpFolder() {
#if defined(Q_OS_WIN)
  return QString();
#else
  return QStringLiteral(CYCLARA_HELP_FOLDER);
#endif
}

QString HelpFilePathOf(const QString &ExecutablePath) {
  return HelpFilePathOf(ExecutablePath, InstalledHelpFolder());
}

void SetHelpFilePath() {
  HelpFilePath = HelpFilePathOf(QCoreApplication::applicationFilePath());
}

// Null comes back for a missing viewer, for an unknown command and after closing all windows, so
// callers can't tell these apart by the result.
QWidget *HtmlHelp(QWidget *Owner, const QString &, unsigned Command, int Data) {
  THelpViewer *Viewer = THelpViewer::Of(Owner);
  if (!Viewer) return nullptr;
  switch (Command) {
  case HH_HELP_CONTEXT:
    return Viewer->ShowContext(Owner, Data);
  case HH_CLOSE_ALL:
    Viewer->CloseAll();
    return nullptr;
  default:
    return nullptr;
  }
}

QWidget *WinHelp(QWidget *Owner, const QString &, unsigned Command, int) {
  THelpViewer *Viewer = THelpViewer::Of(Owner);
  if (Viewer && Command == HELP_HELPONHELP) return Viewer->ShowHelpOnHelp(Owner);
  return nullptr;
}
