#pragma once
// Calendar dates and the true count of days between them, and what one
// recalculation of the biorhythm chart is given, with the window's first day
// that it holds.
//
// Every age in days that drives a cycle, every day the day axis labels and
// every day a report lists is counted here, on the proleptic Gregorian
// calendar without gaps: consecutive dates are one day apart, across year
// ends and leap days too. (The day numbers of udate are only the stored
// format of the birth date; their differences are not true distances.)
//
// The window starts half the period before the start date. The main window
// does this on its date values, counts of days from 30 December 1899 with
// fractions, with a real division, and splitting the result into a date drops
// the fraction toward that day: an odd period starts (P + 1) / 2 days before
// a start date after 30 December 1899, and (P - 1) / 2 days before one before
// it.
//
// Standard C++ only, like the day numbers: code without Qt can use it.
#include <cstdint>

struct TCalendarDate {
  int32_t Year;
  int32_t Month;
  int32_t Day;
  bool operator==(const TCalendarDate &) const = default;
};

// Days from 30 December 1899 (day 0) to the date, proleptic Gregorian. A day
// beyond its month's end counts on into the next months, day 0 is the last
// day of the month before, and a month outside 1..12 counts on into the
// years around, so every date has a serial.
int64_t DateToSerial(const TCalendarDate &Date);
TCalendarDate SerialToDate(int64_t Serial);
// True for a real calendar date with a year from 1 to 9999.
bool IsValidDate(const TCalendarDate &Date);

// The true number of days from From to To, negative when To lies before
// From. The age in days of a day is DaysBetween(birth date, day).
int32_t DaysBetween(const TCalendarDate &From, const TCalendarDate &To);
// The date Days days after Date (before it for a negative Days).
TCalendarDate AddDays(const TCalendarDate &Date, int32_t Days);
// The window's first date for a start date and a period.
TCalendarDate WindowStartDate(const TCalendarDate &Start, int32_t Period);

// One recalculation of the chart (TMainBio::Recalculate): the birth date, the
// window's first day, the number of days and the highlighted day.
struct TChartRequest {
  TCalendarDate Birth;
  TCalendarDate Start;
  int32_t Period;
  TCalendarDate Mark;
  bool operator==(const TChartRequest &) const = default;
};

// The recalculation for a birth date, a start date and a period: the window
// starts half the period before the start date, which it highlights.
TChartRequest ChartRequestFor(const TCalendarDate &Born, const TCalendarDate &Start,
                              int32_t Period);
