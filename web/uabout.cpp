#include "web/uabout.h"

#include "web/upackui.h"
#include "web/uprivdir.h"
#include "web/uwebmodule.h"

#include <QCoreApplication>
#include <QDir>

namespace {
constexpr int kAboutWidth = 550;
constexpr int kAboutHeight = 380;
} // namespace

QString AboutCaption(const QString &Version) {
  return QStringLiteral("About Cyclara version (") + Version + QStringLiteral(")04.03.2002");
}

void ShowAbout(const QString &TempFolder, const QString &Version, TPackReporter &Reporter,
               const std::function<void(const QString &)> &OnFolder) {
  // A fresh folder of the user's own in place of a fixed "tmpbio". A failed
  // unpack is reported by the pack creator, and so is a folder that cannot
  // be made; the window opens either way and shows the engine's page for the
  // missing file.
  const QString Folder =
      UnpackIntoPrivateFolder(TempFolder, AboutFolderPrefix, QStringLiteral("bioabout"), Reporter);
  if (!Folder.isEmpty() && OnFolder) OnFolder(Folder);
  // Without a folder, a page below the program's own file, where nothing can
  // be: a name in the shared temporary folder could hold another user's page.
  const QString Page = QDir(Folder.isEmpty() ? QCoreApplication::applicationFilePath() : Folder)
                           .filePath(QStringLiteral("bioabout/index.html"));
  // A window without owner, 550 x 380, centred, with only a close box and no
  // top bar (neither Print Preview nor Close), shown modally.
  TPageOptions Options;
  Options.TopBar = false;
  Options.FixedSize = QSize(kAboutWidth, kAboutHeight);
  Options.Modal = true;
  ShowPage(Page, AboutCaption(Version), Options, [Folder, OnFolder] {
    if (Folder.isEmpty()) return;
    RemoveFolderTree(Folder);
    if (OnFolder) OnFolder(QString());
  });
}
