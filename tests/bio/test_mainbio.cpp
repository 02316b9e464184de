// The biorhythm view: what it builds in its host widget, what a
// recalculation leaves in the panel and the curves, and the whole chart as
// the panel paints it.
#include "bio/ubdrawer.h"
#include "bio/uchartrequest.h"
#include "bio/udate.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct MainBio : ::testing::Test {
  std::unique_ptr<QWidget> Host = std::make_unique<QWidget>();
  std::unique_ptr<TMainBio> View;

  void SetUp() override {
    Host->resize(640, 384);
    View = std::make_unique<TMainBio>(Host.get());
  }
  void TearDown() override {
    View.reset();
    Host.reset();
  }
  // The main window's call for a start date: the window begins half the period earlier.
  void Show(int32_t Period, int32_t Y = 2002, int32_t M = 3, int32_t D = 4) {
    const TCalendarDate first = WindowStartDate({Y, M, D}, Period);
    View->Recalculate(1969, 1, 13, first.Year, first.Month, first.Day, Period, Y, M, D);
  }
  TColor Pixel(int32_t X, int32_t Y) {
    return RgbToColor(View->Panel()->ScreenImage().pixel(X, Y));
  }
};

TEST_F(MainBio, AfterCreation) {
  TStdPanel *panel = View->Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parentWidget(), Host.get());
  EXPECT_EQ(panel->X0(), 0);
  EXPECT_EQ(panel->Y0(), -14);
  EXPECT_EQ(panel->X1(), 30);
  EXPECT_EQ(panel->Y1(), 12);
  EXPECT_EQ(panel->Color(), clWhite);
  EXPECT_FALSE(panel->AxisVisible());
  EXPECT_EQ(panel->BorderWidth(), 0);
  EXPECT_FALSE(panel->ScaleAllowed());

  // Drawing order: the panel's own axes, the day axis, the curves 0..6, the legend.
  TGColl &coll = panel->Drawers();
  ASSERT_EQ(coll.Count(), 10);
  EXPECT_EQ(coll.GetDrawer(0), &panel->Axes());
  EXPECT_EQ(coll.GetDrawer(1), View->FAxesDrawer);
  for (int i = 0; i < CycleCount; ++i)
    EXPECT_EQ(coll.GetDrawer(2 + i), View->FBioLines[i]) << i;
  EXPECT_EQ(coll.GetDrawer(9), View->FLegend);
  // All nine are the panel's.
  EXPECT_EQ(View->FAxesDrawer->parent(), panel);
  EXPECT_EQ(View->FLegend->parent(), panel);

  const TColor colours[] = {0xFF0000, 0x0000FF, 0x008000, 0x000080, 0x800080, 0x808000, 0x800000};
  const int styles[] = {4, 1, 2, 10, 7, 8, 9};
  ASSERT_EQ(View->FLegend->FCurves.size(), size_t(CycleCount));
  for (int i = 0; i < CycleCount; ++i) {
    TBioLineDrawer *c = View->FBioLines[i];
    EXPECT_EQ(c->parent(), panel) << i;
    EXPECT_EQ(c->LineColor(), colours[i]) << i;
    EXPECT_EQ(c->MarkerStyle(), styles[i]) << i;
    EXPECT_EQ(c->MarkerSize(), 3) << i;
    EXPECT_TRUE(c->ShowZeroCrossings) << i;
    EXPECT_EQ(c->Visible(), i < 3) << i;
    EXPECT_EQ(c->Points().Count(), 0) << i;
    EXPECT_EQ(View->FLegend->FCurves[i], c) << i;
    EXPECT_EQ(View->FLegend->FNames[i], QString::fromLatin1(Cycles[i].Name)) << i;
  }
  EXPECT_EQ(
      View->FLegend->FNames.join(QLatin1Char(',')),
      QStringLiteral(
          "Physical,Sensitivity,Intellectual,Intuitional,Aesthetic,Self-awareness,Spiritual"));
  // The day axis keeps its defaults until the first recalculation.
  EXPECT_EQ(View->FAxesDrawer->FStartYear, 2001);
  EXPECT_EQ(View->FAxesDrawer->FPeriod, 30);
}

