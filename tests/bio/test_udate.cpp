// Day numbers are a stored format (the birth date in the settings), so the
// worked values and the year-end behaviour are pinned exactly.
#include "bio/udate.h"

#include <gtest/gtest.h>

namespace {

// The number field is the expected day number; LastDaysOfMonthsRoundTrip fills it with 0 because
// it compares dates alone.
struct DateCase {
  int32_t y, m, d, number;
};

class EncodeDecode : public ::testing::TestWithParam<DateCase> {};

TEST_P(EncodeDecode, WorkedValueEncodesAndDecodesBack) {
  const auto c = GetParam();
  EXPECT_EQ(EncodeDayNumber(c.y, c.m, c.d), c.number);
  int32_t y, m, d;
  DecodeDayNumber(c.number, y, m, d);
  EXPECT_EQ(y, c.y);
  EXPECT_EQ(m, c.m);
  EXPECT_EQ(d, c.d);
}

// 31.12.1999 is 730484 and 01.01.2000 is 730486, so 730485 belongs to no date. A leap year's 31
// December cannot join this list: its number decodes to the next 1 January, and the decode half
// would fail.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, EncodeDecode,
    ::testing::Values(DateCase{1, 1, 1, 366}, DateCase{1969, 1, 13, 719175},
                      DateCase{1979, 1, 11, 722825}, DateCase{1999, 12, 31, 730484},
                      DateCase{2000, 1, 1, 730486}, DateCase{2000, 2, 29, 730545},
                      DateCase{2000, 3, 1, 730546}, DateCase{2001, 12, 22, 731206},
                      DateCase{2002, 3, 4, 731278}));

// The year term already includes the full length of its own year: 730485 for 2000, 730850 for
// 2001. So 730485 + 366 and 730850 + 1 both give 730851, and decoding has to settle on one of the
// two dates.
TEST(DayNumber, SharedNumberOfLeapYearEndDecodesAsNewYear) {
  EXPECT_EQ(EncodeDayNumber(2000, 12, 31), 730851);
  EXPECT_EQ(EncodeDayNumber(2001, 1, 1), 730851);
  int32_t y, m, d;
  DecodeDayNumber(730851, y, m, d);
  EXPECT_EQ(y, 2001);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(d, 1);
}

// The step is 1 plus the new year's length minus the old one's: 1 + 366 - 365 = 2 into a leap
// year, 1 between common years, 0 out of a leap year.
TEST(DayNumber, YearEndStepsDependOnBothYearLengths) {
  EXPECT_EQ(EncodeDayNumber(2004, 1, 1) - EncodeDayNumber(2003, 12, 31), 2);
  EXPECT_EQ(EncodeDayNumber(2002, 1, 1) - EncodeDayNumber(2001, 12, 31), 1);
  EXPECT_EQ(EncodeDayNumber(2005, 1, 1) - EncodeDayNumber(2004, 12, 31), 0);
}

TEST(DayNumber, NumberOfNoDateStillDecodesToAValidDate) {
  // 730485 lies between 31.12.1999 and 01.01.2000; the day axis decodes every
  // number of its window, so it must get a real date.
  int32_t y, m, d;
  DecodeDayNumber(730485, y, m, d);
  EXPECT_EQ(y, 1999);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(d, 31);
}

TEST(DayNumber, EveryNumberDecodesToARealDateAndEveryDateRoundTrips) {
  // Walk every date from 1600 to 2400 (both kinds of century) and every
  // number in that span.
  int32_t prev = EncodeDayNumber(1599, 12, 31);
  for (int32_t y = 1600; y <= 2400; ++y)
    for (int32_t m = 1; m <= 12; ++m)
      for (int32_t d = 1; d <= DaysOfMonth(y, m); ++d) {
        const int32_t n = EncodeDayNumber(y, m, d);
        ASSERT_GE(n - prev, 0);
        ASSERT_LE(n - prev, 2);
        // Also visits the skipped number when the step is 2, and runs zero times when the step is
        // 0.
        for (int32_t k = prev + 1; k <= n; ++k) {
          int32_t yy, mm, dd;
          DecodeDayNumber(k, yy, mm, dd);
          ASSERT_TRUE(mm >= 1 && mm <= 12 && dd >= 1 && dd <= DaysOfMonth(yy, mm)) << k;
        }
        int32_t yy, mm, dd;
        DecodeDayNumber(n, yy, mm, dd);
        const bool sharedWithNewYear = m == 12 && d == 31 && IsLeap(y);
        if (sharedWithNewYear) {
          ASSERT_EQ(yy, y + 1);
          ASSERT_EQ(mm, 1);
          ASSERT_EQ(dd, 1);
        } else {
          ASSERT_EQ(yy, y);
          ASSERT_EQ(mm, m);
          ASSERT_EQ(dd, d) << y << "-" << m;
        }
        prev = n;
      }
}

TEST(DayNumber, LastDaysOfMonthsRoundTrip) {
  // 30.12.2000 stands in for the 31st, which would come back as 01.01.2001.
  const DateCase cases[] = {{2002, 1, 31, 0},  {2002, 2, 28, 0},  {2000, 2, 29, 0},
                            {2001, 11, 30, 0}, {2001, 12, 31, 0}, {2000, 12, 30, 0}};
  for (const auto &c : cases) {
    int32_t y, m, d;
    DecodeDayNumber(EncodeDayNumber(c.y, c.m, c.d), y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
}

// Day 0 of March lands on the last day of February, because the day is simply added to the days
// before the month.
TEST(DayNumber, DayIsAddedUnchecked) {
  EXPECT_EQ(EncodeDayNumber(2002, 3, 0), EncodeDayNumber(2002, 2, 28));
}

TEST(DayNumber, YearTermFormulaMatchesTheSumOfYearLengths) {
  int64_t sum = 0;
  for (int32_t y = 1; y <= 2500; ++y) {
    sum += DaysOfYear(y);
    // January has no days before it and day 0 adds nothing, so this call yields the year term
    // alone.
    ASSERT_EQ(EncodeDayNumber(y, 1, 0), sum) << y;
  }
  // Years below 1 contribute nothing, which leaves just the day.
  EXPECT_EQ(EncodeDayNumber(0, 1, 5), 5);
  EXPECT_EQ(EncodeDayNumber(-3, 1, 5), 5);
}

TEST(Calendar, LeapYearsAndMonthLengths) {
  // The rule carries on through zero and negative years: -4 divides by 4, while -100 divides by
  // 100 but not by 400.
  const std::pair<int32_t, bool> leap[] = {{1900, false}, {2000, true},  {2001, false},
                                           {2004, true},  {2100, false}, {0, true},
                                           {-4, true},    {-100, false}};
  for (auto [year, expected] : leap)
    EXPECT_EQ(IsLeap(year), expected) << year;
  EXPECT_EQ(DaysOfMonth(2000, 2), 29);
  EXPECT_EQ(DaysOfMonth(1900, 2), 28);
  EXPECT_EQ(DaysOfMonth(2001, 12), 31);
  EXPECT_EQ(DaysOfYear(2000), 366);
  EXPECT_EQ(DaysOfYear(1900), 365);
}

} // namespace
