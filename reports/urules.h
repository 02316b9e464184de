#pragma once
// The rules of Cyclara's reports, decided in integers from the phase of each
// cycle, never from the sign of a computed sine.
//
// For a cycle of period P and a day of age A (its true distance in days from
// the birth date, DaysBetween), the phase is r = A mod P, 0 <= r < P, also for
// days before the birth. The cycle's value is 10 sin(2 pi r / P): it rises
// through zero at r = 0 and falls through zero at r = P / 2.
//
// - A cycle is critical on a day when its zero crossing lies within half a
//   day of it: r = 0 or 2r = P, and for an odd P, whose falling crossing lies
//   halfway between two days, 2r = P - 1 and 2r = P + 1 both. These are the
//   days where the chart draws its crossing marks.
// - A day is critical when at least one of the reported cycles is ("double"
//   and "triple" when two or three are); good when none is critical and every
//   reported cycle is above zero (0 < 2r < P); bad when none is critical and
//   every one is below zero (2r > P); mixed otherwise. A day with no reported
//   cycle at all is mixed.
// - The compatibility of two birth dates in one cycle: with D their true
//   distance in days and r = D mod P, 100 |2r - P| / P percent, rounded to
//   the nearest integer with halves up: 100 % when the two cycles run in step,
//   0 % when they run in antiphase. The overall figure is the mean of the
//   seven percentages, rounded the same way.
//
// The reported cycles are the ones the chart shows.
#include "bio/uchartrequest.h"
#include "bio/ucycles.h"

#include <array>
#include <cstdint>
#include <vector>

// r = Age mod Period, 0 <= r < Period, for negative ages too.
int32_t CyclePhase(int32_t Age, int32_t Period);
// Whether a cycle of Period days is critical on a day of phase R.
bool IsCriticalPhase(int32_t R, int32_t Period);

// The critical cycles among Reported on a day of age Age, as indexes of the
// cycle table in cycle order.
std::vector<int32_t> CriticalCycles(int32_t Age, const TCycleSet &Reported);

enum class TDayRating { Critical, Good, Bad, Mixed };
// "critical", "good", "bad", "mixed".
const char *RatingName(TDayRating Rating);

struct TRatedDay {
  TCalendarDate Date;
  int32_t Age;
  TDayRating Rating;
  std::vector<int32_t> Critical; // the critical cycles, in cycle order
};

// The rating of one day for a birth date.
TRatedDay RateDay(const TCalendarDate &Born, const TCalendarDate &Day, const TCycleSet &Reported);
// Days consecutive days from First.
std::vector<TRatedDay> RateDays(const TCalendarDate &Born, const TCalendarDate &First, int32_t Days,
                                const TCycleSet &Reported);

// Rounds Numerator / Denominator (both >= 0, Denominator > 0) to the nearest
// integer, halves up.
int32_t RoundHalfUp(int64_t Numerator, int64_t Denominator);
// 100 |2R - Period| / Period, rounded halves up.
int32_t CompatibilityPercent(int32_t R, int32_t Period);

struct TCycleCompatibility {
  int32_t Days;    // r = D mod P: how many days apart the two are in this cycle
  int32_t Percent; // 0..100
};

struct TCompatibility {
  int32_t Distance; // D, the true distance in days between the two birth dates
  std::array<TCycleCompatibility, CycleCount> Cycles;
  int32_t Overall; // the mean of the seven percentages, rounded halves up
};

TCompatibility Compatibility(const TCalendarDate &Born, const TCalendarDate &Partner);
