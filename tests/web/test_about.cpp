// About: the about pages in a fresh private folder while the window is open,
// the fixed window, and the folder gone afterwards; the removal of such a
// folder never leaves it through a symbolic link; the leftovers of a killed
// program removed, and nothing else.
#include "webtest.h"

#include "app/main.h"
#include "web/uabout.h"
#include "web/uiepanel.h"
#include "web/upackui.h"
#include "web/uprivdir.h"
#include "web/ureport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWebEngineView>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace webtest;
namespace fs = std::filesystem;

namespace {

// The page window that is open, found among the windows (without a window
// manager the platform may not report it as the active modal one); null when
// none is.
TReport *OpenPageWindow() {
  TReport *R = nullptr;
  for (QWidget *W : QApplication::topLevelWidgets())
    if (auto *T = qobject_cast<TReport *>(W); T && T->isVisible()) R = T;
  return R;
}

// The temporary folder and the settings of the program point into a private
// folder of the test.
class AboutTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Temp.isValid());
    OldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", Temp.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Temp.filePath("config"));
  }
  void TearDown() override { qputenv("TMPDIR", OldTmp); }
  // The folders directly in the temporary folder whose names begin with tmpbio.
  QStringList AboutFolders() const {
    return QDir(Temp.path())
        .entryList({QStringLiteral("tmpbio*")}, QDir::Dirs | QDir::NoDotAndDotDot);
  }

  // What the open About window showed, looked at from a timer while it runs.
  struct TSeen {
    bool Open = false;
    QString Folder, Caption, Status;
    QStringList Files;
    QSize Size;
    bool Fixed = false, Centred = false, CloseOnly = false, TopBarHidden = false;
    int Mode = 0;
    QUrl Page;
  };
  // Ready tells when the open window is to be looked at; by default once the
  // page has arrived.
  TSeen RunAbout(const std::function<void()> &Command,
                 const std::function<bool(TReport *)> &Ready = {}) {
    TSeen Seen;
    QTimer Look;
    Look.setInterval(50);
    QElapsedTimer Since;
    Since.start();
    QObject::connect(&Look, &QTimer::timeout, [&] {
      TReport *R = OpenPageWindow();
      if (!R) return;
      // Wait for the page, but not forever: a window that never gets it is
      // looked at (and fails the checks) all the same.
      const bool IsReady = Ready ? Ready(R) : R->StatusText() == QStringLiteral(" Done.");
      if (!IsReady && Since.elapsed() < 30000) return;
      Look.stop();
      Seen.Open = true;
      // The page lies in <folder>/bioabout/.
      Seen.Folder = QFileInfo(QFileInfo(R->PagePath).absolutePath()).absolutePath();
      Seen.Caption = R->windowTitle();
      Seen.Status = R->StatusText();
      Seen.Size = R->size();
      Seen.Fixed = R->minimumSize() == R->maximumSize();
      const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
      Seen.Centred = (R->geometry().center() - Screen.center()).manhattanLength() <= 2;
      const Qt::WindowFlags F = R->windowFlags();
      Seen.CloseOnly = (F & Qt::WindowCloseButtonHint) && !(F & Qt::WindowMinimizeButtonHint) &&
                       !(F & Qt::WindowMaximizeButtonHint);
      Seen.TopBarHidden = R->Panel1->isHidden();
      Seen.Page = R->IEPanel1->Browser ? R->IEPanel1->Browser->url() : QUrl();
      const QDir Pages(Seen.Folder + QStringLiteral("/bioabout"));
      Seen.Files = Pages.entryList(QDir::Files, QDir::Name);
      struct stat St {};
      if (::stat(QFile::encodeName(Seen.Folder).constData(), &St) == 0)
        Seen.Mode = St.st_mode & 0777;
      R->close();
    });
    Look.start();
    Command();
    return Seen;
  }

  QTemporaryDir Temp;
  QByteArray OldTmp;
  // The pack creator's reports: those of the main window's message boxes,
  // and those made to Reporter.
  std::vector<std::string> Reports;
  TMessageBoxWatcher Boxes{Reports};
  TKeptReports Reporter{Reports};
};

