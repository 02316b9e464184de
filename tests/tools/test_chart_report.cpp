// cyclara-chart report and compat, run as processes: their CSV for
// hand-worked days, the page and calendar files they write, and their
// answers to bad command lines and unwritable files.
#include "reports/ureportpage.h"
#include "tests/tools/chart_process.h"

#include <libical/ical.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads in binary mode so that the comparisons below are byte for byte. A file that cannot be
// opened gives an empty string, not an error, so a missing page shows up as a failed comparison.
std::string ReadFile(const std::string &Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Arguments are split at blanks: the test's folder has none in its name.
struct ChartReport : ::testing::Test {
  // GoogleTest builds a new fixture for each test, so a test starts with an empty folder of its
  // own, and the destructor removes it with what was written.
  QTemporaryDir Dir;
  // Forms a path without creating anything, so naming a file does not disturb a later check that
  // the folder is empty.
  std::string File(const char *Name) { return Dir.filePath(QLatin1String(Name)).toStdString(); }
  bool Empty() { return QDir(Dir.path()).isEmpty(); }
};

// Without --days the report has 30 rows. Row n is the start date plus n - 1 days, as row 0 is the
// header: lines[30] is 04.03.2002 + 29 days = 02.04.2002.
TEST_F(ChartReport, RatesThirtyDaysFromTheStartDate) {
  const TProcessResult r = RunChart("report --born 13.01.1969 --start 04.03.2002");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[0], "date,rating,cycles");
  EXPECT_EQ(lines[1], "04.03.2002,mixed,");
  // Age 12109 = 526 x 23 + 11, the first of Physical's two critical days at the half period; the
  // next row has r 12 and also meets Sensitivity's r 14.
  EXPECT_EQ(lines[7], "10.03.2002,critical,Physical");
  EXPECT_EQ(lines[8], "11.03.2002,critical,Physical+Sensitivity");
  EXPECT_EQ(lines[23], "26.03.2002,good,");
  EXPECT_EQ(lines[30], "02.04.2002,critical,Physical");
}

TEST_F(ChartReport, HandWorkedDaysWithCyclesAndDays) {
  struct {
    const char *Args;
    std::vector<std::string> Rows; // the first rows after the header
  } cases[] = {
      // Born 15.02.2000, Physical only, across 29 February.
      {"--born 15.02.2000 --start 25.02.2000 --cycles 0 --days 5",
       {"25.02.2000,good,", "26.02.2000,critical,Physical", "27.02.2000,critical,Physical",
        "28.02.2000,bad,", "29.02.2000,bad,"}},
      // Sensitivity and Self-awareness: 29.02.2000 is age 14 (r 14 of 28, 14 of 48).
      {"--born 15.02.2000 --start 29.02.2000 --cycles 1,5 --days 2",
       {"29.02.2000,critical,Sensitivity", "01.03.2000,mixed,"}},
      // A triple critical day, and the day before a birth.
      {"--born 13.01.1969 --start 15.12.2003 --days 1",
       {"15.12.2003,critical,Physical+Sensitivity+Intellectual"}},
      {"--born 13.01.1969 --start 12.01.1969 --days 1", {"12.01.1969,bad,"}},
      // No cycle reported: every day mixed.
      {"--born 13.01.1969 --start 11.03.2002 --cycles= --days 1", {"11.03.2002,mixed,"}},
  };
  for (const auto &c : cases) {
    const TProcessResult r = RunChart(std::string("report ") + c.Args);
    ASSERT_EQ(r.Status, 0) << c.Args << ": " << r.Err;
    const auto lines = Lines(r.Out);
    // Stops the test on a wrong row count, which keeps the indexing below in range and shows that
    // --days sets the number of rows.
    ASSERT_EQ(lines.size(), c.Rows.size() + 1) << c.Args;
    for (size_t i = 0; i < c.Rows.size(); ++i)
      EXPECT_EQ(lines[i + 1], c.Rows[i]) << c.Args;
  }
  // The largest count accepted: 3661 is among the refused command lines further down.
  const TProcessResult longest =
      RunChart("report --born 13.01.1969 --start 01.01.2000 --days 3660");
  ASSERT_EQ(longest.Status, 0);
  const auto lines = Lines(longest.Out);
  ASSERT_EQ(lines.size(), 3661u);
  // Ten years from 2000 hold three leap days, so 3653 days lead to 01.01.2010 and 6 more to the
  // 7th. The 11 characters compared are the date and its comma; the rating is left open.
  EXPECT_EQ(lines.back().substr(0, 11), "07.01.2010,"); // 01.01.2000 + 3659 days
}

