// The two reports as the user opens them: from the main window's menu, each
// unpacked into a fresh private folder, filled, shown in a page window with
// its top bar until " Done.", and the folder gone once the window is closed.
#include "webtest.h"

#include "../app/modal_helper.h"
#include "app/fcompat.h"
#include "app/fpeople.h"
#include "app/main.h"
#include "app/ureportcmd.h"
#include "people/upeoplestore.h"
#include "web/uiepanel.h"
#include "web/ureport.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTreeWidget>
#include <QWebEngineView>

using namespace webtest;

namespace {

// The temporary folder, the settings and the people file of the program
// point into a private folder of the test.
class ReportWindows : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Temp.isValid());
    for (auto &[name, old] : Saved)
      old = qgetenv(name);
    qputenv("TMPDIR", Temp.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", Temp.filePath("data").toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Temp.filePath("config"));
  }
  void TearDown() override {
    for (const auto &[name, old] : Saved)
      qputenv(name, old);
  }
  QStringList ReportFolders() const {
    return QDir(Temp.path())
        .entryList({QString(ReportFolderPrefix) + "*"}, QDir::Dirs | QDir::NoDotAndDotDot);
  }
  // The open report window captioned Caption, once its page has arrived.
  static TReport *WaitForReport(const QString &Caption) {
    TReport *found = nullptr;
    WaitFor([&] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<TReport *>(w);
            r && r->isVisible() && r->windowTitle() == Caption && r->StatusText() == " Done.")
          found = r;
      return found != nullptr;
    });
    return found;
  }
  // What the page says, and its source as the browser has it.
  static QString Text(TReport *R) {
    return RunScript(R->IEPanel1->Browser, "document.body.innerText").toString();
  }
  static QString Source(TReport *R) {
    return RunScript(R->IEPanel1->Browser, "document.documentElement.outerHTML").toString();
  }
  static QStringList Placeholders(const QString &Source) {
    QStringList left;
    auto it = QRegularExpression("%[A-Z][A-Z0-9]*%").globalMatch(Source);
    while (it.hasNext())
      left << it.next().captured();
    return left;
  }
  // Checks the window's folder and closes it with its Close button; gives
  // whether the folder went with the window.
  bool CloseAndCheckFolder(TReport *R) {
    // PagePath is <folder>/report/<page>.
    const QString folder = QFileInfo(QFileInfo(R->PagePath).path()).path();
    EXPECT_EQ(QFileInfo(folder).path(), QDir(Temp.path()).absolutePath());
    EXPECT_EQ(ReportFolders(), QStringList{QFileInfo(folder).fileName()});
    EXPECT_TRUE(R->PP->isVisible());
    EXPECT_TRUE(R->BitBtn1->isVisible());
    QTest::mouseClick(R->BitBtn1, Qt::LeftButton);
    return WaitFor([&] { return !QFileInfo::exists(folder); }, 10000) && ReportFolders().isEmpty();
  }

  QTemporaryDir Temp;
  std::vector<std::pair<const char *, QByteArray>> Saved = {{"TMPDIR", {}}, {"XDG_DATA_HOME", {}}};
};

TEST_F(ReportWindows, BothReportsFromTheMenuShowTheirFilledPagesAndLeaveNoFolder) {
  REQUIRE_WEB_ENGINE();
  QString error;
  ASSERT_TRUE(TPeopleStore().Save({{"Zo\u00eb", QDate(1971, 5, 14)}}, error))
      << error.toStdString();
  TFMain main;
  main.DateBorn->setDate(QDate(1969, 1, 13));
  main.DateStart->setDate(QDate(2002, 3, 4));
  main.UpdateChart();

  // Display Report...: the 30 days from 04.03.2002 on the three shown cycles.
  ClickMenuItem(main, main.Biorhythm1, main.New1);
  TReport *report = WaitForReport(ReportCaption);
  ASSERT_NE(report, nullptr);
  const QString text = Text(report);
  for (const char *value :
       {"(13.01.1969)", "Next 30 Day Report (04.03.2002)", "Sun 10.03.2002: Physical",
        "Mon 11.03.2002: Physical, Sensitivity (double)", "Tue 02.04.2002: Physical",
        "26.03.2002 \u2013 27.03.2002",
        "rated on these cycles: Physical, Sensitivity, Intellectual."})
    EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value << "\n" << text.toStdString();
  EXPECT_EQ(Placeholders(Source(report)), QStringList());
  EXPECT_TRUE(CloseAndCheckFolder(report));

  // Display Compatibility Report...: the partner taken from the list.
  const int steps = WithModals(
      [&] { ClickMenuItem(main, main.Biorhythm1, main.DisplayCompatibilityReport1); },
      {{"TFCompat", [](QWidget *W) {
          auto *dialog = qobject_cast<TFCompat *>(W);
          WithModals([&] { QTest::mouseClick(dialog->FromList, Qt::LeftButton); },
                     {{"TFPeople", [](QWidget *P) {
                         auto *people = qobject_cast<TFPeople *>(P);
                         QTreeWidget *list = people->PeopleList;
                         QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                           list->visualItemRect(list->topLevelItem(0)).center());
                         QTest::mouseClick(people->UseBut, Qt::LeftButton);
                       }}});
          QTest::mouseClick(dialog->Button1, Qt::LeftButton);
        }}});
  EXPECT_EQ(steps, 1);
  TReport *compat = WaitForReport(CompatibilityReportCaption);
  ASSERT_NE(compat, nullptr);
  const QString compatText = Text(compat);
  for (const char *value : {"13.01.1969", "14.05.1971 (Zo\u00eb)", "100% (0 of 23 days apart)",
                            "21% (11 of 28 days apart)", "89% (3 of 53 days apart)"})
    EXPECT_TRUE(compatText.contains(QString::fromUtf8(value))) << value << "\n"
                                                               << compatText.toStdString();
  EXPECT_EQ(Placeholders(Source(compat)), QStringList());
  EXPECT_TRUE(CloseAndCheckFolder(compat));
}

TEST_F(ReportWindows, CtrlROpensTheThirtyDayReport) {
  REQUIRE_WEB_ENGINE();
  TFMain main;
  main.DateStart->setDate(QDate(2002, 3, 4));
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  main.Button1->setFocus();
  QTest::keyClick(main.Button1, Qt::Key_R, Qt::ControlModifier);
  TReport *report = WaitForReport(ReportCaption);
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(Text(report).contains("Next 30 Day Report (04.03.2002)"))
      << Text(report).toStdString();
  EXPECT_TRUE(CloseAndCheckFolder(report));
}

} // namespace
