#include "web/upackui.h"

#include "platform/uresources.h"
#include "platform/ushell.h"
#include "web/uprivdir.h"

std::function<void(const std::string &)> &TMessageBoxReporter::Hook() {
  static std::function<void(const std::string &)> H;
  return H;
}

void TMessageBoxReporter::Report(const std::string &Text, const std::string &) {
  if (Hook()) {
    Hook()(Text);
    return;
  }
  ShowMessage(FOwner, QString::fromStdString(Text));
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
    TMessageBoxReporter(Owner).Report(PackErrorMessage,
                                      "no private folder in the temporary folder");
    return Folder;
  }
  UnpackProgramResource(Folder, ResourceName, Owner);
  return Folder;
}
