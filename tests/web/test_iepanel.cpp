// The browser panel with the real web engine: creation at the first paint,
// the states of a navigation, the bounded retry after an error page, refused
// new windows, the browser going away, and a browser that cannot be made.
#include "webtest.h"

#include "web/uiepanel.h"

#include <QApplication>
#include <QDialog>
#include <QWebEngineView>
#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace webtest;

namespace {

class IEPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Panel.resize(400, 300);
    Panel.OnDocumentState = [this](TIEPanel *Sender, int S) {
      EXPECT_EQ(Sender, &Panel);
      States.push_back(S);
    };
  }
  // Shows the panel and waits for its browser.
  void ShowPanel() {
    Panel.show();
    ASSERT_TRUE(WaitFor([&] { return Panel.Browser != nullptr; }));
  }
  int Count(int S) const { return int(std::count(States.begin(), States.end(), S)); }

  QTemporaryDir Dir;
  TIEPanel Panel;
  std::vector<int> States;
};

TEST_F(IEPanelTest, BrowserExistsOnlyAfterTheFirstPaint) {
  REQUIRE_WEB_ENGINE();
  EXPECT_EQ(Panel.Browser, nullptr);
  EXPECT_FALSE(Panel.Navigating);
  EXPECT_TRUE(Panel.BlockNewWindows);
  // Before the first paint there is nothing to navigate.
  Panel.Navigate(QStringLiteral("about:blank"));
  Panel.Stop();
  Panel.PrintPreview();
  EXPECT_FALSE(Panel.Navigating);
  ShowPanel();
  EXPECT_EQ(Panel.Browser->parentWidget(), &Panel);
  EXPECT_EQ(Panel.Browser->geometry(), Panel.rect());
  Panel.resize(300, 200);
  EXPECT_EQ(Panel.Browser->geometry(), Panel.rect());
}

TEST_F(IEPanelTest, RelativeFileNavigatesThroughNavigatingToDone) {
  REQUIRE_WEB_ENGINE();
  WritePage(Dir, QStringLiteral("my page #1.html"),
            QStringLiteral("<html><head><title>Local</title></head><body>x</body></html>"));
  ShowPanel();
  const QString Old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Dir.path()));
  Panel.NavigateFile(QStringLiteral("my page #1.html"));
  QDir::setCurrent(Old);
  EXPECT_TRUE(Panel.Navigating);
  ASSERT_TRUE(WaitFor([&] { return Count(dsDone) == 1; }));
  EXPECT_FALSE(Panel.Navigating);
  ASSERT_FALSE(States.empty());
  EXPECT_EQ(States.front(), dsNavigating);
  EXPECT_EQ(Count(dsErrorPage), 0);
  EXPECT_EQ(Panel.Browser->url(), QUrl::fromLocalFile(Dir.filePath("my page #1.html")));
  EXPECT_EQ(Panel.Browser->title(), QStringLiteral("Local"));
}

TEST_F(IEPanelTest, MissingPageIsRetriedAFewTimesThenLeftAlone) {
  REQUIRE_WEB_ENGINE();
  ShowPanel();
  Panel.NavigateFile(Dir.filePath(QStringLiteral("nosuch.html")));
  // The first error page and one more for each retry.
  ASSERT_TRUE(WaitFor([&] { return Count(dsErrorPage) == TIEPanel::MaxErrorRetries + 1; }));
  EXPECT_EQ(Panel.ErrorRetries(), TIEPanel::MaxErrorRetries);
  // No request after the last one.
  QTest::qWait(1500);
  EXPECT_EQ(Count(dsErrorPage), TIEPanel::MaxErrorRetries + 1);
  EXPECT_EQ(Count(dsNavigating), TIEPanel::MaxErrorRetries + 1);
  EXPECT_EQ(Count(dsDone), 0);
  EXPECT_TRUE(Panel.Navigating);

  // A new navigation gets its own retries and completes normally.
  const QString Page = WritePage(Dir, QStringLiteral("ok.html"), QStringLiteral("<p>ok</p>"));
  States.clear();
  Panel.NavigateFile(Page);
  EXPECT_EQ(Panel.ErrorRetries(), 0);
  ASSERT_TRUE(WaitFor([&] { return Count(dsDone) == 1; }));
  EXPECT_FALSE(Panel.Navigating);
}

TEST_F(IEPanelTest, PageThatOpensNewWindowsOpensNothing) {
  REQUIRE_WEB_ENGINE();
  // A link with a target of its own covering the whole page, and a script
  // that opens a window as soon as it can.
  WritePage(Dir, QStringLiteral("other.html"), QStringLiteral("<p>other</p>"));
  const QString Page = WritePage(
      Dir, QStringLiteral("opener.html"),
      QStringLiteral("<html><body style='margin:0'>"
                     "<a id='l' href='other.html' target='_blank' "
                     "style='display:block;width:400px;height:300px'>link</a>"
                     "<script>function pop(){ window.__w = window.open('other.html','x'); }"
                     "</script></body></html>"));
  ShowPanel();
  const int TopLevels = int(QApplication::topLevelWidgets().size());
  Panel.NavigateFile(Page);
  ASSERT_TRUE(WaitFor([&] { return Count(dsDone) == 1; }));
  ASSERT_TRUE(WaitForFirstFrame(Panel.Browser));
  const QUrl PageUrl = Panel.Browser->url();

  // A real click on the link.
  QTest::mouseClick(PageWidget(Panel.Browser), Qt::LeftButton, {}, QPoint(50, 50));
  ASSERT_TRUE(WaitFor([&] { return Panel.RefusedWindows() == 1; }, 10000));
  // A script.
  RunScript(Panel.Browser, QStringLiteral("pop(); true"));
  ASSERT_TRUE(WaitFor([&] { return Panel.RefusedWindows() == 2; }, 10000));

  QTest::qWait(500);
  EXPECT_EQ(int(QApplication::topLevelWidgets().size()), TopLevels);
  EXPECT_EQ(Panel.Browser->url(), PageUrl);
  EXPECT_EQ(Count(dsDone), 1);
}

