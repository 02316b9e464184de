// The right-click guard over a real page: right presses and releases never
// reach the page (so the browser never opens its menu), left clicks do, and
// widgets that are not web views keep their right clicks.
#include "webtest.h"

#include "web/uiepanel.h"
#include "web/wbpopup.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QWebEngineView>

using namespace webtest;

namespace {

// A page that counts what reaches it, per button.
const char *kCounterPage = "<html><body style='margin:0;width:100vw;height:100vh'>"
                           "<script>window.__ev = [];"
                           "for (const t of ['mousedown','mouseup','contextmenu'])"
                           "  document.addEventListener(t, e => window.__ev.push(t + e.button));"
                           "</script></body></html>";

class MouseHookTest : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_WEB_ENGINE();
    ASSERT_TRUE(Dir.isValid());
    Panel.resize(300, 200);
    Panel.OnDocumentState = [this](TIEPanel *, int S) { Done = Done || S == dsDone; };
    Panel.show();
    ASSERT_TRUE(WaitFor([&] { return Panel.Browser != nullptr; }));
    Panel.NavigateFile(WritePage(Dir, QStringLiteral("count.html"), kCounterPage));
    ASSERT_TRUE(WaitFor([&] { return Done; }));
    ASSERT_TRUE(WaitForFirstFrame(Panel.Browser));
  }
  // What reached the page, once the engine has had time to pass it on.
  QString Seen(const QString &Expected) {
    WaitFor([&] { return Events() == Expected; }, 3000);
    return Events();
  }
  QString Events() {
    return RunScript(Panel.Browser, QStringLiteral("window.__ev.join(' ')")).toString();
  }
  void Click(Qt::MouseButton B) {
    QWidget *W = PageWidget(Panel.Browser);
    QTest::mousePress(W, B, {}, QPoint(100, 80));
    QTest::mouseRelease(W, B, {}, QPoint(100, 80), 10);
  }

  QTemporaryDir Dir;
  TIEPanel Panel;
  bool Done = false;
};

TEST_F(MouseHookTest, RightClickOverThePageIsSwallowedLeftClickPasses) {
  TBrowserMouseHook Hook;
  Click(Qt::RightButton);
  Click(Qt::LeftButton);
  EXPECT_EQ(Seen(QStringLiteral("mousedown0 mouseup0")), QStringLiteral("mousedown0 mouseup0"));
  EXPECT_EQ(Hook.Swallowed(), 2);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(MouseHookTest, WithoutTheGuardTheRightClickReachesThePage) {
  // The same clicks without the guard: the page sees the right button (and
  // the engine answers with its context menu), so the test above does show
  // the guard's work.
  Click(Qt::RightButton);
  EXPECT_TRUE(Seen(QStringLiteral("mousedown2 contextmenu2 mouseup2")).contains("mousedown2"));
  if (QWidget *Popup = QApplication::activePopupWidget()) Popup->close();
}

TEST_F(MouseHookTest, GuardIsRemovedWithItsObject) {
  { TBrowserMouseHook Hook; }
  Click(Qt::RightButton);
  EXPECT_TRUE(Seen(QStringLiteral("mousedown2 contextmenu2 mouseup2")).contains("mousedown2"));
  if (QWidget *Popup = QApplication::activePopupWidget()) Popup->close();
}

TEST(MouseHook, OtherWidgetsKeepTheirRightClicks) {
  TBrowserMouseHook Hook;
  QPushButton Button(QStringLiteral("b"));
  Button.setContextMenuPolicy(Qt::CustomContextMenu);
  int Menus = 0;
  QObject::connect(&Button, &QWidget::customContextMenuRequested, [&] { ++Menus; });
  Button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Button));
  QTest::mouseClick(&Button, Qt::RightButton);
  QContextMenuEvent E(QContextMenuEvent::Mouse, QPoint(2, 2), Button.mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(&Button, &E);
  EXPECT_EQ(Menus, 1);
  EXPECT_EQ(Hook.Swallowed(), 0);
  EXPECT_EQ(TBrowserMouseHook::BrowserAt(&Button), nullptr);
}

} // namespace
