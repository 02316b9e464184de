/*
 * Rates days and compares birth dates purely from the arguments, keeping no state. RateDays steps
 * through the dates and hands each to RateDay, which asks CriticalCycles first and weighs the
 * remaining phases only when that list is empty. Compatibility feeds the distance between two
 * births through the same CyclePhase.
 */
#include "reports/urules.h"

#include <cstdlib>

int32_t CyclePhase(int32_t Age, int32_t Period) {
  const int32_t r = Age % Period;
  // The remainder of a negative age is negative: age -1 in a period of 23 gives -1, then 22.
  return r < 0 ? r + Period : r;
}

bool IsCriticalPhase(int32_t R, int32_t Period) {
  if (R == 0 || 2 * R == Period) return true;
  // For a period of 23 this accepts phases 11 and 12, as 22 and 24 lie either side of 23.
  return Period % 2 != 0 && (2 * R == Period - 1 || 2 * R == Period + 1);
}

std::vector<int32_t> CriticalCycles(int32_t Age, const TCycleSet &Reported) {
  std::vector<int32_t> critical;
  for (int32_t i = 0; i < CycleCount; ++i)
    if (Reported[i] && IsCriticalPhase(CyclePhase(Age, Cycles[i].Period), Cycles[i].Period))
      critical.push_back(i);
  return critical;
}

const char *RatingName(TDayRating Rating) {
  switch (Rating) {
  case TDayRating::Critical:
    return "critical";
  case TDayRating::Good:
    return "good";
  case TDayRating::Bad:
    return "bad";
  case TDayRating::Mixed:
    break;
  }
  return "mixed";
}

TRatedDay RateDay(const TCalendarDate &Born, const TCalendarDate &Day, const TCycleSet &Reported) {
  TRatedDay day{Day, DaysBetween(Born, Day), TDayRating::Mixed, {}};
  day.Critical = CriticalCycles(day.Age, Reported);
  if (!day.Critical.empty()) {
    day.Rating = TDayRating::Critical;
    return day;
  }
  int32_t reported = 0, above = 0, below = 0;
  for (int32_t i = 0; i < CycleCount; ++i) {
    if (!Reported[i]) continue;
    ++reported;
    const int32_t P = Cycles[i].Period, r = CyclePhase(day.Age, P);
    if (0 < 2 * r && 2 * r < P) ++above;
    if (2 * r > P) ++below;
  }
  // Without the test for reported > 0, an empty set would match both conditions, 0 being equal to
  // 0, and come out as Bad.
  if (reported > 0 && above == reported) day.Rating = TDayRating::Good;
  if (reported > 0 && below == reported) day.Rating = TDayRating::Bad;
  return day;
}

std::vector<TRatedDay> RateDays(const TCalendarDate &Born, const TCalendarDate &First, int32_t Days,
                                const TCycleSet &Reported) {
  std::vector<TRatedDay> days;
  for (int32_t i = 0; i < Days; ++i)
    days.push_back(RateDay(Born, AddDays(First, i), Reported));
  return days;
}

int32_t RoundHalfUp(int64_t Numerator, int64_t Denominator) {
  // Adds half a denominator before the truncating division, all doubled to stay in integers: 5 / 2
  // becomes 12 / 4 = 3.
  return static_cast<int32_t>((2 * Numerator + Denominator) / (2 * Denominator));
}

int32_t CompatibilityPercent(int32_t R, int32_t Period) {
  return RoundHalfUp(100 * static_cast<int64_t>(std::abs(2 * R - Period)), Period);
}

TCompatibility Compatibility(const TCalendarDate &Born, const TCalendarDate &Partner) {
  TCompatibility c{};
  // The absolute distance makes the result the same whichever birth date comes first.
  c.Distance = std::abs(DaysBetween(Born, Partner));
  int64_t sum = 0;
  for (int32_t i = 0; i < CycleCount; ++i) {
    const int32_t P = Cycles[i].Period, r = CyclePhase(c.Distance, P);
    c.Cycles[i] = {r, CompatibilityPercent(r, P)};
    sum += c.Cycles[i].Percent;
  }
  c.Overall = RoundHalfUp(sum, CycleCount);
  return c;
}
