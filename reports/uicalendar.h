#pragma once
// The critical days as an iCalendar file (RFC 5545), written with libical: a
// VCALENDAR with one all-day VEVENT per critical day, summary
// "Critical day: Physical, Sensitivity". Kept beside the rules in a library
// of its own (cyclara_reports_ical), so the rules need nothing but the
// standard library.
#include "reports/urules.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// "Critical day: " and the critical cycles' legend names joined by ", ".
std::string CriticalDaySummary(const TRatedDay &Day);

// The calendar of the critical days among Days for a birth on Born. Each
// event lasts the day (DTSTART;VALUE=DATE, DTEND the next day), is marked
// free time, and has a UID made of the two dates, so a calendar that imports
// a newer export of the same birth date replaces its events. Stamp (seconds
// since 1970, UTC) is every event's DTSTAMP. Raises std::runtime_error when
// libical fails.
std::string CriticalDaysCalendar(const TCalendarDate &Born, const std::vector<TRatedDay> &Days,
                                 std::time_t Stamp);

// The number of days an export covers from the start date.
constexpr int32_t CalendarExportDays = 365;
