// The page window: its layout, " Loading..." until the page has arrived and
// " Done." after, the buttons that appear with the page, and Print Preview.
#include "webtest.h"

#include "web/uiepanel.h"
#include "web/ureport.h"

#include <QApplication>
#include <QFrame>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>

using namespace webtest;

namespace {

TEST(Report, LayoutAsDesigned) {
  TReport R;
  EXPECT_EQ(R.geometry().size(), QSize(862, 737));
  EXPECT_EQ(R.font().family(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(R.font().pixelSize(), 11);
  EXPECT_EQ(R.PP->text(), QStringLiteral("Print Preview"));
  EXPECT_EQ(R.BitBtn1->text(), QStringLiteral("Close"));
  EXPECT_EQ(R.back->text(), QStringLiteral("Back"));
  EXPECT_EQ(R.forward->text(), QStringLiteral("Forward"));
  EXPECT_EQ(R.PP->geometry(), QRect(16, 8, 75, 25));
  EXPECT_EQ(R.BitBtn1->geometry(), QRect(96, 8, 75, 25));
  EXPECT_EQ(R.back->geometry(), QRect(208, 8, 81, 25));
  EXPECT_EQ(R.forward->geometry(), QRect(288, 8, 81, 25));
  EXPECT_EQ(R.StatusText(), QStringLiteral(" Loading..."));
  EXPECT_EQ(R.WaitTimer, nullptr);
  R.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&R));
  EXPECT_EQ(R.Panel1->geometry(), QRect(0, 0, R.width(), 41));
  EXPECT_EQ(R.IEPanel1->geometry().top(), 41);
  EXPECT_EQ(R.IEPanel1->geometry().bottom() + 1, R.sb1->geometry().top());
  EXPECT_EQ(R.sb1->geometry().bottom() + 1, R.height());
  ASSERT_NE(R.WaitTimer, nullptr);
  EXPECT_EQ(R.WaitTimer->interval(), 100);
}

TEST(Report, PageArrivesThenDoneAndTheButtonsAppear) {
  REQUIRE_WEB_ENGINE();
  QTemporaryDir Dir;
  TReport R;
  R.PagePath = WritePage(Dir, QStringLiteral("index.html"),
                         QStringLiteral("<html><body><h1>Report</h1></body></html>"));
  R.show();
  // Until the page is there: " Loading...", and none of the four buttons.
  EXPECT_EQ(R.StatusText(), QStringLiteral(" Loading..."));
  EXPECT_FALSE(R.PP->isVisible());
  EXPECT_FALSE(R.BitBtn1->isVisible());
  EXPECT_FALSE(R.back->isVisible());
  EXPECT_FALSE(R.forward->isVisible());
  EXPECT_TRUE(R.WaitTimer->isActive());
  ASSERT_TRUE(WaitFor([&] { return R.StatusText() == QStringLiteral(" Done."); }));
  EXPECT_TRUE(R.PP->isVisible());
  EXPECT_TRUE(R.BitBtn1->isVisible());
  EXPECT_FALSE(R.back->isVisible());
  EXPECT_FALSE(R.forward->isVisible());
  EXPECT_FALSE(R.WaitTimer->isActive());
  EXPECT_FALSE(R.IEPanel1->OnDocumentState);
  EXPECT_EQ(R.IEPanel1->Browser->url(), QUrl::fromLocalFile(R.PagePath));

  // Close closes the window.
  R.BitBtn1->click();
  EXPECT_FALSE(R.isVisible());
}

TEST(Report, MissingPageStaysLoadingWithoutButtons) {
  REQUIRE_WEB_ENGINE();
  QTemporaryDir Dir;
  TReport R;
  R.PagePath = Dir.filePath(QStringLiteral("nosuch.html"));
  int Errors = 0;
  R.show();
  ASSERT_TRUE(WaitFor([&] { return R.IEPanel1->OnDocumentState != nullptr; }));
  // Watch the panel's states beside the window's own handler.
  TDocumentStateEvent Own = R.IEPanel1->OnDocumentState;
  R.IEPanel1->OnDocumentState = [&](TIEPanel *P, int S) {
    Errors += S == dsErrorPage;
    Own(P, S);
  };
  ASSERT_TRUE(WaitFor([&] { return R.IEPanel1->ErrorRetries() == TIEPanel::MaxErrorRetries; }));
  QTest::qWait(500);
  EXPECT_EQ(R.StatusText(), QStringLiteral(" Loading..."));
  EXPECT_FALSE(R.PP->isVisible());
  EXPECT_FALSE(R.BitBtn1->isVisible());
}

TEST(Report, PrintPreviewShowsThePage) {
  REQUIRE_WEB_ENGINE();
  QTemporaryDir Dir;
  TReport R;
  R.PagePath = WritePage(Dir, QStringLiteral("index.html"), QStringLiteral("<p>print me</p>"));
  R.show();
  ASSERT_TRUE(WaitFor([&] { return R.PP->isVisible(); }));
  QString Seen;
  // The preview is modal; a timer looks at it once it has its pages and
  // closes it.
  QTimer Closer;
  Closer.setInterval(200);
  QObject::connect(&Closer, &QTimer::timeout, [&] {
    QDialog *M = nullptr;
    for (QWidget *W : QApplication::topLevelWidgets())
      if (auto *D = qobject_cast<QPrintPreviewDialog *>(W); D && D->isVisible()) M = D;
    if (!M) return;
    Seen = QString::fromLatin1(M->metaObject()->className());
    M->reject();
  });
  Closer.start();
  R.PP->click();
  EXPECT_EQ(Seen, QStringLiteral("QPrintPreviewDialog"));
  // The back and forward handlers stop the browser and do nothing else.
  R.backClick();
  R.forwardClick();
  EXPECT_TRUE(R.isVisible());
}

} // namespace
