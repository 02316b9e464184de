/*
 * Checks the numbers behind the curves without building a widget: the cycle table, the sampled
 * values and the calendar arithmetic. DaysBetween gives the age on the window's first day,
 * BioSample turns that age and a cycle's period into one point per day, and WindowStartDate finds
 * the first day from a start date. The tests share no state, so they can run in any order.
 */
#include "bio/ubdrawer.h"
#include "bio/uchartrequest.h"
#include "bio/udate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CycleTable, PeriodsNamesAndDialogTexts) {
  // Periods run 23, 28, 33 up to 53, so an index used in the cases below also fixes the cycle's
  // length.
  for (int i = 0; i < CycleCount; ++i)
    EXPECT_EQ(Cycles[i].Period, 23 + 5 * i);
  EXPECT_STREQ(Cycles[1].Name, "Sensitivity");
  EXPECT_STREQ(Cycles[1].DialogText, "28 Day: Sensetivity");
  EXPECT_STREQ(Cycles[5].Name, "Self-awareness");
  EXPECT_STREQ(Cycles[6].DialogText, "53 Day: Spiritual");
}

TEST(Sampling, WorkedValuesForAKnownBirthDate) {
  // Both years are common years, so the true age equals the difference of
  // the day numbers, 731263 - 719175.
  const int32_t age = DaysBetween({1969, 1, 13}, {2002, 2, 17});
  ASSERT_EQ(age, 12088);
  ASSERT_EQ(age, EncodeDayNumber(2002, 2, 17) - EncodeDayNumber(1969, 1, 13));
  // The values follow 10 * sin(2 * pi * (age + index) / period). For cycle 0, 12088 leaves 13 of
  // 23 days, giving -3.9840; for cycle 1 at index 1, 12089 leaves 21 of 28, three quarters of a
  // turn, the trough at -10.
  struct {
    int cycle, index;
    double value;
  } cases[] = {{0, 0, -3.9840}, {1, 0, -9.7493}, {2, 0, 9.4500}, {1, 1, -10.0000}};
  for (const auto &c : cases) {
    TPoints pts;
    int32_t period = 0;
    BioSample(pts, period, age, Cycles[c.cycle].Period, 30);
    EXPECT_NEAR(pts.GetY(c.index), c.value, 5e-5) << c.cycle << "/" << c.index;
    EXPECT_EQ(period, Cycles[c.cycle].Period);
  }
}

TEST(Sampling, AgeZeroStartsEveryCycleAtZeroRising) {
  for (const auto &c : Cycles) {
    TPoints pts;
    int32_t period = 0;
    BioSample(pts, period, 0, c.Period, 10);
    EXPECT_DOUBLE_EQ(pts.GetY(0), 0.0);
    EXPECT_GT(pts.GetY(1), 0.0);
  }
}

TEST(Sampling, AgeAMultipleOfThePeriodStartsAtZero) {
  TPoints pts;
  int32_t period = 0;
  // 920 days are 40 whole turns, but the sine of a rounded multiple of pi need not be exactly
  // zero, hence the tolerance.
  BioSample(pts, period, 23 * 40, 23, 3);
  EXPECT_NEAR(pts.GetY(0), 0.0, 1e-9);
}

TEST(Sampling, FillsDaysPlusOnePointsAndReplacesOnResample) {
  TPoints pts;
  int32_t period = 0;
  BioSample(pts, period, 12088, 23, 30);
  // Sampling again into the same points must leave 31 of them, not 62, with the values of period
  // 28.
  BioSample(pts, period, 12088, 28, 30);
  ASSERT_EQ(pts.Count(), 31);
  for (int i = 0; i < 31; ++i) {
    const TPointRec p = pts.GetPoint(i);
    EXPECT_EQ(p.X, i);
    EXPECT_EQ(p.Flag, 1);
    EXPECT_DOUBLE_EQ(p.Y, BioCycleValue(i, 12088, 28));
  }
  EXPECT_EQ(period, 28);
  // A day count of -1 asks for -1 + 1 = 0 points, so the 31 earlier ones must go.
  BioSample(pts, period, 12088, 23, -1);
  EXPECT_EQ(pts.Count(), 0);
}

