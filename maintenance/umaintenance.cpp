#include "maintenance/umaintenance.h"

#include "platform/utempfolder.h"

#include <QDir>
#include <QTemporaryDir>

void MaintenanceCreateHelp(TPackReporter &Reporter,
                           const std::function<void(const QString &)> &OpenDocument) {
  TWWWPackCreator pc(Reporter);
  pc.PackFolder("biohelp.pwh", "biohelp");
  pc.PackFolder("bioabout.pwh", "bioabout");
  pc.PackFolder("report.pwh", "report");
  if (OpenDocument) OpenDocument(QStringLiteral("0rc.bat"));
}

QString MaintenanceTestRun(TPackReporter &Reporter) {
  // A folder of its own, made for this run and readable by this user only.
  QTemporaryDir dir(TempFolderPath() + '/' + TestRunFolderPrefix + QStringLiteral("XXXXXX"));
  if (!dir.isValid()) {
    Reporter.Report(PackErrorMessage, dir.errorString().toStdString());
    return QString();
  }
  dir.setAutoRemove(false); // left for the developer to look at
  TWWWPackCreator pc(Reporter);
  pc.UnpackFile(QDir::toNativeSeparators(dir.path()).toStdString(), "biohelp.pwh");
  return dir.path();
}