TEST_F(MainBio, RecalculateSetsWindowAndSamplesEveryCurve) {
  View->FBioLines[5]->SetVisible(false);
  for (int32_t period : {10, 60, 25}) {
    Show(period);
    TStdPanel *panel = View->Panel();
    EXPECT_EQ(panel->X0(), 0) << period;
    EXPECT_EQ(panel->Y0(), -14) << period;
    EXPECT_EQ(panel->X1(), period);
    EXPECT_EQ(panel->Y1(), 12) << period;
    for (int i = 0; i < CycleCount; ++i) {
      TBioLineDrawer *c = View->FBioLines[i];
      ASSERT_EQ(c->Points().Count(), period + 1) << "curve " << i << ", period " << period;
      EXPECT_EQ(c->FCyclePeriod, Cycles[i].Period);
      EXPECT_EQ(c->Points().GetX(period), period);
    }
    EXPECT_EQ(View->FAxesDrawer->FPeriod, period);
    EXPECT_EQ(View->FAxesDrawer->FMarkDay, 4);
  }
  // The window from 17.02.2002 for a birth on 13.01.1969 (age 12088), period 30.
  Show(30);
  EXPECT_EQ(View->FAxesDrawer->FStartDay, 17);
  EXPECT_EQ(View->FAxesDrawer->FStartMonth, 2);
  EXPECT_NEAR(View->FBioLines[0]->Points().GetY(0), -3.9840, 5e-5);
  EXPECT_NEAR(View->FBioLines[1]->Points().GetY(1), -10.0, 1e-9);
  EXPECT_NEAR(View->FBioLines[2]->Points().GetY(0), 9.4500, 5e-5);
}

TEST_F(MainBio, TheAgeIsTheTrueDistanceFromTheBirthDate) {
  // A birth in a common year seen in a leap year: the window from 31.05.2004
  // has the age 12922, one day less than its day numbers' difference; a birth
  // in a leap year seen in a common year, one day more.
  struct {
    TCalendarDate Birth, First;
    int32_t Age, NumberDifference;
  } cases[] = {
      {{1969, 1, 13}, {2004, 5, 31}, 12922, 12923},
      {{1980, 2, 29}, {2003, 5, 31}, 8492, 8491},
      {{1969, 1, 13}, {2002, 2, 17}, 12088, 12088},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(EncodeDayNumber(c.First.Year, c.First.Month, c.First.Day) -
                  EncodeDayNumber(c.Birth.Year, c.Birth.Month, c.Birth.Day),
              c.NumberDifference);
    const TCalendarDate mark = AddDays(c.First, 15);
    View->Recalculate(c.Birth.Year, c.Birth.Month, c.Birth.Day, c.First.Year, c.First.Month,
                      c.First.Day, 30, mark.Year, mark.Month, mark.Day);
    for (int i = 0; i < CycleCount; ++i)
      for (int day : {0, 17, 30})
        EXPECT_DOUBLE_EQ(View->FBioLines[i]->Points().GetY(day),
                         BioCycleValue(day, c.Age, Cycles[i].Period))
            << c.First.Year << ", cycle " << i << ", day " << day;
  }
}

TEST_F(MainBio, ARequestDrawsWhatItsTenNumbersDraw) {
  // Every date part differs, so a part handed on in the wrong place shows.
  const TChartRequest request{{1980, 7, 21}, {2003, 11, 9}, 25, {2003, 11, 20}};
  View->Recalculate(request);
  const TBioAxesDrawer &axes = *View->FAxesDrawer;
  EXPECT_EQ((TCalendarDate{axes.FStartYear, axes.FStartMonth, axes.FStartDay}), request.Start);
  EXPECT_EQ((TCalendarDate{axes.FMarkYear, axes.FMarkMonth, axes.FMarkDay}), request.Mark);
  EXPECT_EQ(axes.FPeriod, 25);
  EXPECT_EQ(View->Panel()->X1(), 25);

  QWidget otherHost;
  otherHost.resize(640, 384);
  TMainBio other(&otherHost);
  other.Recalculate(1980, 7, 21, 2003, 11, 9, 25, 2003, 11, 20);
  for (int i = 0; i < CycleCount; ++i)
    for (int day = 0; day <= 25; ++day)
      EXPECT_EQ(View->FBioLines[i]->Points().GetY(day), other.FBioLines[i]->Points().GetY(day))
          << "curve " << i << ", day " << day;
  EXPECT_EQ(View->Panel()->ScreenImage(), other.Panel()->ScreenImage());
}