TEST(Sampling, NegativeAgeRunsTheSameFormulaBackwards) {
  EXPECT_DOUBLE_EQ(BioCycleValue(0, -5, 23), -BioCycleValue(0, 5, 23));
}

TEST(WindowStart, HalfThePeriodBackByTheRealDivisionRule) {
  // Half the period is subtracted from the start's serial day and the result cut toward zero.
  // After serial 0 an odd period goes back the longer half: 25 days from 4 March gives 13. Before
  // it, 1 December 1899 is -29, and -41.5 becomes -41, only 12 days back.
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

TEST(TrueDays, DistancesRunWithoutGapsThroughYearEndsAndLeapDays) {
  struct {
    TCalendarDate from, to;
    int32_t days;
  } cases[] = {
      {{1969, 1, 13}, {2002, 2, 17}, 12088},
      {{1969, 1, 13}, {2004, 6, 15}, 12937}, // day numbers differ by 12938
      {{2003, 12, 31}, {2004, 1, 1}, 1},     // day numbers differ by 2
      {{2000, 12, 31}, {2001, 1, 1}, 1},     // day numbers are equal
      {{2001, 12, 31}, {2002, 1, 1}, 1},
      {{2000, 2, 28}, {2000, 3, 1}, 2},
      {{1900, 2, 28}, {1900, 3, 1}, 1}, // 1900 is a common year
      {{2004, 6, 15}, {1969, 1, 13}, -12937},
      {{1, 1, 1}, {9999, 12, 31}, 3652058},
      {{2002, 3, 4}, {2002, 3, 4}, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(DaysBetween(c.from, c.to), c.days)
        << c.from.Day << "." << c.from.Month << "." << c.from.Year;
    // Adding the distance must lead back to the second date, also for negative distances.
    EXPECT_EQ(AddDays(c.from, c.days), c.to) << c.days;
  }
}

TEST(TrueDays, DifferFromDayNumbersByTheTwoYearLengths) {
  // The difference of two day numbers is the true distance plus the length
  // of the later year minus that of the earlier one.
  const TCalendarDate born[] = {{1969, 1, 13}, {1980, 2, 29}, {2000, 12, 31}};
  const TCalendarDate days[] = {{2002, 3, 4}, {2004, 6, 15}, {2003, 12, 31}, {2005, 1, 1}};
  for (const TCalendarDate &b : born)
    for (const TCalendarDate &d : days) {
      const int32_t numbers =
          EncodeDayNumber(d.Year, d.Month, d.Day) - EncodeDayNumber(b.Year, b.Month, b.Day);
      // From 1969 to 15.06.2004 this is 12938 - 366 + 365 = 12937.
      EXPECT_EQ(DaysBetween(b, d), numbers - DaysOfYear(d.Year) + DaysOfYear(b.Year))
          << b.Year << " " << d.Year;
    }
}

TEST(TrueDays, OutOfRangeDaysAndMonthsCountOn) {
  // Day 0 is the last day of the month before, a 13th month the next January.
  EXPECT_EQ(DateToSerial({2002, 3, 0}), DateToSerial({2002, 2, 28}));
  EXPECT_EQ(DateToSerial({2000, 2, 30}), DateToSerial({2000, 3, 1}));
  EXPECT_EQ(DateToSerial({2001, 13, 1}), DateToSerial({2002, 1, 1}));
  EXPECT_EQ(DateToSerial({2002, 0, 31}), DateToSerial({2001, 12, 31}));
  // Month 0 is the December before, so -11 is the January of that same earlier year.
  EXPECT_EQ(DateToSerial({2002, -11, 1}), DateToSerial({2001, 1, 1}));
}

TEST(WindowStart, SerialDaysCountFromTheEndOf1899) {
  EXPECT_EQ(DateToSerial({1899, 12, 30}), 0);
  EXPECT_EQ(DateToSerial({1900, 1, 1}), 2);
  EXPECT_EQ(SerialToDate(-1), (TCalendarDate{1899, 12, 29}));
  EXPECT_EQ(SerialToDate(DateToSerial({2000, 2, 29})), (TCalendarDate{2000, 2, 29}));
}

} // namespace
