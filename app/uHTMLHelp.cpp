#include "app/uHTMLHelp.h"

#include "web/uhelpwin.h"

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

THelpWindow *HtmlHelp(QWidget *Owner, const QString &, unsigned Command, int Data) {
  switch (Command) {
  case HH_HELP_CONTEXT:
    return THelpViewer::Instance().ShowContext(Owner, Data);
  case HH_CLOSE_ALL:
    THelpViewer::Instance().CloseAll();
    return nullptr;
  default:
    return nullptr;
  }
}

THelpWindow *WinHelp(QWidget *Owner, const QString &, unsigned Command, int) {
  if (Command == HELP_HELPONHELP) return THelpViewer::Instance().ShowHelpOnHelp(Owner);
  return nullptr;
}
