/*
 * Converts calendar dates to serial day numbers and back, so that distances and shifts become
 * integer arithmetic. CivilDays counts from 1970 and Epoch moves that origin to serial 0;
 * std::chrono handles the way back. Window starts and chart requests build on both conversions.
 */
#include "bio/uchartrequest.h"

#include "bio/udate.h"

#include <chrono>
#include <cmath>

namespace {

// Days from 1 January 1970 to Year-Month-Day of the proleptic Gregorian
// calendar, for any integers: the month is brought into 1..12 by moving whole
// years, and the day is added as a count (the era arithmetic of H. Hinnant's
// days_from_civil).
int64_t CivilDays(int64_t Year, int64_t Month, int64_t Day) {
  const int64_t m0 = Month - 1;
  // Integer division truncates toward zero, hence the shift by 11 for negatives: month 0 gives m0
  // = -1, years = -1 and m = 12, December of the year before.
  const int64_t years = (m0 >= 0 ? m0 : m0 - 11) / 12; // floor(m0 / 12)
  Year += years;
  const int64_t m = m0 - years * 12 + 1; // 1..12
  // Years run from March here, so a leap day comes last and shifts no other month.
  const int64_t y = m <= 2 ? Year - 1 : Year;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;                           // 0..399
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5; // 0..365, March first
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;   // 0..146096
  return era * 146097 + doe - 719468 + (Day - 1);
}

const int64_t Epoch = CivilDays(1899, 12, 30);

} // namespace

int64_t DateToSerial(const TCalendarDate &Date) {
  return CivilDays(Date.Year, Date.Month, Date.Day) - Epoch;
}

TCalendarDate SerialToDate(int64_t Serial) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days{days{Serial + Epoch}}};
  return {static_cast<int>(ymd.year()), static_cast<int32_t>(static_cast<unsigned>(ymd.month())),
          static_cast<int32_t>(static_cast<unsigned>(ymd.day()))};
}

bool IsValidDate(const TCalendarDate &Date) {
  // The month is tested before DaysOfMonth, which would fold month 13 into January.
  return Date.Year >= 1 && Date.Year <= 9999 && Date.Month >= 1 && Date.Month <= 12 &&
         Date.Day >= 1 && Date.Day <= DaysOfMonth(Date.Year, Date.Month);
}

int32_t DaysBetween(const TCalendarDate &From, const TCalendarDate &To) {
  return static_cast<int32_t>(DateToSerial(To) - DateToSerial(From));
}

TCalendarDate AddDays(const TCalendarDate &Date, int32_t Days) {
  return SerialToDate(DateToSerial(Date) + Days);
}

TCalendarDate WindowStartDate(const TCalendarDate &Start, int32_t Period) {
  const double value = static_cast<double>(DateToSerial(Start)) - Period / 2.0;
  // Truncation goes toward serial 0: with period 31, serial 100 gives 84.5 and then 84, serial
  // -100 gives -115.5 and then -115.
  return SerialToDate(static_cast<int64_t>(std::trunc(value)));
}

TChartRequest ChartRequestFor(const TCalendarDate &Born, const TCalendarDate &Start,
                              int32_t Period) {
  return {Born, WindowStartDate(Start, Period), Period, Start};
}
