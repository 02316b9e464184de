/*
 * Unpacks a resource of the program into a given folder or a freshly made private one, with
 * failures going to the caller's reporter, here one that shows a message box.
 */
#include "web/upackui.h"

#include "platform/uresources.h"
#include "platform/ushell.h"
#include "web/uprivdir.h"

void TMessageBoxReporter::Report(const std::string &Text, const std::string &) {
  ShowMessage(FOwner, QString::fromStdString(Text));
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
    Reporter.Report(PackErrorMessage, "no private folder in the temporary folder");
    return Folder;
  }
  // The result is dropped on purpose: the folder now exists either way, and the caller needs its
  // path to remove it later.
  UnpackProgramResource(Folder, ResourceName, Reporter);
  return Folder;
}