TEST_F(IEPanelTest, PageRaisesNoDialogs) {
  REQUIRE_WEB_ENGINE();
  const QString Page =
      WritePage(Dir, QStringLiteral("dialogs.html"),
                QStringLiteral("<script>alert('a'); window.__c = confirm('c');"
                               "window.__p = prompt('p', 'x'); console.log('noise');</script>"));
  ShowPanel();
  const int TopLevels = int(QApplication::topLevelWidgets().size());
  Panel.NavigateFile(Page);
  ASSERT_TRUE(WaitFor([&] { return Count(dsDone) == 1; }));
  EXPECT_EQ(RunScript(Panel.Browser, QStringLiteral("[window.__c, window.__p].join(',')")),
            QVariant(QStringLiteral("false,")));
  for (QWidget *W : QApplication::topLevelWidgets())
    EXPECT_FALSE(W->isVisible() && qobject_cast<QDialog *>(W)) << W->metaObject()->className();
  EXPECT_EQ(int(QApplication::topLevelWidgets().size()), TopLevels);
}

TEST_F(IEPanelTest, BrowserThatQuitsIsForgottenAndMadeAnewAtTheNextPaint) {
  REQUIRE_WEB_ENGINE();
  const QString Page = WritePage(Dir, QStringLiteral("p.html"), QStringLiteral("<p>p</p>"));
  ShowPanel();
  Panel.NavigateFile(Page);
  ASSERT_TRUE(WaitFor([&] { return Count(dsDone) == 1; }));
  QWebEngineView *First = Panel.Browser;
  // The page closes its own window.
  RunScript(First, QStringLiteral("window.close(); true"));
  ASSERT_TRUE(WaitFor([&] { return Count(dsQuit) == 1; }));
  EXPECT_EQ(States.back(), dsQuit);
  // Until the panel is painted again, navigating does nothing.
  if (!Panel.Browser) {
    Panel.Navigate(QStringLiteral("about:blank"));
    EXPECT_EQ(Panel.Browser, nullptr);
  }
  ASSERT_TRUE(WaitFor([&] { return Panel.Browser != nullptr; }));
  EXPECT_NE(Panel.Browser, First);
  States.clear();
  Panel.NavigateFile(Page);
  ASSERT_TRUE(WaitFor([&] { return Count(dsDone) == 1; }));
}

// A panel that knows whether it is inside its own paint.
class TPaintWatchingPanel : public TIEPanel {
public:
  bool InPaint = false;

protected:
  void paintEvent(QPaintEvent *E) override {
    InPaint = true;
    TIEPanel::paintEvent(E);
    InPaint = false;
  }
};

TEST(IEPanelCreated, BrowserCreatedComesOnceAfterThePaintThatMadeTheBrowser) {
  REQUIRE_WEB_ENGINE();
  // A navigation from inside the paint would make the page's widgets while
  // the window is painted (which crashes Qt's repaint on X11); the signal
  // comes once that paint is over, with the browser there.
  TPaintWatchingPanel Panel;
  Panel.resize(200, 100);
  int Told = 0;
  bool ToldInPaint = false, BrowserThere = false;
  QObject::connect(&Panel, &TIEPanel::BrowserCreated, [&] {
    ++Told;
    ToldInPaint = ToldInPaint || Panel.InPaint;
    BrowserThere = Panel.Browser != nullptr;
  });
  Panel.show();
  ASSERT_TRUE(WaitFor([&] { return Told > 0; }));
  QTest::qWait(50);
  Panel.repaint();
  QTest::qWait(50);
  EXPECT_EQ(Told, 1);
  EXPECT_FALSE(ToldInPaint);
  EXPECT_TRUE(BrowserThere);
}

// A panel whose engine cannot start.
class TBrokenPanel : public TIEPanel {
public:
  int Reports = 0;
  QString Text;
  bool Throw = false;

protected:
  QWebEngineView *NewBrowserView() override {
    if (Throw) throw std::runtime_error("no engine");
    return nullptr;
  }
  void ReportCreateFailure(const QString &T) override {
    ++Reports;
    Text = T;
  }
};

TEST(IEPanelFailure, FailureIsReportedOncePerPanelAndNothingNavigates) {
  for (bool Throw : {false, true}) {
    SCOPED_TRACE(Throw ? "throwing" : "null");
    TBrokenPanel Panel;
    Panel.Throw = Throw;
    Panel.resize(200, 100);
    Panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Panel));
    for (int i = 0; i < 3; ++i) {
      Panel.repaint();
      QTest::qWait(20);
    }
    EXPECT_EQ(Panel.Reports, 1);
    EXPECT_EQ(
        Panel.Text,
        QStringLiteral("Failed to initialize Internet Explorer!\nMake sure you have it installed"));
    EXPECT_EQ(Panel.Browser, nullptr);
    Panel.Navigate(QStringLiteral("about:blank"));
    Panel.NavigateFile(QStringLiteral("x.html"));
    Panel.Stop();
    Panel.PrintPreview();
    EXPECT_FALSE(Panel.Navigating);
  }
}

} // namespace
