// The report rules against hand-worked days: phases, critical, good and bad
// days of single cycles at and around both zero crossings (before the birth
// too), days of several cycles, and the compatibility of two birth dates.
#include "reports/urules.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int Physical = 0, Sensitivity = 1, Intellectual = 2;

TCycleSet Only(int Cycle) {
  TCycleSet set{};
  set[Cycle] = true;
  return set;
}

std::string Text(const TCalendarDate &D) {
  return std::to_string(D.Day) + "." + std::to_string(D.Month) + "." + std::to_string(D.Year);
}

TEST(Phase, IsTheNonNegativeRemainderBeforeTheBirthToo) {
  struct {
    int32_t Age, Period, R;
  } cases[] = {{0, 23, 0},   {22, 23, 22},  {23, 23, 0},     {-1, 23, 22},
               {-23, 23, 0}, {-24, 23, 22}, {12110, 28, 14}, {-12110, 28, 14}};
  for (const auto &c : cases)
    EXPECT_EQ(CyclePhase(c.Age, c.Period), c.R) << c.Age << " mod " << c.Period;
}

TEST(Phase, CriticalAtBothCrossingsAndTwiceAtAnOddCyclesHalfPeriod) {
  // The rising crossing lies on r = 0; the falling one on r = P / 2, which for
  // an odd P lies halfway between two days and marks both.
  const std::pair<int32_t, std::set<int32_t>> cases[] = {
      {23, {0, 11, 12}}, {28, {0, 14}}, {33, {0, 16, 17}}, {48, {0, 24}}, {53, {0, 26, 27}}};
  for (const auto &[period, critical] : cases)
    for (int32_t r = 0; r < period; ++r)
      EXPECT_EQ(IsCriticalPhase(r, period), critical.count(r) == 1) << r << " of " << period;
}

// A birth on 15.02.2000, so the hand-worked days run across 29 February.
TEST(RateDay, OneCycleAtAndAroundBothCrossings) {
  const TCalendarDate born{2000, 2, 15};
  struct {
    TCalendarDate Day;
    int32_t Age; // counted by hand, 29 February included
    int Cycle;
    TDayRating Rating;
  } cases[] = {
      // Physical, 23 days: critical at r = 0, 11 and 12.
      {{2000, 2, 15}, 0, Physical, TDayRating::Critical}, // the birth day, r 0
      {{2000, 2, 16}, 1, Physical, TDayRating::Good},     // r 1
      {{2000, 2, 25}, 10, Physical, TDayRating::Good},    // r 10: 2r = 20 < 23
      {{2000, 2, 26}, 11, Physical, TDayRating::Critical},
      {{2000, 2, 27}, 12, Physical, TDayRating::Critical},
      {{2000, 2, 28}, 13, Physical, TDayRating::Bad}, // 2r = 26 > 23
      {{2000, 3, 8}, 22, Physical, TDayRating::Bad},
      {{2000, 3, 9}, 23, Physical, TDayRating::Critical},
      {{2000, 3, 10}, 24, Physical, TDayRating::Good},
      // Before the birth: r runs on backwards, 22, 21, ...
      {{2000, 2, 14}, -1, Physical, TDayRating::Bad},       // r 22
      {{2000, 2, 5}, -10, Physical, TDayRating::Bad},       // r 13
      {{2000, 2, 4}, -11, Physical, TDayRating::Critical},  // r 12
      {{2000, 2, 3}, -12, Physical, TDayRating::Critical},  // r 11
      {{2000, 2, 2}, -13, Physical, TDayRating::Good},      // r 10
      {{2000, 1, 23}, -23, Physical, TDayRating::Critical}, // r 0
      {{2000, 1, 22}, -24, Physical, TDayRating::Bad},      // r 22
      // Sensitivity, 28 days: critical at r = 0 and 14 only.
      {{2000, 2, 15}, 0, Sensitivity, TDayRating::Critical},
      {{2000, 2, 16}, 1, Sensitivity, TDayRating::Good},
      {{2000, 2, 28}, 13, Sensitivity, TDayRating::Good},
      {{2000, 2, 29}, 14, Sensitivity, TDayRating::Critical},
      {{2000, 3, 1}, 15, Sensitivity, TDayRating::Bad},
      {{2000, 3, 13}, 27, Sensitivity, TDayRating::Bad},
      {{2000, 3, 14}, 28, Sensitivity, TDayRating::Critical},
      {{2000, 3, 15}, 29, Sensitivity, TDayRating::Good},
      {{2000, 2, 14}, -1, Sensitivity, TDayRating::Bad},      // r 27
      {{2000, 2, 1}, -14, Sensitivity, TDayRating::Critical}, // r 14
      {{2000, 1, 31}, -15, Sensitivity, TDayRating::Good},    // r 13
  };
  for (const auto &c : cases) {
    const TRatedDay day = RateDay(born, c.Day, Only(c.Cycle));
    EXPECT_EQ(day.Age, c.Age) << Text(c.Day);
    EXPECT_EQ(day.Rating, c.Rating) << Text(c.Day) << ", cycle " << c.Cycle;
    EXPECT_EQ(day.Critical, c.Rating == TDayRating::Critical ? std::vector<int32_t>{c.Cycle}
                                                             : std::vector<int32_t>{})
        << Text(c.Day);
  }
}

