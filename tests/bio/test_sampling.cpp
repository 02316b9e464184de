#include "bio/ubdrawer.h"
#include "bio/uchartrequest.h"
#include "bio/udate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CycleTable, PeriodsNamesAndDialogTexts) {
  for (int i = 0; i < CycleCount; ++i)
    EXPECT_EQ(Cycles[i].Period, 23 + 5 * i);
  EXPECT_STREQ(Cycles[1].Name, "Sensitivity");
  EXPECT_STREQ(Cycles[1].DialogText, "28 Day: Sensetivity");
  EXPECT_STREQ(Cycles[5].Name, "Self-awareness");
  EXPECT_STREQ(Cycles[6].DialogText, "53 Day: Spiritual");
}

TEST(Sampling, WorkedValuesForAKnownBirthDate) {
  const int32_t birth = EncodeDayNumber(1969, 1, 13);
  const int32_t start = EncodeDayNumber(2002, 2, 17);
  ASSERT_EQ(birth, 719175);
  ASSERT_EQ(start, 731263);
  struct {
    int cycle, index;
    double value;
  } cases[] = {{0, 0, -3.9840}, {1, 0, -9.7493}, {2, 0, 9.4500}, {1, 1, -10.0000}};
  for (const auto &c : cases) {
    TPoints pts;
    int32_t period = 0;
    BioSample(pts, period, birth, start, Cycles[c.cycle].Period, 30);
    EXPECT_NEAR(pts.GetY(c.index), c.value, 5e-5) << c.cycle << "/" << c.index;
    EXPECT_EQ(period, Cycles[c.cycle].Period);
  }
}

TEST(Sampling, AgeZeroStartsEveryCycleAtZeroRising) {
  for (const auto &c : Cycles) {
    TPoints pts;
    int32_t period = 0;
    BioSample(pts, period, 731278, 731278, c.Period, 10);
    EXPECT_DOUBLE_EQ(pts.GetY(0), 0.0);
    EXPECT_GT(pts.GetY(1), 0.0);
  }
}

TEST(Sampling, AgeAMultipleOfThePeriodStartsAtZero) {
  TPoints pts;
  int32_t period = 0;
  BioSample(pts, period, 1000, 1000 + 23 * 40, 23, 3);
  EXPECT_NEAR(pts.GetY(0), 0.0, 1e-9);
}

TEST(Sampling, FillsDaysPlusOnePointsAndReplacesOnResample) {
  TPoints pts;
  int32_t period = 0;
  BioSample(pts, period, 719175, 731263, 23, 30);
  BioSample(pts, period, 719175, 731263, 28, 30);
  ASSERT_EQ(pts.Count(), 31);
  for (int i = 0; i < 31; ++i) {
    const TPointRec p = pts.GetPoint(i);
    EXPECT_EQ(p.X, i);
    EXPECT_EQ(p.Flag, 1);
    EXPECT_DOUBLE_EQ(p.Y, BioCycleValue(i, 731263 - 719175, 28));
  }
  EXPECT_EQ(period, 28);
  BioSample(pts, period, 719175, 731263, 23, -1);
  EXPECT_EQ(pts.Count(), 0);
}

TEST(Sampling, NegativeAgeRunsTheSameFormulaBackwards) {
  EXPECT_DOUBLE_EQ(BioCycleValue(0, -5, 23), -BioCycleValue(0, 5, 23));
}

TEST(WindowStart, HalfThePeriodBackByTheRealDivisionRule) {
  struct {
    TCalendarDate start;
    int period;
    TCalendarDate first;
  } cases[] = {
      {{2002, 3, 4}, 30, {2002, 2, 17}},
      {{2002, 3, 4}, 25, {2002, 2, 19}},
      {{2002, 3, 4}, 10, {2002, 2, 27}},
      {{2002, 3, 4}, 1, {2002, 3, 3}},
      // Before 30 December 1899 the fraction is dropped toward that day.
      {{1899, 12, 1}, 25, {1899, 11, 19}},
      {{1899, 12, 1}, 30, {1899, 11, 16}},
      {{2001, 1, 5}, 60, {2000, 12, 6}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(WindowStartDate(c.start, c.period), c.first);
}

TEST(WindowStart, SerialDaysCountFromTheEndOf1899) {
  EXPECT_EQ(DateToSerial({1899, 12, 30}), 0);
  EXPECT_EQ(DateToSerial({1900, 1, 1}), 2);
  EXPECT_EQ(SerialToDate(-1), (TCalendarDate{1899, 12, 29}));
  EXPECT_EQ(SerialToDate(DateToSerial({2000, 2, 29})), (TCalendarDate{2000, 2, 29}));
}

} // namespace
