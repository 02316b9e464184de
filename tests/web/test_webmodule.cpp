// The web viewer module as the program sees it: where it is looked for, that
// it loads, and its page windows: several at once, each with its top bar and
// caption, each telling its caller when it has closed.
#include "webtest.h"

#include "web/uiepanel.h"
#include "web/uprivdir.h"
#include "web/ureport.h"
#include "web/uwebinit.h"
#include "web/uwebmodule.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QWebEngineView>

using namespace webtest;

namespace {

TEST(WebModule, LookedForBesideTheProgramOnly) {
  const QString Prefix = QDir::cleanPath(QStringLiteral("/opt/cyclara"));
  const QStringList Files = WebModuleCandidates(Prefix + QStringLiteral("/bin"));
  ASSERT_FALSE(Files.isEmpty());
  // First the build tree's and a plain installation's lib/cyclara.
  EXPECT_EQ(Files.front(), Prefix + QStringLiteral("/lib/cyclara/") + WebModuleFileName());
  for (const QString &File : Files) {
    EXPECT_TRUE(File.startsWith(Prefix + u'/')) << File.toStdString();
    EXPECT_EQ(QFileInfo(File).fileName(), WebModuleFileName());
  }
  // The build tree holds it where the rule says.
  const QStringList Here = WebModuleCandidates(QStringLiteral(CYCLARA_BIN_DIR));
  EXPECT_TRUE(QFileInfo::exists(Here.front())) << Here.front().toStdString();
}

TEST(QuietWebEngine, OnlyTheStartUpSummaryAndChromiumsLogBelowFatalAreOff) {
  const QByteArray Saved = qgetenv(ChromiumFlagsVariable);
  struct Case {
    const char *Given, *Expected;
  } Cases[] = {
      {"", "--log-level=3"},
      {"--disable-gpu", "--disable-gpu --log-level=3"},
      {"--log-level=3", "--log-level=3"},
      // The user's own logging switches decide.
      {"--enable-logging --v=1", "--enable-logging --v=1"},
      {"--log-level=0", "--log-level=0"},
  };
  for (const Case &C : Cases) {
    qputenv(ChromiumFlagsVariable, C.Given);
    QuietWebEngine();
    EXPECT_EQ(qgetenv(ChromiumFlagsVariable), QByteArray(C.Expected)) << C.Given;
  }
  qputenv(ChromiumFlagsVariable, Saved);
  // The engine's summary is an info message of its category: off; what the
  // engine and every other part of the program warn of still shows.
  const QLoggingCategory Engine("qt.webenginecontext");
  EXPECT_FALSE(Engine.isInfoEnabled());
  EXPECT_TRUE(Engine.isWarningEnabled());
  EXPECT_TRUE(Engine.isCriticalEnabled());
  const QLoggingCategory Other("qt.webengine.render");
  EXPECT_TRUE(Other.isWarningEnabled());
  EXPECT_TRUE(QLoggingCategory::defaultCategory()->isWarningEnabled());
}

TEST(WebModule, LoadsFromBesideTheProgram) {
  TWebModule *Module = WebModule();
  ASSERT_NE(Module, nullptr);
  EXPECT_TRUE(WebModuleLoaded());
  EXPECT_EQ(WebModule(), Module);
}

// A page in a private folder of its own, as a report command makes one.
struct TPageFolder {
  TPageFolder(const QTemporaryDir &Temp, const QString &Title) {
    Folder = MakePrivateFolder(Temp.path(), QStringLiteral("tmpbioreport"));
    QFile F(QDir(Folder).filePath(QStringLiteral("report.html")));
    if (F.open(QIODevice::WriteOnly))
      F.write(QStringLiteral("<html><body><h1>%1</h1></body></html>").arg(Title).toUtf8());
    Page = F.fileName();
  }
  QString Folder, Page;
};

TEST(ShowPage, SeveralWindowsWithTheirTopBarsEachTellingWhenItHasClosed) {
  REQUIRE_WEB_ENGINE();
  QTemporaryDir Temp;
  QWidget Owner;
  TPageFolder A(Temp, QStringLiteral("A")), B(Temp, QStringLiteral("B"));
  ASSERT_FALSE(A.Folder.isEmpty());
  ASSERT_FALSE(B.Folder.isEmpty());
  int ClosedA = 0, ClosedB = 0;
  auto Show = [&](const TPageFolder &P, const QString &Caption, int &Closed) {
    TPageOptions Options;
    Options.Owner = &Owner;
    const QString Folder = P.Folder;
    return qobject_cast<TReport *>(ShowPage(P.Page, Caption, Options, [&Closed, Folder] {
      ++Closed;
      RemoveFolderTree(Folder);
    }));
  };
  QPointer<TReport> WindowA = Show(A, QStringLiteral("Cyclara report"), ClosedA);
  QPointer<TReport> WindowB = Show(B, QStringLiteral("Cyclara compatibility report"), ClosedB);
  ASSERT_TRUE(WindowA && WindowB);
  // Both open at once, not modal, owned by the caller's window.
  for (TReport *W : {WindowA.data(), WindowB.data()}) {
    EXPECT_TRUE(W->isVisible());
    EXPECT_FALSE(W->isModal());
    EXPECT_EQ(W->parentWidget(), &Owner);
    EXPECT_TRUE(W->Panel1->isVisible());
    EXPECT_NE(W->minimumSize(), W->maximumSize());
  }
  EXPECT_EQ(WindowA->windowTitle(), QStringLiteral("Cyclara report"));
  EXPECT_EQ(WindowB->windowTitle(), QStringLiteral("Cyclara compatibility report"));
  // Print Preview and Close come with each page.
  for (TReport *W : {WindowA.data(), WindowB.data()}) {
    ASSERT_TRUE(WaitFor([&] { return W->StatusText() == QStringLiteral(" Done."); }));
    EXPECT_TRUE(W->PP->isVisible());
    EXPECT_TRUE(W->BitBtn1->isVisible());
    EXPECT_EQ(W->IEPanel1->Browser->url(), QUrl::fromLocalFile(W->PagePath));
  }

  // Close closes A alone; it is gone, and so is its folder.
  WindowA->BitBtn1->click();
  ASSERT_TRUE(WaitFor([&] { return WindowA.isNull(); }, 5000));
  EXPECT_EQ(ClosedA, 1);
  EXPECT_FALSE(QFileInfo::exists(A.Folder));
  EXPECT_EQ(ClosedB, 0);
  EXPECT_TRUE(WindowB->isVisible());
  EXPECT_TRUE(QFileInfo::exists(B.Page));

  // Esc closes B the same way.
  QTest::keyClick(WindowB.data(), Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return WindowB.isNull(); }, 5000));
  EXPECT_EQ(ClosedB, 1);
  EXPECT_EQ(ClosedA, 1);
  EXPECT_FALSE(QFileInfo::exists(B.Folder));
}

} // namespace
