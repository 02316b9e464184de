#pragma once
// Calendar day numbers: the one integer scale on which all date arithmetic of
// the biorhythm engine runs. The number of a date is its ordinal in the
// proleptic Gregorian calendar (1 January of year 1 = 1) plus the length of its
// own year. It is also the stored format of the birth date, so it must stay
// exactly as it is, year-end quirks included: 31 December of a leap year and
// 1 January after it share one number, and the number between 31 December and
// 1 January of a following leap year belongs to no date.
#include <cstdint>

bool IsLeap(int32_t Year);
// Length of Month (1..12) in Year.
int32_t DaysOfMonth(int32_t Year, int32_t Month);
int32_t DaysOfYear(int32_t Year);
// The day number of a date; Day is added unchecked (day 0 is the day before the 1st).
int32_t EncodeDayNumber(int32_t Year, int32_t Month, int32_t Day);
// The date of a day number. A number shared by 31 December and 1 January gives
// 1 January; the number that belongs to no date gives 31 December of the year
// before the leap year. Numbers below 366 give dates in year 1.
void DecodeDayNumber(int32_t Number, int32_t &Year, int32_t &Month, int32_t &Day);
