#include "web/uabout.h"

#include "web/upackui.h"
#include "web/uprivdir.h"
#include "web/ureport.h"

#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr int kAboutWidth = 550;
constexpr int kAboutHeight = 380;
QString gAboutFolder;
} // namespace

QString AboutCaption(const QString &Version) {
  return QStringLiteral("About Cyclara version (") + Version + QStringLiteral(")04.03.2002");
}

void MakeAboutWindow(TReport &Window, const QString &Version) {
  Window.setWindowTitle(AboutCaption(Version));
  Window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  Window.setFixedSize(kAboutWidth, kAboutHeight);
  if (QScreen *Screen = QGuiApplication::primaryScreen()) {
    const QRect Area = Screen->availableGeometry();
    Window.move(Area.center() - QPoint(kAboutWidth / 2, kAboutHeight / 2));
  }
  // Neither Print Preview nor Close: the window closes with its close box.
  Window.Panel1->hide();
}

void ShowAbout(const QString &TempFolder, const QString &Version) {
  // A fresh folder of the user's own in place of a fixed "tmpbio"; without
  // one there is nothing to show. A failed unpack is reported by the pack
  // creator; the window still opens and shows the engine's page for the
  // missing file.
  const QString Folder =
      UnpackIntoPrivateFolder(TempFolder, QStringLiteral("tmpbio"), QStringLiteral("bioabout"));
  if (Folder.isEmpty()) return;
  gAboutFolder = Folder;
  {
    TReport Window(nullptr);
    MakeAboutWindow(Window, Version);
    Window.PagePath = QDir(Folder).filePath(QStringLiteral("bioabout/index.html"));
    Window.exec();
  }
  gAboutFolder.clear();
  RemoveFolderTree(Folder);
}

QString AboutFolder() {
  return gAboutFolder;
}