TEST_F(MainBio, PaintsTheChartIntoThePanel) {
  Show(30); // 640 x 384 pixels for 30 days: day i spans x = 21.33 i ..
  Show(30); // the second paint has the legend's font for the day labels
  TStdPanel *panel = View->Panel();
  ASSERT_EQ(panel->width(), 640);
  ASSERT_EQ(panel->height(), 384);
  EXPECT_EQ(panel->BitmapOutput()->GetFont()->Name(), QStringLiteral("Arial"));
  // The highlighted day 04.03.2002 is day 15: x 320 .. 340, with navy edges.
  // (Looked at on row 378, below the day numbers and clear of the curves.)
  EXPECT_EQ(Pixel(330, 378), BioSilver);
  EXPECT_EQ(Pixel(319, 378), BioNavy);
  EXPECT_EQ(Pixel(320, 378), BioNavy);
  EXPECT_EQ(Pixel(340, 378), BioNavy);
  EXPECT_EQ(Pixel(341, 378), BioNavy);
  EXPECT_EQ(Pixel(342, 378), clWhite);
  // 01.03.2002 is day 12: a purple line at x = 256 to the bottom.
  EXPECT_EQ(Pixel(256, 383), BioPurple);
  // The legend's shadow at the right edge: x = 635 (W - 5).
  EXPECT_EQ(Pixel(635, 10), clBlack);
  // Some of each visible curve's colour, none of a hidden one's.
  const QImage &img = panel->ScreenImage();
  auto count = [&](TColor c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        n += RgbToColor(img.pixel(x, y)) == c;
    return n;
  };
  EXPECT_GT(count(0xFF0000), 50);
  EXPECT_GT(count(0x0000FF), 50);
  EXPECT_GT(count(0x008000), 50);
  EXPECT_EQ(count(0x808000), 0);
}

TEST_F(MainBio, BlackAndWhiteLeavesNoColourButTheSilverColumn) {
  for (TBioLineDrawer *c : View->FBioLines)
    c->SetVisible(true);
  View->Panel()->SetBWColors(true);
  Show(30);
  Show(30);
  const QImage &img = View->Panel()->ScreenImage();
  int silver = 0, black = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const TColor c = RgbToColor(img.pixel(x, y));
      ASSERT_TRUE(ColorRed(c) == ColorGreen(c) && ColorGreen(c) == ColorBlue(c))
          << x << "," << y << ": " << std::hex << c;
      silver += c == BioSilver;
      black += c == clBlack;
    }
  EXPECT_GT(silver, 21 * 300);
  EXPECT_GT(black, 1000);
  // The frame and the column edges are black now.
  EXPECT_EQ(Pixel(100, 0), clBlack);
  EXPECT_EQ(Pixel(320, 378), clBlack);
}

TEST_F(MainBio, PanelFollowsItsHost) {
  Host->setAttribute(Qt::WA_DontShowOnScreen);
  Host->show();
  Host->resize(500, 300);
  QCoreApplication::processEvents();
  EXPECT_EQ(View->Panel()->size(), QSize(500, 300));
}

TEST_F(MainBio, HostDestroyedFirst) {
  Host.reset(); // takes the panel and its drawers with it
  EXPECT_EQ(View->Panel(), nullptr);
  Show(10); // nothing left to draw on; no crash
  View.reset();
}

} // namespace