TEST_F(AboutTest, AboutUnpacksIntoAPrivateFolderAndRemovesItAfter) {
  REQUIRE_WEB_ENGINE();
  TFMain Main;
  QStringList FoldersSeen;
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round == 0 ? "first About" : "second About");
    const TSeen Seen = RunAbout([&] { Main.About1Click(); });
    ASSERT_TRUE(Seen.Open);
    EXPECT_TRUE(Reports.empty());
    // A fresh folder of the user's own directly in the temporary folder.
    EXPECT_EQ(QFileInfo(Seen.Folder).absolutePath(), QDir(Temp.path()).absolutePath());
    EXPECT_TRUE(QFileInfo(Seen.Folder).fileName().startsWith(QStringLiteral("tmpbio")));
    EXPECT_NE(QFileInfo(Seen.Folder).fileName(), QStringLiteral("tmpbio"));
    EXPECT_EQ(Seen.Mode, 0700);
    EXPECT_EQ(Seen.Files, QStringList({QStringLiteral("auth.jpg"), QStringLiteral("back.jpg"),
                                       QStringLiteral("index.html")}));
    EXPECT_EQ(Seen.Page, QUrl::fromLocalFile(Seen.Folder + QStringLiteral("/bioabout/index.html")));
    // The window.
    EXPECT_EQ(Seen.Caption, QStringLiteral("About Cyclara version (") + ProgramVersionText() +
                                QStringLiteral(")04.03.2002"));
    EXPECT_EQ(Seen.Size, QSize(550, 380));
    EXPECT_TRUE(Seen.Fixed);
    EXPECT_TRUE(Seen.Centred);
    EXPECT_TRUE(Seen.CloseOnly);
    EXPECT_TRUE(Seen.TopBarHidden);
    EXPECT_EQ(Seen.Status, QStringLiteral(" Done."));
    // Gone once the window has closed.
    EXPECT_FALSE(QFileInfo::exists(Seen.Folder));
    EXPECT_TRUE(AboutFolders().isEmpty()) << AboutFolders().join(' ').toStdString();
    FoldersSeen << Seen.Folder;
  }
  EXPECT_NE(FoldersSeen[0], FoldersSeen[1]);
}

TEST_F(AboutTest, EscClosesTheAboutWindowAlsoFromInsideThePage) {
  REQUIRE_WEB_ENGINE();
  TFMain Main;
  bool Pressed = false, ClosedByTest = false, Busy = false;
  QString Folder;
  QTimer Look;
  Look.setInterval(50);
  QElapsedTimer Since;
  Since.start();
  QObject::connect(&Look, &QTimer::timeout, [&] {
    TReport *R = OpenPageWindow();
    if (!R) return;
    if (Since.elapsed() > 30000) { // Esc did nothing: do not hang
      Look.stop();
      ClosedByTest = true;
      R->close();
      return;
    }
    // (The waits below run the event loop, and with it this timer.)
    if (Busy || Pressed || R->StatusText() != QStringLiteral(" Done.")) return;
    Busy = true;
    QWidget *Page =
        WaitForFirstFrame(R->IEPanel1->Browser) ? PageWidget(R->IEPanel1->Browser) : nullptr;
    if (Page) {
      Folder = QFileInfo(QFileInfo(R->PagePath).absolutePath()).absolutePath();
      // The user clicks into the page, then presses Esc.
      R->activateWindow();
      QTest::mouseClick(Page, Qt::LeftButton, {}, QPoint(40, 300));
      if (WaitFor([&] { return QApplication::focusWidget() == Page; }, 5000)) {
        Pressed = true;
        QTest::keyClick(Page, Qt::Key_Escape);
      }
    }
    Busy = false;
  });
  Look.start();
  Main.About1Click(); // returns once the modal window has closed
  Look.stop();
  EXPECT_TRUE(Pressed);
  EXPECT_FALSE(ClosedByTest);
  EXPECT_FALSE(Folder.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Folder));
}

TEST_F(AboutTest, PlantedFixedFolderIsNeitherUsedNorTouched) {
  REQUIRE_WEB_ENGINE();
  // Another user's "tmpbio" (here: a folder with a page of theirs, and a
  // link to a folder of theirs) is left exactly as it is.
  QTemporaryDir Theirs;
  ASSERT_TRUE(QDir().mkpath(Temp.filePath("tmpbio/bioabout")));
  const QString Planted = WritePage(Theirs, "index.html", "<p>planted</p>");
  QFile::copy(Planted, Temp.filePath("tmpbio/bioabout/index.html"));
  ASSERT_TRUE(QFile::link(Theirs.path(), Temp.filePath("tmpbiolink")));
  QString Told = QStringLiteral("(not told)");
  QString ToldWhileOpen;
  const TSeen Seen = RunAbout([&] {
    ShowAbout(QDir::tempPath(), QStringLiteral("1.2.3.4"), Reporter, [&](const QString &F) {
      Told = F;
      if (!F.isEmpty()) ToldWhileOpen = F;
    });
  });
  ASSERT_TRUE(Seen.Open);
  EXPECT_TRUE(Reports.empty());
  // The caller is told the folder while the window is open, and "" once it
  // is gone.
  EXPECT_EQ(ToldWhileOpen, Seen.Folder);
  EXPECT_TRUE(Told.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Seen.Folder));
  EXPECT_EQ(Seen.Caption, QStringLiteral("About Cyclara version (1.2.3.4)04.03.2002"));
  EXPECT_NE(Seen.Folder, Temp.filePath("tmpbio"));
  EXPECT_TRUE(QFileInfo::exists(Temp.filePath("tmpbio/bioabout/index.html")));
  EXPECT_TRUE(QFileInfo(Temp.filePath("tmpbiolink")).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(Planted));
}

