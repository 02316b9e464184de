// The iCalendar file of the critical days, read back with libical: one
// all-day VEVENT per critical day with the right dates and summary.
#include "reports/uicalendar.h"
#include "reports/ureportpage.h"

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Lets a smart pointer release the parsed calendar, which the caller of libical's parser owns.
// Freeing the calendar frees its events too.
struct TComponentFree {
  void operator()(icalcomponent *C) const { icalcomponent_free(C); }
};
using TComponent = std::unique_ptr<icalcomponent, TComponentFree>;

// One event's values, with the texts copied into strings so that they stay valid after the
// calendar is freed.
struct TEvent {
  TCalendarDate Start, End;
  bool StartIsDate, EndIsDate;
  std::string Summary, Uid, Transp;
  icaltimetype Stamp;
};

// Collects the events in the order they stand in the calendar. The first and next calls share a
// cursor kept inside the calendar, so the loop must not start another walk over the same
// calendar's components.
std::vector<TEvent> Events(icalcomponent *Calendar) {
  std::vector<TEvent> events;
  for (icalcomponent *e = icalcomponent_get_first_component(Calendar, ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(Calendar, ICAL_VEVENT_COMPONENT)) {
    const icaltimetype s = icalcomponent_get_dtstart(e), t = icalcomponent_get_dtend(e);
    icalproperty *transp = icalcomponent_get_first_property(e, ICAL_TRANSP_PROPERTY);
    // A missing text becomes an empty string, as a std::string must not be built from a null
    // pointer. The test then fails on a comparison and does not crash.
    events.push_back({{s.year, s.month, s.day},
                      {t.year, t.month, t.day},
                      s.is_date != 0,
                      t.is_date != 0,
                      icalcomponent_get_summary(e) ? icalcomponent_get_summary(e) : "",
                      icalcomponent_get_uid(e) ? icalcomponent_get_uid(e) : "",
                      transp ? icalproperty_get_value_as_string(transp) : "",
                      icalcomponent_get_dtstamp(e)});
  }
  return events;
}

TEST(CriticalDaysCalendar, OneAllDayEventPerCriticalDay) {
  const TCalendarDate born{1969, 1, 13}, first{2002, 3, 4};
  const auto days = RateDays(born, first, CalendarExportDays, DefaultVisibleCycles);
  const std::time_t stamp = 1014854400; // 28.02.2002 00:00 UTC
  const std::string text = CriticalDaysCalendar(born, days, stamp);

  // Lines end in CR LF, as RFC 5545 wants.
  EXPECT_EQ(text.substr(0, 17), "BEGIN:VCALENDAR\r\n");
  TComponent calendar(icalparser_parse_string(text.c_str()));
  // The parser gives null when it finds no component, and everything below needs one.
  ASSERT_TRUE(calendar);
  EXPECT_EQ(icalcomponent_isa(calendar.get()), ICAL_VCALENDAR_COMPONENT);
  // libical keeps going after a bad line and records it as an error property, so a calendar that
  // parses may still hold errors. The count must be 0.
  EXPECT_EQ(icalcomponent_count_errors(calendar.get()), 0);
  EXPECT_STREQ(icalproperty_get_version(
                   icalcomponent_get_first_property(calendar.get(), ICAL_VERSION_PROPERTY)),
               "2.0");
  EXPECT_NE(icalcomponent_get_first_property(calendar.get(), ICAL_PRODID_PROPERTY), nullptr);

  std::vector<TRatedDay> critical;
  // The expected events are worked out from the same rated days, in date order, so the two lists
  // can be compared index by index.
  for (const TRatedDay &d : days)
    if (d.Rating == TDayRating::Critical) critical.push_back(d);
  ASSERT_GT(critical.size(), 60u); // about one day in four
  const std::vector<TEvent> events = Events(calendar.get());
  ASSERT_EQ(events.size(), critical.size());
  std::set<std::string> uids;
  for (size_t i = 0; i < events.size(); ++i) {
    const TEvent &e = events[i];
    EXPECT_EQ(e.Start, critical[i].Date) << i;
    // The end date of an all-day event is exclusive, so a one-day event ends on the day after.
    EXPECT_EQ(e.End, AddDays(critical[i].Date, 1)) << i;
    EXPECT_TRUE(e.StartIsDate && e.EndIsDate) << i;
    EXPECT_EQ(e.Summary, "Critical day: " + CycleNames(critical[i].Critical, ", ")) << i;
    EXPECT_EQ(e.Transp, "TRANSPARENT") << i;
    EXPECT_TRUE(icaltime_is_utc(e.Stamp)) << i;
    EXPECT_EQ(icaltime_as_timet(e.Stamp), stamp) << i;
    uids.insert(e.Uid);
  }
  // The set drops duplicates, so the sizes agree only if no two events share an identifier.
  EXPECT_EQ(uids.size(), events.size());

  // The hand-worked days among them.
  EXPECT_EQ(events[0].Start, (TCalendarDate{2002, 3, 10}));
  EXPECT_EQ(events[0].Summary, "Critical day: Physical");
  EXPECT_EQ(events[1].Start, (TCalendarDate{2002, 3, 11}));
  EXPECT_EQ(events[1].Summary, "Critical day: Physical, Sensitivity");
  EXPECT_EQ(events[1].Uid, "critical-20020311-born-19690113@cyclara");
  // The rated days end on 03.03.2003, so the flag must stay false. The text check inside the loop
  // would matter only if the day were in range.
  bool triple = false;
  for (const TEvent &e : events)
    if (e.Start == TCalendarDate{2003, 12, 15}) {
      triple = true;
      EXPECT_EQ(e.Summary, "Critical day: Physical, Sensitivity, Intellectual");
    }
  EXPECT_FALSE(triple) << "15.12.2003 lies beyond the 365 days from 04.03.2002";
  EXPECT_LE(DaysBetween(first, events.back().Start), CalendarExportDays - 1);
}

TEST(CriticalDaysCalendar, AcrossAYearEndAndWithoutCriticalDays) {
  // Born 13.02.2000, Physical only, 30.12.2000 to 01.01.2001: ages 321 to 323,
  // r 22, 0, 1: the event of 31.12.2000 ends on 01.01.2001.
  TCycleSet physical{};
  physical[0] = true;
  const TCalendarDate born{2000, 2, 13};
  const auto days = RateDays(born, {2000, 12, 30}, 3, physical);
  // Age 322 is 14 times 23, so the cycle starts anew on 31.12.2000 and gives the one event.
  TComponent calendar(icalparser_parse_string(CriticalDaysCalendar(born, days, 0).c_str()));
  ASSERT_TRUE(calendar);
  auto events = Events(calendar.get());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Start, (TCalendarDate{2000, 12, 31}));
  EXPECT_EQ(events[0].End, (TCalendarDate{2001, 1, 1}));

  // No critical day: a calendar without events, still a valid one.
  const auto quiet = RateDays(born, {2000, 2, 26}, 10, physical); // 26.02 to 06.03: all bad
  TComponent empty(icalparser_parse_string(CriticalDaysCalendar(born, quiet, 0).c_str()));
  ASSERT_TRUE(empty);
  EXPECT_EQ(icalcomponent_isa(empty.get()), ICAL_VCALENDAR_COMPONENT);
  EXPECT_TRUE(Events(empty.get()).empty());
}

} // namespace
