// The day's values read out in the status bar after each recalculation and
// in the chart's tooltip for the day under the mouse, driven with real
// clicks, mouse moves and tooltip events on the main window.
#include "app/main.h"
#include "app/udatefield.h"
#include "app/udayreadout.h"
#include "bio/ubdrawer.h"
#include "chart/uotherpanels.h"
#include "settings_fixture.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

QString U(const char *Utf8) {
  return QString::fromUtf8(Utf8);
}

constexpr TCalendarDate Born{1969, 1, 13};
constexpr TCycleSet FirstThree = DefaultVisibleCycles;
constexpr TCycleSet All = {true, true, true, true, true, true, true};
constexpr TCycleSet PhysicalOnly = {true, false, false, false, false, false, false};
constexpr TCycleSet None = {};

TEST(DayReadout, WeekdayDatePercentagesAndTheCriticalCycles) {
  // Ages from 13.01.1969; each value 100 sin(2 pi (age mod P) / P), rounded.
  struct {
    TCalendarDate Day;
    TCycleSet Shown;
    const char *Text;
  } cases[] = {
      {{2026, 12, 22},
       FirstThree,
       "Tue 22.12.2026 — Physical 52 %, Sensitivity −97 %, Intellectual 99 %"},
      // Intuitional at 2r = P (its falling crossing), Spiritual at r = 0.
      {{2026, 12, 7},
       All,
       "Mon 07.12.2026 — Physical 40 %, Sensitivity 100 %, Intellectual −91 %, Intuitional 0 %, "
       "Aesthetic −97 %, Self-awareness −38 %, Spiritual 0 % — critical: Intuitional, Spiritual"},
      // Only the shown cycles count, for the values and for the critical ones.
      {{2026, 12, 7},
       FirstThree,
       "Mon 07.12.2026 — Physical 40 %, Sensitivity 100 %, "
       "Intellectual −91 %"},
      // Physical falls through zero at r = 11.5: r = 11 and 12 are both critical.
      {{2026, 12, 31}, PhysicalOnly, "Thu 31.12.2026 — Physical 14 % — critical: Physical"},
      {{2027, 1, 1}, PhysicalOnly, "Fri 01.01.2027 — Physical −14 % — critical: Physical"},
      {{2026, 12, 8}, PhysicalOnly, "Tue 08.12.2026 — Physical 14 % — critical: Physical"},
      {{2026, 12, 7}, PhysicalOnly, "Mon 07.12.2026 — Physical 40 %"},
      // The birth itself, 23 days after it (-2.4e-15, no "−0"), and 23 days before.
      {{1969, 1, 13},
       FirstThree,
       "Mon 13.01.1969 — Physical 0 %, Sensitivity 0 %, Intellectual 0 % — critical: Physical, "
       "Sensitivity, Intellectual"},
      {{1969, 2, 5},
       FirstThree,
       "Wed 05.02.1969 — Physical 0 %, Sensitivity −90 %, Intellectual −95 % — critical: Physical"},
      {{1968, 12, 21}, PhysicalOnly, "Sat 21.12.1968 — Physical 0 % — critical: Physical"},
      {{2026, 12, 22}, None, "Tue 22.12.2026"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(DayReadout(Born, c.Day, c.Shown), U(c.Text)) << c.Text;
}

TEST(DayReadout, TheStatusSaysWhenTheBirthIsAfterTheStartDate) {
  const TChartRequest before = ChartRequestFor(Born, {2026, 12, 22}, 30);
  EXPECT_EQ(ChartStatusText(before, FirstThree), DayReadout(Born, {2026, 12, 22}, FirstThree));
  const TChartRequest sameDay = ChartRequestFor(Born, Born, 30);
  EXPECT_EQ(ChartStatusText(sameDay, FirstThree), DayReadout(Born, Born, FirstThree));
  const TChartRequest after = ChartRequestFor({1969, 1, 14}, Born, 30);
  EXPECT_EQ(ChartStatusText(after, FirstThree), "Birth date is after the start date");
}

class ReadOut : public SettingsFolder {
protected:
  void SetUp() override {
    SettingsFolder::SetUp();
    W = std::make_unique<TFMain>();
    W->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
    W->DateStart->setDate(QDate(2026, 12, 22));
    Panel = W->Bio()->Panel();
    ASSERT_NE(Panel, nullptr);
  }
  void TearDown() override {
    QToolTip::hideText();
    W.reset();
  }
  // The middle of day i of the window in panel pixels.
  QPoint DayCentre(int Day, int Period = 30) const {
    return {int((Day + 0.5) * Panel->width() / Period), Panel->height() / 2};
  }
  // What a tooltip event at Pos shows.
  QString ToolTipAt(QPoint Pos) {
    QHelpEvent help(QEvent::ToolTip, Pos, Panel->mapToGlobal(Pos));
    QApplication::sendEvent(Panel, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  std::unique_ptr<TFMain> W;
  TStdPanel *Panel = nullptr;
};

TEST_F(ReadOut, TheStatusBarReadsTheHighlightedDayAfterEachRecalculation) {
  // The start greets; the first command reads out.
  EXPECT_EQ(W->StatusText->text(), " Welcome to Cyclara");
  QTest::mouseClick(W->OnePlus, Qt::LeftButton);
  EXPECT_EQ(W->StatusText->text(),
            U("Wed 23.12.2026 — Physical 73 %, Sensitivity −90 %, Intellectual 95 %"));
  QTest::mouseClick(W->OneMinus, Qt::LeftButton);
  QTest::mouseClick(W->OneMinus, Qt::LeftButton);
  EXPECT_EQ(W->StatusText->text(),
            U("Mon 21.12.2026 — Physical 27 %, Sensitivity −100 %, Intellectual 100 %"));
  QTest::mouseClick(W->Button1, Qt::LeftButton);
  EXPECT_EQ(W->StatusText->text(),
            U("Mon 21.12.2026 — Physical 27 %, Sensitivity −100 %, Intellectual 100 %"));
}

TEST_F(ReadOut, ABirthAfterTheStartDateIsSaidAndStillDrawn) {
  W->DateBorn->setDate(QDate(2027, 1, 13));
  QTest::mouseClick(W->Button1, Qt::LeftButton);
  EXPECT_EQ(W->StatusText->text(), "Birth date is after the start date");
  // The curves run back from the birth: sampled and drawn as for any other date.
  for (TBioLineDrawer *curve : W->Bio()->FBioLines)
    EXPECT_EQ(curve->Points().Count(), 31);
  const QImage &screen = Panel->ScreenImage();
  const QRgb blue = ColorToRgb(0xFF0000), red = ColorToRgb(0x0000FF);
  int curvePixels = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width() * 2 / 3; ++x) // left of the legend
      if (screen.pixel(x, y) == blue || screen.pixel(x, y) == red) ++curvePixels;
  EXPECT_GT(curvePixels, 200);
  // Back before the start: the read-out returns.
  W->DateBorn->setDate(QDate(1969, 1, 13));
  QTest::mouseClick(W->OnePlus, Qt::LeftButton);
  EXPECT_EQ(W->StatusText->text(),
            U("Wed 23.12.2026 — Physical 73 %, Sensitivity −90 %, Intellectual 95 %"));
}

TEST_F(ReadOut, TheToolTipReadsTheDayUnderTheMouse) {
  QTest::mouseClick(W->Button1, Qt::LeftButton); // window 07.12.2026 .. 05.01.2027
  EXPECT_EQ(ToolTipAt(DayCentre(0)),
            U("Mon 07.12.2026 — Physical 40 %, Sensitivity 100 %, Intellectual −91 %"));
  EXPECT_EQ(ToolTipAt(DayCentre(15)),
            U("Tue 22.12.2026 — Physical 52 %, Sensitivity −97 %, Intellectual 99 %"));
  // The first and the last pixel column of a day belong to it.
  const int w = Panel->width();
  EXPECT_TRUE(ToolTipAt({0, 10}).startsWith("Mon 07.12.2026"));
  EXPECT_TRUE(ToolTipAt({w - 1, 10}).startsWith("Tue 05.01.2027"));
  const int line15 = int(std::lround(15.0 * w / 30)); // day 15 starts at its line
  EXPECT_TRUE(ToolTipAt({line15 - 1, 10}).startsWith("Mon 21.12.2026"));
  EXPECT_TRUE(ToolTipAt({line15, 10}).startsWith("Tue 22.12.2026"));
  // The shown cycles, as the chart shows them.
  for (int i = 0; i < CycleCount; ++i)
    W->Bio()->FBioLines[i]->SetVisible(i == 6);
  EXPECT_EQ(ToolTipAt(DayCentre(0)), U("Mon 07.12.2026 — Spiritual 0 % — critical: Spiritual"));
}

TEST_F(ReadOut, MovingTheMouseOverTheChartShowsTheToolTipAndClicksChangeNothing) {
  QTest::mouseClick(W->Button1, Qt::LeftButton);
  QToolTip::hideText();
  QTest::mouseMove(Panel, DayCentre(20));
  ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
  EXPECT_EQ(QToolTip::text(), U("Sun 27.12.2026 — Physical 94 %, Sensitivity −22 %, "
                                "Intellectual 46 %"));
  // Clicks and drags on the chart neither zoom nor pan nor recalculate.
  const QImage before = Panel->ScreenImage().copy();
  const QString status = W->StatusText->text();
  QTest::mouseClick(Panel, Qt::LeftButton, {}, DayCentre(3));
  QTest::mouseClick(Panel, Qt::RightButton, {}, DayCentre(3));
  QTest::mousePress(Panel, Qt::LeftButton, {}, DayCentre(5));
  QTest::mouseMove(Panel, DayCentre(12));
  QTest::mouseRelease(Panel, Qt::LeftButton, {}, DayCentre(12));
  QTest::mousePress(Panel, Qt::LeftButton, Qt::AltModifier, DayCentre(5));
  QTest::mouseMove(Panel, DayCentre(9));
  QTest::mouseRelease(Panel, Qt::LeftButton, Qt::AltModifier, DayCentre(9));
  EXPECT_EQ(Panel->X0(), 0.0);
  EXPECT_EQ(Panel->X1(), 30.0);
  EXPECT_EQ(Panel->ScreenImage(), before);
  EXPECT_EQ(W->StatusText->text(), status);
}

} // namespace