// A birth on 13.01.1969 and the three cycles the chart shows at start-up.
TEST(RateDay, SeveralCycles) {
  const TCalendarDate born{1969, 1, 13};
  const TCycleSet shown = DefaultVisibleCycles;
  struct {
    TCalendarDate Day;
    int32_t Age;
    TDayRating Rating;
    std::vector<int32_t> Critical;
  } cases[] = {
      // Age 12096 = 28 x 432; Physical r 21, Intellectual r 18.
      {{2002, 2, 25}, 12096, TDayRating::Critical, {Sensitivity}},
      // Age 12110: Physical r 12 (2r = P + 1), Sensitivity r 14; Intellectual r 32.
      {{2002, 3, 11}, 12110, TDayRating::Critical, {Physical, Sensitivity}},
      // Age 12754: r 12 of 23, 14 of 28 and 16 of 33 (2r = P - 1).
      {{2003, 12, 15}, 12754, TDayRating::Critical, {Physical, Sensitivity, Intellectual}},
      // Age 12144: r 0 of 23 and of 33.
      {{2002, 4, 14}, 12144, TDayRating::Critical, {Physical, Intellectual}},
      // Age 12125: r 4, 1, 14: all above zero.
      {{2002, 3, 26}, 12125, TDayRating::Good, {}},
      // Age 12139: r 18, 15, 28: all below zero.
      {{2002, 4, 9}, 12139, TDayRating::Bad, {}},
      // Age 12103: r 5, 7, 25: Intellectual below, the others above.
      {{2002, 3, 4}, 12103, TDayRating::Mixed, {}},
      // The day before the birth: r 22, 27, 32, all just below zero.
      {{1969, 1, 12}, -1, TDayRating::Bad, {}},
  };
  for (const auto &c : cases) {
    const TRatedDay day = RateDay(born, c.Day, shown);
    EXPECT_EQ(day.Age, c.Age) << Text(c.Day);
    EXPECT_EQ(day.Rating, c.Rating) << Text(c.Day);
    EXPECT_EQ(day.Critical, c.Critical) << Text(c.Day);
  }
}

TEST(RateDay, OnlyTheReportedCyclesCount) {
  const TCalendarDate born{1969, 1, 13}, day{2002, 3, 11}; // Physical and Sensitivity critical
  EXPECT_EQ(RateDay(born, day, Only(Intellectual)).Rating, TDayRating::Bad); // r 32 of 33
  TCycleSet longer{};
  longer[3] = longer[6] = true; // Intuitional r 26 of 38, Spiritual r 26 of 53
  EXPECT_EQ(RateDay(born, day, longer).Rating, TDayRating::Critical);
  EXPECT_EQ(RateDay(born, day, longer).Critical, (std::vector<int32_t>{6}));
  // With no cycle reported a day is neither critical, good nor bad.
  EXPECT_EQ(RateDay(born, day, TCycleSet{}).Rating, TDayRating::Mixed);
  EXPECT_EQ(RateDay(born, {2002, 3, 26}, TCycleSet{}).Rating, TDayRating::Mixed);
}

