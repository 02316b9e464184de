// cyclara-chart: the biorhythm engine from a terminal.
//   table  prints the chart's samples as CSV.
//   render draws the main window's chart into an image file (chart_render.cpp).
//   report rates the days from a start date; compat compares two birth dates
//          (chart_report.cpp).
#include "bio/ubdrawer.h"
#include "bio/uchartrequest.h"
#include "reports/ureportpage.h"
#include "tools/chart_args.h"
#include "tools/chart_report.h"

#include "cyclara_config.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The defaults and ranges quoted here are literals of their own. For the table command, the 30 and
// the 1 to 366 stand again in Table, so a change to one has to be made in both places.
const char *Usage =
    "usage: cyclara-chart table --born DD.MM.YYYY --start DD.MM.YYYY [--period N]\n"
    "       cyclara-chart render --born DD.MM.YYYY --start DD.MM.YYYY [--period N]\n"
    "                            [--cycles LIST] [--bw] [--size WxH] --output FILE\n"
    "       cyclara-chart report --born DD.MM.YYYY --start DD.MM.YYYY [--cycles LIST]\n"
    "                            [--days N] [--output FILE.html] [--ics FILE.ics]\n"
    "       cyclara-chart compat --born DD.MM.YYYY --partner DD.MM.YYYY\n"
    "                            [--output FILE.html]\n"
    "       cyclara-chart --help | -h | --version\n"
    "\n"
    "  table   print the samples of the seven cycles as CSV, one row per day of the\n"
    "          window: the start date moved back by half the period, N + 1 rows.\n"
    "          --period is 1 to 366 days (default 30).\n"
    "  render  draw the chart of the main window for these dates into FILE (PNG, BMP,\n"
    "          JPG, SVG or PDF by its extension), the start date highlighted in the\n"
    "          middle.\n"
    "          --cycles: visible cycle indexes 0..6, comma-separated (default 0,1,2;\n"
    "          0 Physical, 1 Sensitivity, 2 Intellectual, 3 Intuitional, 4 Aesthetic,\n"
    "          5 Self-awareness, 6 Spiritual); --bw: black-and-white; --size: pixels\n"
    "          (default 640x384, the chart of the main window at its default size).\n"
    "  report  rate N days from the start date (default 30, 1 to 3660) as CSV:\n"
    "          date,rating,cycles with the rating critical, good, bad or mixed and,\n"
    "          on critical days, the critical cycles joined by '+'. --cycles: the\n"
    "          reported cycles as for render (default 0,1,2); --output: the filled\n"
    "          30-day report page; --ics: the critical days as an iCalendar file.\n"
    "  compat  the compatibility of two birth dates as CSV: cycle,days,percent for\n"
    "          the seven cycles (days: how far apart the two are in the cycle),\n"
    "          then Overall; --output: the filled compatibility report page.\n"
    "\n"
    "  --help, -h  print this help; --version  print the version\n"
    "\n"
    "Files are written whole or not at all. Exit status: 0 on success, 1 on failure\n"
    "(a file that cannot be written), 2 for wrong usage.\n";

// Builds the whole CSV in one string and prints it at the end, so a missing option or a bad date,
// thrown on the way, leaves standard output empty. The exceptions are left for main to turn into
// an exit status.
int Table(const std::vector<std::string> &args) {
  auto opt = ParseOptions(args, {"--born", "--start", "--period"});
  if (!opt.count("--born")) throw UsageError("missing option --born");
  if (!opt.count("--start")) throw UsageError("missing option --start");
  const TCalendarDate born = ParseDate(opt["--born"], "--born");
  const TCalendarDate start = ParseDate(opt["--start"], "--start");
  const int period = opt.count("--period") ? ParseInt(opt["--period"], "--period", 1, 366) : 30;

  const TChartRequest request = CheckedChartRequest(born, start, period);
  // From here on the window's first day counts, not the date the user gave. It is a reference into
  // request, which therefore has to live as long as the loop below uses it.
  const TCalendarDate &first = request.Start;
  // The age belongs to the first row: sample 0 of each curve is printed beside the date first + 0.
  // Counting to the --start date instead would shift the curves against their dates.
  const int32_t age = DaysBetween(born, first);

  // The curves stand in the order of Cycles, as do the names in the header row, and that alone
  // ties a column to its heading.
  std::vector<TPoints> curves(CycleCount);
  for (int c = 0; c < CycleCount; ++c) {
    int32_t cyclePeriod = 0;
    BioSample(curves[c], cyclePeriod, age, Cycles[c].Period, period);
  }

  std::string out = "day,date";
  for (const auto &c : Cycles)
    out += std::string(",") + c.Name;
  out += "\n";
  char buf[64];
  // Both ends are included: a period of 30 gives the rows 0 to 30, which is 31 of them.
  for (int i = 0; i <= period; ++i) {
    const auto [y, m, d] = AddDays(first, i);
    out += std::to_string(i) + "," + DateText({y, m, d});
    for (auto &c : curves) {
      // A value that rounds to zero is written "0.000000" whatever its sign:
      // sin(2 pi k) comes out a few 1e-15 below zero, which "%.6f" would
      // write "-0.000000".
      std::snprintf(buf, sizeof buf, ",%.6f", c.GetY(i));
      // The comma is part of the compared text because buf starts with it. For example, -0.0000004
      // is formatted as ",-0.000000" and loses its sign, while -0.000001 keeps it.
      out += std::strcmp(buf, ",-0.000000") == 0 ? ",0.000000" : buf;
    }
    out += "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

} // namespace

// tools/chart_render.cpp; creates the application object it needs from Argc and Argv.
int Render(const std::vector<std::string> &Args, int &Argc, char **Argv);

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << "cyclara-chart: missing command (try --help)\n";
    return 2;
  }
  // The bare word "help" counts only here, in the place of a command; further along only the two
  // flags are looked for.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << Usage;
    return 0;
  }
  if (args[0] == "--version") {
    std::cout << "cyclara-chart " CYCLARA_VERSION "\n";
    return 0;
  }
  // A copy, since the erase below moves the next argument into args[0].
  const std::string cmd = args[0];
  args.erase(args.begin());
  // Help wins before the command is looked at or its options are parsed, so even an unknown
  // command followed by -h prints the usage text and returns 0.
  for (const auto &a : args)
    if (a == "--help" || a == "-h") {
      std::cout << Usage;
      return 0;
    }
  try {
    if (cmd == "table") return Table(args);
    if (cmd == "render") return Render(args, argc, argv);
    if (cmd == "report") return Report(args);
    if (cmd == "compat") return Compat(args);
    // Thrown rather than returned, so that it gets the same prefix and status 2 as a wrong option.
    throw UsageError("unknown command: " + cmd);
  } catch (const UsageError &e) {
    // This handler has to stay above the general one, which would otherwise take a UsageError
    // derived from std::exception and return 1.
    std::cerr << "cyclara-chart: " << e.what() << "\n";
    return 2;
  } catch (const std::exception &e) {
    std::cerr << "cyclara-chart: " << e.what() << "\n";
    return 1;
  }
}
