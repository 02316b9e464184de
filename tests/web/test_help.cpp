// Help: the help file's path, the help window at the page of a context
// number, F1 over the main window's bottom panel, help on help, and every
// help window closed (its pages deleted) when the main window closes.
#include "webtest.h"

#include "app/main.h"
#include "app/uHTMLHelp.h"
#include "web/uhelpviewer.h"
#include "web/uhelpwin.h"
#include "web/uiepanel.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QWebEngineView>

using namespace webtest;

namespace {

TEST(HelpFilePath, FolderOfTheExecutableThenTheHelpFile) {
  const QString Sep = QDir::separator();
  const auto Native = [](const char *Path) { return QDir::toNativeSeparators(QString(Path)); };
  // HelpFolder "" is the executable's own folder (Windows); "../share/cyclara"
  // the installed layout on Linux.
  struct {
    QString Exe, HelpFolder, Expected;
  } Cases[] = {
      {QString(), QString(), QStringLiteral("cyclara.chm")},
      {QString(), QStringLiteral("../share/cyclara"), QStringLiteral("cyclara.chm")},
      {Native("/opt/cyclara/bin/cyclara"), QString(), Native("/opt/cyclara/bin/cyclara.chm")},
      {Native("/usr/bin/cyclara"), QStringLiteral("../share/cyclara"),
       Native("/usr/share/cyclara/cyclara.chm")},
      {Native("/opt/cyclara/bin/cyclara"), QStringLiteral("../share/cyclara"),
       Native("/opt/cyclara/share/cyclara/cyclara.chm")},
      // A relative path is made absolute first.
      {QStringLiteral("cyclara"), QString(),
       QDir::toNativeSeparators(QDir::currentPath()) + Sep + QStringLiteral("cyclara.chm")},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(HelpFilePathOf(C.Exe, C.HelpFolder), C.Expected)
        << C.Exe.toStdString() << " " << C.HelpFolder.toStdString();
}

TEST(HelpFilePath, FollowsTheInstalledLayout) {
#if defined(Q_OS_WIN)
  EXPECT_EQ(InstalledHelpFolder(), QString());
#else
  // The build's bin/ and share/ (GNUInstallDirs): /usr/bin/cyclara looks in
  // /usr/share/cyclara/.
  EXPECT_EQ(InstalledHelpFolder(), QStringLiteral("../share/cyclara"));
  EXPECT_EQ(HelpFilePathOf("/usr/bin/cyclara"), QStringLiteral("/usr/share/cyclara/cyclara.chm"));
#endif
}

// The help pages and the settings in private folders of the test. Owner
// stands for the main window: its viewer serves the help calls made for it.
class HelpTest : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_WEB_ENGINE();
    ASSERT_TRUE(Temp.isValid());
    OldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", Temp.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Temp.filePath("config"));
    Viewer = new THelpViewer(Reporter, Temp.path(), &Owner);
  }
  void TearDown() override { qputenv("TMPDIR", OldTmp); }
  // Waits until W shows a page and returns its file name below the help
  // folder.
  static QString ShownPage(THelpWindow *W) {
    if (!W) return QString();
    bool Shown = WaitFor([&] {
      return W->Pages->Browser && !W->Pages->Navigating &&
             W->Pages->Browser->url() == QUrl::fromLocalFile(W->RequestedPage());
    });
    if (!Shown) return QString();
    return QFileInfo(W->Pages->Browser->url().toLocalFile()).fileName();
  }
  static THelpWindow *OnlyWindow(THelpViewer *Viewer) {
    const auto W = Viewer->Windows();
    return W.size() == 1 ? qobject_cast<THelpWindow *>(W.front()) : nullptr;
  }

  QTemporaryDir Temp;
  QByteArray OldTmp;
  // The pack creator's reports: those of the main window's message boxes,
  // and those made to Reporter.
  std::vector<std::string> Reports;
  TMessageBoxWatcher Boxes{Reports};
  TKeptReports Reporter{Reports};
  QWidget Owner;
  THelpViewer *Viewer = nullptr;
};

