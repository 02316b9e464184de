// cyclara-chart table, run as a process: its output and exit status.
#include "tests/common/run_process.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs cyclara-chart with the words of Args.
TProcessResult RunChart(const std::string &args) {
  return RunProcess({CYCLARA_BIN_DIR "/cyclara-chart", Words(args), {}, {}});
}

std::vector<std::string> Lines(const std::string &s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);)
    out.push_back(l);
  return out;
}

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

  // Across the end of 2000 (a leap year) the day axis repeats the shared
  // number's date: 31.12.2000 and 01.01.2001 have one number.
  const TProcessResult ye = RunChart("table --born 01.01.1990 --start 01.01.2001 --period 4");
  ASSERT_EQ(ye.Status, 0);
  lines = Lines(ye.Out);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1].substr(0, 12), "0,30.12.2000");
  EXPECT_EQ(lines[2].substr(0, 12), "1,01.01.2001");
  EXPECT_EQ(lines[3].substr(0, 12), "2,02.01.2001");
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