TEST_F(AboutTest, WithoutAFolderTheWindowOpensOnTheBrowsersErrorPage) {
  REQUIRE_WEB_ENGINE();
  // A temporary folder where no folder can be made: the failure is reported
  // as the pack creator reports its own, and the window opens all the same,
  // on a page that cannot exist, so the browser shows its error page.
  const QString Unusable = Temp.filePath(QStringLiteral("nosuch"));
  bool Told = false;
  const TSeen Seen = RunAbout(
      [&] {
        ShowAbout(Unusable, QStringLiteral("1.2.3.4"), Reporter,
                  [&](const QString &) { Told = true; });
      },
      [](TReport *R) { return R->IEPanel1->ErrorRetries() == TIEPanel::MaxErrorRetries; });
  ASSERT_TRUE(Seen.Open);
  EXPECT_EQ(Reports, std::vector<std::string>({PackErrorMessage}));
  EXPECT_FALSE(Told);
  EXPECT_EQ(Seen.Caption, QStringLiteral("About Cyclara version (1.2.3.4)04.03.2002"));
  EXPECT_EQ(Seen.Size, QSize(550, 380));
  EXPECT_EQ(Seen.Status, QStringLiteral(" Loading..."));
  // The page asked for lies nowhere anyone could have put it: not in the
  // shared temporary folder, and below a file, where nothing can be.
  ASSERT_TRUE(Seen.Page.isLocalFile());
  const QString Page = Seen.Page.toLocalFile();
  EXPECT_FALSE(QFileInfo::exists(Page)) << Page.toStdString();
  EXPECT_FALSE(Page.startsWith(QDir::tempPath())) << Page.toStdString();
  EXPECT_TRUE(QFileInfo(Seen.Folder).isFile()) << Seen.Folder.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Unusable));
  EXPECT_TRUE(AboutFolders().isEmpty());
}

// A tree with everything that can make a removal go wrong.
TEST(RemoveFolderTree, RemovesReadOnlyEntriesAndNeverFollowsLinks) {
  QTemporaryDir Base, Outside;
  const fs::path Root = fs::path(Base.filePath("tree").toStdString());
  const fs::path Out = fs::path(Outside.path().toStdString());
  fs::create_directories(Root / "sub" / "deeper");
  { std::ofstream(Out / "keep.txt") << "keep"; }
  { std::ofstream(Root / "ro.txt") << "x"; }
  { std::ofstream(Root / "sub" / "deeper" / "f.txt") << "x"; }
  fs::permissions(Root / "ro.txt", fs::perms::owner_read, fs::perm_options::replace);
  fs::permissions(Root / "sub" / "deeper", fs::perms::owner_read | fs::perms::owner_exec,
                  fs::perm_options::replace);
  fs::create_directory_symlink(Out, Root / "sub" / "dirlink");
  fs::create_symlink(Out / "keep.txt", Root / "filelink");
  fs::create_symlink(Root / "nowhere", Root / "dangling");

  EXPECT_TRUE(RemoveFolderTree(QString::fromStdString(Root.string())));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Root)));
  EXPECT_TRUE(fs::exists(Out / "keep.txt"));
  EXPECT_EQ(fs::status(Out / "keep.txt").permissions() & fs::perms::owner_write,
            fs::perms::owner_write);

  // A root that is itself a link: only the link goes.
  const fs::path Link = fs::path(Base.filePath("rootlink").toStdString());
  fs::create_directory_symlink(Out, Link);
  EXPECT_TRUE(RemoveFolderTree(QString::fromStdString(Link.string())));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Link)));
  EXPECT_TRUE(fs::exists(Out / "keep.txt"));

  EXPECT_FALSE(RemoveFolderTree(QString()));
}