TEST_F(ChartReport, WritesThePageAndTheCalendar) {
  const std::string page = File("report.html"), ics = File("critical.ics");
  const TProcessResult r = RunChart("report --born 13.01.1969 --start 04.03.2002 --cycles 0,1 "
                                    "--output " +
                                    page + " --ics " + ics);
  ASSERT_EQ(r.Status, 0) << r.Err;

  // The page is the template filled by the rules, as the window shows it.
  const std::string tmpl = ReadFile(CYCLARA_SOURCE_DIR "/content/report/report.html");
  // Must select the same cycles as --cycles 0,1 above, just as the 30 days below must match the
  // tool's default, or the two pages differ.
  TCycleSet cycles{};
  cycles[0] = cycles[1] = true;
  const TCalendarDate born{1969, 1, 13}, start{2002, 3, 4};
  // Both sides use the same template and rules, so a change to either moves both. What is tested
  // is that the tool passes on its dates, cycles and day count correctly.
  EXPECT_EQ(ReadFile(page),
            ReportPage(tmpl, born, start, RateDays(born, start, 30, cycles), cycles));

  // One all-day event per critical row of the CSV.
  std::vector<std::string> critical;
  // The CSV still goes to standard output when files are written. The first 10 characters of a row
  // are its date, dd.mm.yyyy.
  for (const std::string &row : Lines(r.Out))
    if (row.find(",critical,") != std::string::npos) critical.push_back(row.substr(0, 10));
  // Without this, a report with no critical day and a calendar with no event would compare equal
  // and prove nothing.
  ASSERT_FALSE(critical.empty());
  // The parsed tree belongs to the test and is released with icalcomponent_free below; the events
  // walked in the loop are parts of it and are not freed singly.
  icalcomponent *calendar = icalparser_parse_string(ReadFile(ics).c_str());
  ASSERT_TRUE(calendar);
  std::vector<std::string> events;
  for (icalcomponent *e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    const icaltimetype s = icalcomponent_get_dtstart(e);
    EXPECT_TRUE(s.is_date);
    events.push_back(DateText({s.year, s.month, s.day}));
  }
  icalcomponent_free(calendar);
  // Compares order and number as well as dates, so a doubled or misplaced event fails too.
  EXPECT_EQ(events, critical);
}

TEST_F(ChartReport, CompatibilityOfTwoBirthDates) {
  const std::string page = File("compat.html");
  const TProcessResult r =
      RunChart("compat --born 13.01.1969 --partner 14.05.1971 --output " + page);
  ASSERT_EQ(r.Status, 0) << r.Err;
  // Sensitivity: 851 mod 28 = 11, and 100 x |22 - 28| / 28 = 21.4 gives 21. Overall is the mean,
  // 393 / 7 = 56.1, and leaves the days field empty.
  EXPECT_EQ(r.Out, "cycle,days,percent\n"
                   "Physical,0,100\n"
                   "Sensitivity,11,21\n"
                   "Intellectual,26,58\n"
                   "Intuitional,15,21\n"
                   "Aesthetic,34,58\n"
                   "Self-awareness,35,46\n"
                   "Spiritual,3,89\n"
                   "Overall,,56\n");
  const std::string html = ReadFile(page);
  EXPECT_NE(html.find("<td><b>14.05.1971</b></td>"), std::string::npos);
  EXPECT_NE(html.find("<td>21% (11 of 28 days apart)</td>"), std::string::npos);

  // Equal birth dates run in step; 14 days apart Sensitivity is in antiphase.
  const TProcessResult same = RunChart("compat --born 29.02.2000 --partner 29.02.2000");
  ASSERT_EQ(same.Status, 0);
  const auto rows = Lines(same.Out);
  // The header, seven cycles and the overall row.
  ASSERT_EQ(rows.size(), 9u);
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].substr(rows[i].size() - 4), ",100") << rows[i];
  const TProcessResult anti = RunChart("compat --born 29.02.2000 --partner 15.02.2000");
  ASSERT_EQ(anti.Status, 0);
  // The partner is the older one here, yet the distance is still 14 and not -14. Index 2 is the
  // row after the header and Physical.
  EXPECT_EQ(Lines(anti.Out)[2], "Sensitivity,14,0");
}

