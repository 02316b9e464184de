#include "app/uHTMLHelp.h"

#include "web/uhelpviewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString HelpFilePath;

QString HelpFilePathOf(const QString &ExecutablePath) {
  const QString helpFile = QStringLiteral("cyclara.chm");
  if (ExecutablePath.isEmpty()) return helpFile;
  // The platform's separator; '\' on Windows, '/' elsewhere.
  const QString path = QDir::toNativeSeparators(QFileInfo(ExecutablePath).absoluteFilePath());
  const qsizetype last = path.lastIndexOf(QDir::separator());
  if (last < 0) return QString();
  return path.left(last + 1) + helpFile;
}

void SetHelpFilePath() {
  HelpFilePath = HelpFilePathOf(QCoreApplication::applicationFilePath());
}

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
