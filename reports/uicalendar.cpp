/*
 * Turns rated days into iCalendar text by building a libical component tree and serialising it
 * once at the end. CriticalDaysCalendar owns the tree through TComponent, so an exception on the
 * way frees it. Properties go in through Add, which turns a null from libical into that exception.
 * The wording of events comes from the report page helpers, so the calendar and the page describe
 * a day alike.
 */
#include "reports/uicalendar.h"

#include "reports/ureportpage.h"

#include <libical/ical.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

struct TComponentFree {
  void operator()(icalcomponent *C) const { icalcomponent_free(C); }
};
using TComponent = std::unique_ptr<icalcomponent, TComponentFree>;

// The null date is already marked as a date without a time, so setting year, month and day keeps
// DTSTART and DTEND all-day values.
icaltimetype DateValue(const TCalendarDate &Date) {
  icaltimetype t = icaltime_null_date();
  t.year = Date.Year;
  t.month = Date.Month;
  t.day = Date.Day;
  return t;
}

// yyyymmdd
std::string CompactDate(const TCalendarDate &Date) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", Date.Year, Date.Month, Date.Day);
  return buf;
}

// Adds P to C, or raises when libical could not make it.
void Add(icalcomponent *C, icalproperty *P) {
  if (!P) throw std::runtime_error(std::string("iCalendar: ") + icalerror_strerror(icalerrno));
  icalcomponent_add_property(C, P);
}

} // namespace

std::string CriticalDaySummary(const TRatedDay &Day) {
  return "Critical day: " + CycleNames(Day.Critical, ", ");
}

std::string CriticalDaysCalendar(const TCalendarDate &Born, const std::vector<TRatedDay> &Days,
                                 std::time_t Stamp) {
  TComponent calendar(icalcomponent_new_vcalendar());
  if (!calendar) throw std::runtime_error("iCalendar: no memory for the calendar");
  Add(calendar.get(), icalproperty_new_version("2.0"));
  Add(calendar.get(), icalproperty_new_prodid("-//Tarnwell//Cyclara//EN"));
  Add(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
  const icaltimetype stamp =
      icaltime_from_timet_with_zone(Stamp, 0, icaltimezone_get_utc_timezone());

  for (const TRatedDay &day : Days) {
    if (day.Rating != TDayRating::Critical) continue;
    icalcomponent *event = icalcomponent_new_vevent();
    if (!event) throw std::runtime_error("iCalendar: no memory for an event");
    // Attached while still empty, so that a throw from a later Add frees the event together with
    // the calendar.
    icalcomponent_add_component(calendar.get(), event); // owned by the calendar from here
    // 11 March 2002 for a birth on 1 February 1970 gives
    // "critical-20020311-born-19700201@cyclara".
    const std::string uid =
        "critical-" + CompactDate(day.Date) + "-born-" + CompactDate(Born) + "@cyclara";
    Add(event, icalproperty_new_uid(uid.c_str()));
    Add(event, icalproperty_new_dtstamp(stamp));
    Add(event, icalproperty_new_dtstart(DateValue(day.Date)));
    // DTEND is exclusive, so the following date makes the event last exactly one day.
    Add(event, icalproperty_new_dtend(DateValue(AddDays(day.Date, 1))));
    Add(event, icalproperty_new_summary(CriticalDaySummary(day).c_str()));
    const std::string description = CriticalDayLine(day) + "; born on " + DateText(Born);
    Add(event, icalproperty_new_description(description.c_str()));
    Add(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
  }

  // The _r form hands over a buffer that the caller must free, hence the copy into out first.
  char *text = icalcomponent_as_ical_string_r(calendar.get());
  if (!text) throw std::runtime_error(std::string("iCalendar: ") + icalerror_strerror(icalerrno));
  std::string out(text);
  icalmemory_free_buffer(text);
  return out;
}