// What a killed program leaves in the temporary folder goes at the next
// start, and nothing else: not a folder another user could enter or owns,
// not a link (nor what it points to), not a file, not a name of another
// shape.
TEST(LeftoverFolders, OnlyThisUsersOwnerOnlyFoldersOfOurNamesGo) {
  QTemporaryDir Base, Outside;
  const fs::path Tmp = fs::path(Base.path().toStdString());
  const fs::path Out = fs::path(Outside.path().toStdString());
  enum TKind { OwnerOnly, Open, OthersFolder, File, Link };
  struct Case {
    const char *Name;
    TKind Kind;
    bool Goes;
  };
  const std::vector<Case> cases = {
      {"tmpbioAbC123", OwnerOnly, true},       {"tmpbiohelpXyZ789", OwnerOnly, true},
      {"tmpbioreportQw4567", OwnerOnly, true}, {"biohelp-a1B2c3", OwnerOnly, true},
      {"Cyclara-Zz9Yy8", OwnerOnly, true},     {"tmpbio", OwnerOnly, false},
      {"tmpbioAbC12", OwnerOnly, false},       {"tmpbioAbC1234", OwnerOnly, false},
      {"tmpbioAb-123", OwnerOnly, false},      {"tmpbi0AbC123", OwnerOnly, false},
      {"xtmpbioAbC123", OwnerOnly, false},     {"tmpbioOpen12", Open, false},
      {"tmpbioTheirs", OthersFolder, false},   {"tmpbioFile12", File, false},
      {"tmpbioLink12", Link, false},
  };
  const bool Root = ::geteuid() == 0;
  fs::create_directory(Out / "target");
  fs::permissions(Out / "target", fs::perms::owner_all, fs::perm_options::replace);
  { std::ofstream(Out / "target" / "keep.txt") << "keep"; }
  for (const Case &c : cases) {
    // Another user's folder: only root can make one.
    if (c.Kind == OthersFolder && !Root) continue;
    const fs::path P = Tmp / c.Name;
    switch (c.Kind) {
    case File:
      std::ofstream(P) << "x";
      break;
    case Link:
      fs::create_directory_symlink(Out / "target", P);
      break;
    default:
      // A folder as the program leaves it: pages inside, one of them read-only.
      fs::create_directories(P / "bioabout");
      { std::ofstream(P / "bioabout" / "index.html") << "<p>"; }
      fs::permissions(P / "bioabout" / "index.html", fs::perms::owner_read,
                      fs::perm_options::replace);
      fs::permissions(P, c.Kind == Open ? fs::perms(0755) : fs::perms::owner_all,
                      fs::perm_options::replace);
      if (c.Kind == OthersFolder) {
        ASSERT_EQ(::chown(P.c_str(), 65534, 65534), 0);
      }
    }
  }
  QStringList Expected;
  for (const Case &c : cases)
    if (c.Goes) Expected << QString::fromStdString((Tmp / c.Name).string());

  QStringList Removed = RemoveLeftoverFolders(
      Base.path(), {"tmpbio", "tmpbiohelp", "tmpbioreport", "biohelp-", "Cyclara-"});
  Removed.sort();
  Expected.sort();
  EXPECT_EQ(Removed, Expected);
  for (const Case &c : cases) {
    if (c.Kind == OthersFolder && !Root) continue;
    EXPECT_EQ(fs::exists(fs::symlink_status(Tmp / c.Name)), !c.Goes) << c.Name;
  }
  EXPECT_TRUE(fs::exists(Out / "target" / "keep.txt"));
  EXPECT_TRUE(RemoveLeftoverFolders(Base.filePath("nosuch"), {"tmpbio"}).isEmpty());
}

TEST(PrivateFolder, FreshUniqueOwnerOnly) {
  QTemporaryDir Base;
  const QString A = MakePrivateFolder(Base.path(), QStringLiteral("tmpbio"));
  const QString B = MakePrivateFolder(Base.path(), QStringLiteral("tmpbio"));
  ASSERT_FALSE(A.isEmpty());
  ASSERT_FALSE(B.isEmpty());
  EXPECT_NE(A, B);
  for (const QString &F : {A, B}) {
    EXPECT_TRUE(QFileInfo(F).fileName().startsWith(QStringLiteral("tmpbio")));
    EXPECT_EQ(QFileInfo(F).absolutePath(), QDir(Base.path()).absolutePath());
    EXPECT_EQ(fs::status(F.toStdString()).permissions(), fs::perms::owner_all);
  }
  EXPECT_TRUE(
      MakePrivateFolder(Base.filePath("nosuch/deeper"), QStringLiteral("tmpbio")).isEmpty());
}

} // namespace
