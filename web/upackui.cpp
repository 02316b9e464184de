#include "web/upackui.h"

#include "platform/uresources.h"
#include "web/uprivdir.h"

#include <QCoreApplication>
#include <QMessageBox>

void TMessageBoxReporter::Report(const std::string &Text, const std::string &) {
  QString Title = QCoreApplication::applicationName();
  if (Title.isEmpty()) Title = QStringLiteral("Cyclara");
  QMessageBox Box(QMessageBox::NoIcon, Title, QString::fromStdString(Text), QMessageBox::Ok,
                  FOwner);
  Box.exec();
}

bool UnpackProgramResource(const QString &Folder, const QString &ResourceName,
                           TPackReporter &Reporter) {
  TWWWPackCreator Creator(Reporter, OpenRawResource);
  return Creator.UnpackResource(Folder.toStdString(), ResourceName.toStdString());
}

QString UnpackIntoPrivateFolder(const QString &TempFolder, const QString &Prefix,
                                const QString &ResourceName, TPackReporter &Reporter) {
  const QString Folder = MakePrivateFolder(TempFolder, Prefix);
  if (Folder.isEmpty()) {
    // Nowhere of the user's own to put the pages.
    Reporter.Report("Some error accoured!", "no private folder in the temporary folder");
    return Folder;
  }
  UnpackProgramResource(Folder, ResourceName, Reporter);
  return Folder;
}
