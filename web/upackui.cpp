#include "web/upackui.h"

#include "platform/uresources.h"
#include "web/uprivdir.h"

#include <QCoreApplication>
#include <QMessageBox>

std::function<void(const std::string &)> &TMessageBoxReporter::Hook() {
  static std::function<void(const std::string &)> H;
  return H;
}

void TMessageBoxReporter::Report(const std::string &Text, const std::string &) {
  if (Hook()) {
    Hook()(Text);
    return;
  }
  QString Title = QCoreApplication::applicationName();
  if (Title.isEmpty()) Title = QStringLiteral("Cyclara");
  QMessageBox Box(QMessageBox::NoIcon, Title, QString::fromStdString(Text), QMessageBox::Ok,
                  FOwner);
  Box.exec();
}

bool UnpackProgramResource(const QString &Folder, const QString &ResourceName, QWidget *Owner) {
  TMessageBoxReporter Reporter(Owner);
  TWWWPackCreator Creator(Reporter, OpenRawResource);
  return Creator.UnpackResource(Folder.toStdString(), ResourceName.toStdString());
}

QString UnpackIntoPrivateFolder(const QString &TempFolder, const QString &Prefix,
                                const QString &ResourceName, QWidget *Owner) {
  const QString Folder = MakePrivateFolder(TempFolder, Prefix);
  if (Folder.isEmpty()) {
    // Nowhere of the user's own to put the pages.
    TMessageBoxReporter(Owner).Report("Some error accoured!",
                                      "no private folder in the temporary folder");
    return Folder;
  }
  UnpackProgramResource(Folder, ResourceName, Owner);
  return Folder;
}
