#include "bio/udate.h"

namespace {

const int32_t MonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Sum of DaysOfYear(y) for y = 1 .. Year, the year itself included; 0 for Year <= 0.
int64_t YearTerm(int64_t Year) {
  if (Year <= 0) return 0;
  return 365 * Year + Year / 4 - Year / 100 + Year / 400;
}

} // namespace

bool IsLeap(int32_t Year) {
  return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

int32_t DaysOfMonth(int32_t Year, int32_t Month) {
  // Callers pass months 1..12; anything else is folded into that range so the
  // table is never read outside its bounds.
  int32_t m = ((Month - 1) % 12 + 12) % 12;
  return MonthLengths[m] + ((m == 1 && IsLeap(Year)) ? 1 : 0);
}

int32_t DaysOfYear(int32_t Year) {
  return IsLeap(Year) ? 366 : 365;
}

int32_t EncodeDayNumber(int32_t Year, int32_t Month, int32_t Day) {
  int64_t n = YearTerm(Year);
  for (int32_t m = 1; m < Month; ++m)
    n += DaysOfMonth(Year, m);
  return static_cast<int32_t>(n + Day);
}

void DecodeDayNumber(int32_t Number, int32_t &Year, int32_t &Month, int32_t &Day) {
  // The largest year Y >= 1 whose year term is below Number. The year term
  // grows by about 365.2425 a year, so an estimate is at most one or two off.
  int64_t y = static_cast<int64_t>(static_cast<double>(Number) / 365.2425);
  if (y < 1) y = 1;
  while (y > 1 && YearTerm(y) >= Number)
    --y;
  while (YearTerm(y + 1) < Number)
    ++y;
  int64_t r = Number - YearTerm(y);
  if (r < 1) r = 1; // numbers before year 1: the first day of year 1
  // A remainder past the year's end is the number between 31 December and
  // 1 January of a following leap year: it reads as 31 December.
  if (r > DaysOfYear(static_cast<int32_t>(y))) r = DaysOfYear(static_cast<int32_t>(y));
  int32_t m = 1;
  while (r > DaysOfMonth(static_cast<int32_t>(y), m)) {
    r -= DaysOfMonth(static_cast<int32_t>(y), m);
    ++m;
  }
  Year = static_cast<int32_t>(y);
  Month = m;
  Day = static_cast<int32_t>(r);
}