TEST_F(HelpTest, F1OverTheBottomPanelOpensTheHelpPageOfContext1005) {
  TFMain Main;
  Main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
  Main.activateWindow();
  Main.Button1->setFocus(); // a control of the bottom panel
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == Main.Button1; }, 5000));
  QTest::keyClick(Main.Button1, Qt::Key_F1);
  // The main window's own viewer serves it.
  THelpViewer *MainViewer = THelpViewer::Of(&Main);
  ASSERT_NE(MainViewer, nullptr);
  THelpWindow *W = OnlyWindow(MainViewer);
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->PageOf(1005), W->RequestedPage());
  EXPECT_EQ(ShownPage(W), QStringLiteral("chart.html"));
  EXPECT_TRUE(Reports.empty());
  EXPECT_TRUE(W->isVisible());
  EXPECT_EQ(W->parentWidget(), &Main);

  // The help calls of the menu reuse the window: context 1000, the page on
  // biorhythms; help on help.
  Main.BiorythmUnderstanging1->trigger();
  EXPECT_EQ(OnlyWindow(MainViewer), W);
  EXPECT_EQ(ShownPage(W), QStringLiteral("biorhythms.html"));
  Main.HowToUseHelp1->trigger();
  EXPECT_EQ(ShownPage(W), QStringLiteral("help.html"));
  // F1 with no context of its own gives 1000.
  Main.FormHelp(0);
  EXPECT_EQ(ShownPage(W), QStringLiteral("biorhythms.html"));

  // Closing the main window closes the help window and deletes its pages.
  const QString Pages = MainViewer->PagesFolder();
  ASSERT_TRUE(QFileInfo(Pages).isDir());
  EXPECT_TRUE(QFileInfo(Pages).fileName().startsWith(QStringLiteral("tmpbio")));
  QPointer<THelpWindow> Watch(W);
  Main.close();
  EXPECT_TRUE(Watch.isNull());
  EXPECT_TRUE(MainViewer->Windows().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Pages));
}

TEST_F(HelpTest, ContextsMapToTheirPagesAndUnknownOnesToTheContents) {
  auto *W = qobject_cast<THelpWindow *>(HtmlHelp(&Owner, HelpFilePath, HH_HELP_CONTEXT, 4711));
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(ShownPage(W), QStringLiteral("index.html"));
  struct {
    int Context;
    const char *Page;
  } Cases[] = {
      {1000, "biorhythms.html"}, {1005, "chart.html"}, {0, "index.html"}, {-1, "index.html"}};
  for (const auto &C : Cases)
    EXPECT_EQ(QFileInfo(W->PageOf(C.Context)).fileName(), QString::fromLatin1(C.Page)) << C.Context;
  // The Contents button goes back to the contents page.
  HtmlHelp(&Owner, HelpFilePath, HH_HELP_CONTEXT, 1005);
  EXPECT_EQ(ShownPage(W), QStringLiteral("chart.html"));
  W->Contents->click();
  EXPECT_EQ(ShownPage(W), QStringLiteral("index.html"));
  // HH_CLOSE_ALL closes it.
  QPointer<THelpWindow> Watch(W);
  EXPECT_EQ(HtmlHelp(&Owner, HelpFilePath, HH_CLOSE_ALL, 0), nullptr);
  EXPECT_TRUE(Watch.isNull());
}

TEST_F(HelpTest, F1WithNothingFocusedOpensTheChartsPage) {
  TFMain Main;
  Main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
  Main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main));
  if (QWidget *Focus = QApplication::focusWidget()) Focus->clearFocus();
  ASSERT_EQ(QApplication::focusWidget(), nullptr);
  QTest::keyClick(&Main, Qt::Key_F1);
  THelpWindow *W = OnlyWindow(THelpViewer::Of(&Main));
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(ShownPage(W), QStringLiteral("chart.html"));
}

TEST_F(HelpTest, EscClosesTheHelpWindowWhereverTheFocusIsInIt) {
  enum TWhere { OnTheButton, InThePage };
  for (TWhere Where : {OnTheButton, InThePage}) {
    auto *W = qobject_cast<THelpWindow *>(HtmlHelp(&Owner, HelpFilePath, HH_HELP_CONTEXT, 1005));
    ASSERT_NE(W, nullptr);
    ASSERT_EQ(ShownPage(W), QStringLiteral("chart.html"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(W));
    QWidget *Target = W->Contents;
    if (Where == InThePage) {
      ASSERT_TRUE(WaitForFirstFrame(W->Pages->Browser));
      Target = PageWidget(W->Pages->Browser);
      ASSERT_NE(Target, nullptr);
      // A click into the page gives it the focus, as the user's would.
      QTest::mouseClick(Target, Qt::LeftButton, {}, QPoint(300, 300));
      ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == Target; }, 5000));
    } else {
      Target->setFocus();
    }
    QPointer<THelpWindow> Watch(W);
    QTest::keyClick(Target, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return Watch.isNull(); }, 5000)) << Where;
    EXPECT_TRUE(Viewer->Windows().isEmpty()) << Where;
  }
}

TEST_F(HelpTest, AWindowTheUserClosedIsMadeAgain) {
  auto *W = qobject_cast<THelpWindow *>(WinHelp(&Owner, HelpFilePath, HELP_HELPONHELP, 0));
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(ShownPage(W), QStringLiteral("help.html"));
  QPointer<THelpWindow> Watch(W);
  W->close();
  ASSERT_TRUE(WaitFor([&] { return Watch.isNull(); }, 5000));
  auto *Again = qobject_cast<THelpWindow *>(HtmlHelp(&Owner, HelpFilePath, HH_HELP_CONTEXT, 1005));
  ASSERT_NE(Again, nullptr);
  EXPECT_EQ(ShownPage(Again), QStringLiteral("chart.html"));
  EXPECT_EQ(Viewer->Windows().size(), 1);
}

} // namespace