TEST(RateDays, ConsecutiveDatesAndAgesAcrossAYearEndBeforeALeapYear) {
  const auto days = RateDays({1969, 1, 13}, {2003, 12, 30}, 4, DefaultVisibleCycles);
  ASSERT_EQ(days.size(), 4u);
  const TCalendarDate dates[] = {{2003, 12, 30}, {2003, 12, 31}, {2004, 1, 1}, {2004, 1, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(days[i].Date, dates[i]) << i;
    EXPECT_EQ(days[i].Age, 12769 + i) << i;
  }
  EXPECT_EQ(std::string(RatingName(days[0].Rating)), "mixed");
  EXPECT_TRUE(RateDays({1969, 1, 13}, {2003, 12, 30}, 0, DefaultVisibleCycles).empty());
}

TEST(Compatibility, PercentagesDaysApartAndTheOverallFigure) {
  struct {
    TCalendarDate Born, Partner;
    int32_t Distance;
    std::array<int32_t, CycleCount> Days, Percent;
    int32_t Overall;
  } cases[] = {
      // Equal birth dates: every cycle in step.
      {{1969, 1, 13},
       {1969, 1, 13},
       0,
       {0, 0, 0, 0, 0, 0, 0},
       {100, 100, 100, 100, 100, 100, 100},
       100},
      // 14 days apart: Sensitivity in antiphase (0 %); Physical
      // 100 x |28 - 23| / 23 = 21.7, Intellectual 100 x 5 / 33 = 15.2, ...
      {{2000, 2, 15},
       {2000, 2, 29},
       14,
       {14, 14, 14, 14, 14, 14, 14},
       {22, 0, 15, 26, 35, 42, 47},
       27},
      // 21 days apart: Self-awareness 100 x |42 - 48| / 48 = 12.5 rounds up
      // to 13; the mean 207 / 7 = 29.6 gives 30.
      {{2000, 2, 29},
       {2000, 3, 21},
       21,
       {21, 21, 21, 21, 21, 21, 21},
       {83, 50, 27, 11, 2, 13, 21},
       30},
      // 851 days apart (14.05.1971): Physical in step (851 = 37 x 23).
      {{1969, 1, 13},
       {1971, 5, 14},
       851,
       {0, 11, 26, 15, 34, 35, 3},
       {100, 21, 58, 21, 58, 46, 89},
       56},
  };
  for (const auto &c : cases) {
    for (const auto &[a, b] : {std::pair{c.Born, c.Partner}, std::pair{c.Partner, c.Born}}) {
      const TCompatibility result = Compatibility(a, b);
      EXPECT_EQ(result.Distance, c.Distance) << Text(a) << " " << Text(b);
      for (int i = 0; i < CycleCount; ++i) {
        EXPECT_EQ(result.Cycles[i].Days, c.Days[i]) << Text(a) << " " << Text(b) << " " << i;
        EXPECT_EQ(result.Cycles[i].Percent, c.Percent[i]) << Text(a) << " " << Text(b) << " " << i;
      }
      EXPECT_EQ(result.Overall, c.Overall) << Text(a) << " " << Text(b);
    }
  }
}

TEST(Compatibility, AntiphaseOfEveryCycle) {
  // Half a period apart: 0 % for an even period; for an odd one the nearest
  // day is half a day off, 100 / P.
  for (int i = 0; i < CycleCount; ++i) {
    const int32_t P = Cycles[i].Period;
    EXPECT_EQ(CompatibilityPercent(P / 2, P), P % 2 == 0 ? 0 : RoundHalfUp(100, P)) << P;
    EXPECT_EQ(CompatibilityPercent(0, P), 100) << P;
  }
  EXPECT_EQ(CompatibilityPercent(11, 23), 4); // 100 / 23 = 4.3
  EXPECT_EQ(CompatibilityPercent(1, 23), 91); // 2100 / 23 = 91.3
  EXPECT_EQ(RoundHalfUp(5, 2), 3);
  EXPECT_EQ(RoundHalfUp(7, 3), 2);
}

} // namespace