TEST_F(ChartReport, BadInputIsOneLineExitTwoAndNoFile) {
  const std::string out = " --output " + File("x.html");
  const std::string ics = " --ics " + File("x.ics");
  // Most of these name an output file, so a file made before the check would be found. Some faults
  // lie in a combination: --days 10 is in range but refused together with --output, and three days
  // from 30.12.9999 would run past the last four-digit year.
  const std::string cases[] = {
      "report --start 04.03.2002" + out,
      "report --born 13.01.1969" + ics,
      "report --born 31.02.1969 --start 04.03.2002" + out,
      "report --born 13.01.1969 --start 4.3.2002" + out,
      "report --born 13.01.1969 --start 04.03.2002 --days 0" + ics,
      "report --born 13.01.1969 --start 04.03.2002 --days 3661" + ics,
      "report --born 13.01.1969 --start 04.03.2002 --days x" + ics,
      "report --born 13.01.1969 --start 04.03.2002 --cycles 7" + out,
      "report --born 13.01.1969 --start 04.03.2002 --cycles 0,,1" + out,
      "report --born 13.01.1969 --start 04.03.2002 --days 10" + out + ics,
      "report --born 13.01.1969 --start 04.03.2002 --output=" + ics,
      "report --born 13.01.1969 --start 04.03.2002 --ics=" + out,
      "report --born 13.01.1969 --start 30.12.9999 --days 3" + ics,
      "report --born 13.01.1969 --start 04.03.2002 --period 30" + out,
      "report --born 13.01.1969 --start 04.03.2002" + out + out,
      "compat --born 13.01.1969" + out,
      "compat --born 13.01.1969 --partner 00.01.1971" + out,
      "compat --born 13.01.1969 --partner 14.05.1971 --days 3" + out,
      "compat --born 13.01.1969 --partner 14.05.1971 --output=",
  };
  for (const std::string &args : cases) {
    const TProcessResult r = RunChart(args);
    EXPECT_EQ(r.Status, 2) << args;
    EXPECT_EQ(r.Out, "") << args;
    EXPECT_EQ(Lines(r.Err).size(), 1u) << args << ": " << r.Err;
    // Checked after each run, since the cases share one folder and a later check could not tell
    // which command left a file.
    EXPECT_TRUE(Empty()) << args;
  }
}

// The folder "missing" is never created, so the calendar cannot be written while the page can.
// Such a failure ends with status 1, unlike the 2 of a bad command line.
TEST_F(ChartReport, AFileThatCannotBeWrittenLeavesNoFileAtAll) {
  const std::string page = File("report.html"), missing = File("missing/critical.ics");
  const TProcessResult r = RunChart("report --born 13.01.1969 --start 04.03.2002 --output " + page +
                                    " --ics " + missing);
  EXPECT_EQ(r.Status, 1);
  // No rows may appear when a file fails, so the CSV must not be printed before the files are
  // known to be written.
  EXPECT_EQ(r.Out, "");
  const auto err = Lines(r.Err);
  ASSERT_EQ(err.size(), 1u) << r.Err;
  EXPECT_NE(err[0].find("cannot write " + missing), std::string::npos) << err[0];
  // The page was complete, but is not put in place without the calendar.
  EXPECT_TRUE(Empty());

  // The same rule for compat, which has a single file to write here.
  const TProcessResult c = RunChart("compat --born 13.01.1969 --partner 14.05.1971 --output " +
                                    File("missing/compat.html"));
  EXPECT_EQ(c.Status, 1);
  EXPECT_EQ(Lines(c.Err).size(), 1u) << c.Err;
  EXPECT_TRUE(Empty());
}

} // namespace
