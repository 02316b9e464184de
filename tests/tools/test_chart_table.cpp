// cyclara-chart table, run as a process: its output and exit status.
#include "tests/tools/chart_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ChartTable, PrintsHeaderAndOneRowPerDayOfTheWindow) {
  const TProcessResult r = RunChart("table --born 13.01.1969 --start 04.03.2002");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(
      lines[0],
      "day,date,Physical,Sensitivity,Intellectual,Intuitional,Aesthetic,Self-awareness,Spiritual");
  EXPECT_EQ(lines[1].substr(0, 45), "0,17.02.2002,-3.984011,-9.749279,9.450008,6.1");
  EXPECT_EQ(lines[2].substr(0, 26), "1,18.02.2002,-6.310879,-10");
  EXPECT_EQ(lines[31].substr(0, 13), "30,19.03.2002");
}

TEST(ChartTable, OddPeriodAndYearEndLabels) {
  const TProcessResult odd = RunChart("table --born 13.01.1969 --start 04.03.2002 --period 25");
  ASSERT_EQ(odd.Status, 0);
  auto lines = Lines(odd.Out);
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[1].substr(0, 12), "0,19.02.2002");

  // The rows are consecutive dates across both kinds of year end: after a
  // leap year (31.12.2000 and 01.01.2001 share a day number) and before one
  // (the day numbers of 31.12.2003 and 01.01.2004 are 2 apart).
  struct {
    const char *Args;
    std::vector<std::string> Days;
  } yearEnds[] = {
      {"table --born 01.01.1990 --start 01.01.2001 --period 4",
       {"0,30.12.2000", "1,31.12.2000", "2,01.01.2001", "3,02.01.2001", "4,03.01.2001"}},
      {"table --born 01.01.1990 --start 01.01.2004 --period 4",
       {"0,30.12.2003", "1,31.12.2003", "2,01.01.2004", "3,02.01.2004", "4,03.01.2004"}},
  };
  for (const auto &c : yearEnds) {
    const TProcessResult ye = RunChart(c.Args);
    ASSERT_EQ(ye.Status, 0) << c.Args;
    lines = Lines(ye.Out);
    ASSERT_EQ(lines.size(), 6u) << c.Args;
    for (size_t i = 0; i < c.Days.size(); ++i)
      EXPECT_EQ(lines[i + 1].substr(0, 12), c.Days[i]) << c.Args;
  }
}

TEST(ChartTable, TheAgeIsTheTrueDistanceInLeapYearsToo) {
  // Born 13.01.1969, a common year; the window from 31.05.2004 has the age
  // 12922 (its day numbers are 12923 apart). Physical: 12922 mod 23 = 19,
  // 10 sin(2 pi 19 / 23) = -8.878852; Sensitivity 12922 mod 28 = 14 is its
  // zero crossing going down.
  const TProcessResult r = RunChart("table --born 13.01.1969 --start 15.06.2004");
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[1].substr(0, 32), "0,31.05.2004,-8.878852,0.000000,");
}

TEST(ChartTable, AZeroIsWrittenWithoutASign) {
  // 05.02.1969 is day 23 after the birth: Physical's zero crossing going up,
  // computed as about -2.4e-15; day 0 of the birth itself gives an exact 0
  // for all seven, and so does a day one period before the birth.
  struct {
    const char *Args;
    size_t Row;
    const char *Start;
  } cases[] = {
      {"table --born 13.01.1969 --start 05.02.1969 --period 10", 6, "5,05.02.1969,0.000000,"},
      {"table --born 13.01.1969 --start 13.01.1969 --period 10", 6,
       "5,13.01.1969,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000"},
      {"table --born 13.01.1969 --start 21.12.1968 --period 10", 6, "5,21.12.1968,0.000000,"},
  };
  for (const auto &c : cases) {
    const TProcessResult r = RunChart(c.Args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = Lines(r.Out);
    ASSERT_GT(lines.size(), c.Row) << c.Args;
    EXPECT_EQ(lines[c.Row].substr(0, std::string(c.Start).size()), c.Start) << c.Args;
    EXPECT_EQ(r.Out.find("-0.000000"), std::string::npos) << c.Args;
  }
}

TEST(ChartTable, BadInputIsOneLineOnStandardErrorAndStatusTwo) {
  const char *cases[] = {
      "table --born 31.02.2001 --start 04.03.2002",
      "table --born 13.01.1969",
      "table --start 04.03.2002 --born 1.1.2000",
      "table --born 13.01.1969 --start 04.03.2002 --period 0",
      "table --born 13.01.1969 --start 04.03.2002 --period 367",
      "table --born 13.01.1969 --start 04.03.2002 --period x",
      "table --born 13.01.1969 --start 04.03.2002 --bogus 1",
      "table --born 13.01.0000 --start 04.03.2002",
      "frobnicate",
      "",
  };
  for (const char *args : cases) {
    const TProcessResult r = RunChart(args);
    EXPECT_EQ(r.Status, 2) << args;
    EXPECT_EQ(r.Out, "") << args;
    const auto errLines = Lines(r.Err);
    EXPECT_EQ(errLines.size(), 1u) << args << ": " << r.Err;
  }
}

TEST(ChartTable, HelpPrintsUsage) {
  const TProcessResult r = RunChart("--help");
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Out.find("usage: cyclara-chart table"), std::string::npos);
}

} // namespace
