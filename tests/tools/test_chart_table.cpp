// cyclara-chart table, run as a process: its output and exit status.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Result {
  int status;
  std::string out, err;
};

Result RunChart(const std::string &args) {
  // Each run gets its own file: ctest runs the cases of this file in parallel.
  std::string errFile = ::testing::TempDir() + "cyclara-chart-err-XXXXXX";
  close(mkstemp(errFile.data()));
  const std::string cmd = std::string(CYCLARA_BIN_DIR) + "/cyclara-chart " + args + " 2>" + errFile;
  Result r;
  FILE *p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
    r.out.append(buf.data(), n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  if (FILE *e = fopen(errFile.c_str(), "r")) {
    while ((n = fread(buf.data(), 1, buf.size(), e)) > 0)
      r.err.append(buf.data(), n);
    fclose(e);
  }
  unlink(errFile.c_str());
  return r;
}

std::vector<std::string> Lines(const std::string &s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);)
    out.push_back(l);
  return out;
}

TEST(ChartTable, PrintsHeaderAndOneRowPerDayOfTheWindow) {
  const Result r = RunChart("table --born 13.01.1969 --start 04.03.2002");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(
      lines[0],
      "day,date,Physical,Sensitivity,Intellectual,Intuitional,Aesthetic,Self-awareness,Spiritual");
  EXPECT_EQ(lines[1].substr(0, 45), "0,17.02.2002,-3.984011,-9.749279,9.450008,6.1");
  EXPECT_EQ(lines[2].substr(0, 26), "1,18.02.2002,-6.310879,-10");
  EXPECT_EQ(lines[31].substr(0, 13), "30,19.03.2002");
}

TEST(ChartTable, OddPeriodAndYearEndLabels) {
  const Result odd = RunChart("table --born 13.01.1969 --start 04.03.2002 --period 25");
  ASSERT_EQ(odd.status, 0);
  auto lines = Lines(odd.out);
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[1].substr(0, 12), "0,19.02.2002");

  // Across the end of 2000 (a leap year) the day axis repeats the shared
  // number's date: 31.12.2000 and 01.01.2001 have one number.
  const Result ye = RunChart("table --born 01.01.1990 --start 01.01.2001 --period 4");
  ASSERT_EQ(ye.status, 0);
  lines = Lines(ye.out);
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
    const Result r = RunChart(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    const auto errLines = Lines(r.err);
    EXPECT_EQ(errLines.size(), 1u) << args << ": " << r.err;
  }
}

TEST(ChartTable, HelpPrintsUsage) {
  const Result r = RunChart("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("usage: cyclara-chart table"), std::string::npos);
}

} // namespace
