#pragma once
// The report pages: the templates of the "BIOREPORT" archive filled with the
// values of the rules (urules). Every value is HTML-escaped before it goes
// into a page, and the pages are ISO-8859-1, so every character beyond ASCII
// is written as a character reference.
//
// 30-day report ("report\report.html"):
//   %BORN%      the birth date, dd.mm.yyyy
//   %DATE%      the first reported day, dd.mm.yyyy
//   %CYCLES%    the reported cycles, "Physical, Sensitivity, Intellectual"
//   %CRITICAL%  one line per critical day: "Mon 25.02.2002: Sensitivity",
//               "Tue 11.03.2002: Physical, Sensitivity (double)"
//   %GOOD%      the good days, "26.02.2002 &ndash; 28.02.2002, 05.03.2002"
//   %BAD%       the bad days, the same way
// Compatibility report ("report\report2.html"):
//   %BORN0%     the user's birth date
//   %BORN1%     the partner's birth date, followed by the partner's name in
//               parentheses when there is one
//   %PHYS% %SENS% %INT% %INTU% %AEST% %AWAR% %SPIRIT%
//               each cycle's percentage and how many days apart the two are
//               in it: "91% (1 of 23 days apart)"
// An empty list or set is "None".
#include "reports/urules.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// dd.mm.yyyy
std::string DateText(const TCalendarDate &Date);
// "Mon" .. "Sun"
const char *WeekdayName(const TCalendarDate &Date);

// Utf8 with & < > " ' as entities and every character beyond ASCII as a
// numeric character reference; a byte sequence that is not UTF-8 and a
// control character other than tab, line feed and carriage return become
// U+FFFD.
std::string HtmlEscape(std::string_view Utf8);

// The legend names of the cycles Indexes, joined by Separator.
std::string CycleNames(const std::vector<int32_t> &Indexes, std::string_view Separator);
// The legend names of the cycles in Set joined by ", ", "None" for none.
std::string CycleSetNames(const TCycleSet &Set);

// "Mon 25.02.2002: Sensitivity"; "(double)", "(triple)" ... after two or more
// cycles. Plain text, not escaped.
std::string CriticalDayLine(const TRatedDay &Day);

// Replaces every %NAME% of Template that Values holds by its value, in one
// pass, so nothing in a value is ever taken for a placeholder; all other
// text, percent signs included, stays as it is.
std::string FillTemplate(std::string_view Template,
                         const std::map<std::string, std::string> &Values);

// The placeholders of the 30-day report and their (escaped) values.
std::map<std::string, std::string> ReportValues(const TCalendarDate &Born,
                                                const TCalendarDate &First,
                                                const std::vector<TRatedDay> &Days,
                                                const TCycleSet &Reported);
// The 30-day report page from its template.
std::string ReportPage(std::string_view Template, const TCalendarDate &Born,
                       const TCalendarDate &First, const std::vector<TRatedDay> &Days,
                       const TCycleSet &Reported);

// The placeholders of the compatibility report and their (escaped) values;
// PartnerName (UTF-8) may be empty.
std::map<std::string, std::string> CompatibilityValues(const TCalendarDate &Born,
                                                       const TCalendarDate &Partner,
                                                       std::string_view PartnerName,
                                                       const TCompatibility &Result);
// The compatibility report page from its template.
std::string CompatibilityPage(std::string_view Template, const TCalendarDate &Born,
                              const TCalendarDate &Partner, std::string_view PartnerName,
                              const TCompatibility &Result);

// The number of days the 30-day report covers.
constexpr int32_t ReportDays = 30;
// Entry names of the two templates in the "BIOREPORT" archive.
inline constexpr const char *ReportTemplateEntry = "report\\report.html";
inline constexpr const char *CompatibilityTemplateEntry = "report\\report2.html";
