// cyclara-chart report and compat: the rules of the reports as CSV, and the
// filled report pages and the calendar of critical days as files, the same
// bytes the program's windows show and export.
#include "tools/chart_report.h"

#include "pack/umultistream.h"
#include "platform/uresources.h"
#include "reports/uicalendar.h"
#include "reports/ureportpage.h"
#include "tools/chart_args.h"
#include "tools/chart_output.h"

#include <cstdio>
#include <ctime>

namespace {

// The last day a report may reach.
constexpr TCalendarDate LastDate{9999, 12, 31};

// A file option's name; raises when it was given empty.
std::string FileOption(std::map<std::string, std::string> &Opt, const std::string &Name) {
  // Indexing the map adds a missing name with an empty value, so callers test count first to tell
  // an absent option from an empty one.
  if (Opt[Name].empty()) throw UsageError(Name + ": no file name");
  return Opt[Name];
}

void Print(const std::string &Text) {
  // Written by length, so percent signs and zero bytes in the text have no special meaning.
  std::fwrite(Text.data(), 1, Text.size(), stdout);
}

} // namespace

// Unpacks the resource into a local archive on each call and returns a copy of the first entry
// whose name matches exactly. The copy matters, since the archive and its streams end with this
// function.
std::string ReportTemplateText(const std::string &Entry) {
  const std::unique_ptr<TStream> resource = OpenRawResource("BIOREPORT");
  if (!resource) throw std::runtime_error("the report templates (resource BIOREPORT) are missing");
  TMultiStream archive;
  archive.LoadFromStream(*resource);
  for (int i = 0; i < archive.Count(); ++i)
    if (archive.GetName(i) == Entry) {
      TFastMemoryStream &s = archive.GetStream(i);
      return std::string(reinterpret_cast<const char *>(s.Memory()), static_cast<size_t>(s.Size()));
    }
  throw std::runtime_error("the report templates hold no " + Entry);
}

// Options are checked and the days rated once; the page, the calendar and the CSV all draw on that
// one list. The CSV is printed last, so a file that cannot be written leaves standard output
// empty.
int Report(const std::vector<std::string> &Args) {
  auto opt = ParseOptions(Args, {"--born", "--start", "--cycles", "--days", "--output", "--ics"});
  for (const char *required : {"--born", "--start"})
    if (!opt.count(required)) throw UsageError(std::string("missing option ") + required);
  const TCalendarDate born = ParseDate(opt["--born"], "--born");
  const TCalendarDate start = ParseDate(opt["--start"], "--start");
  // An absent --cycles takes the default set, while one given with an empty value selects no cycle
  // at all.
  const TCycleSet cycles =
      opt.count("--cycles") ? ParseCycles(opt["--cycles"]) : DefaultVisibleCycles;
  const int32_t days =
      opt.count("--days") ? ParseInt(opt["--days"], "--days", 1, 3660) : ReportDays;
  // The start date counts as the first day, hence days - 1. From 31.12.9999 one day passes (0 < 0
  // is false) and two days fail (0 < 1).
  if (DaysBetween(start, LastDate) < days - 1)
    throw UsageError("--days: the report would end after 31.12.9999");

  std::vector<TOutputFile> files;
  const std::vector<TRatedDay> rated = RateDays(born, start, days, cycles);
  if (opt.count("--output")) {
    const std::string file = FileOption(opt, "--output");
    // The page's headings speak of thirty days.
    if (days != ReportDays)
      throw UsageError("--output: the report page covers 30 days (leave out --days)");
    files.push_back(
        {file, ReportPage(ReportTemplateText(ReportTemplateEntry), born, start, rated, cycles)});
  }
  if (opt.count("--ics"))
    files.push_back(
        {FileOption(opt, "--ics"), CriticalDaysCalendar(born, rated, std::time(nullptr))});
  // Page and calendar go in one call, so neither is renamed into place until both are completely
  // written. With neither option given the list is empty and nothing is written.
  WriteOutputFiles(files);

  // Critical cycles are joined with a plus sign, because a comma would split the last column.
  std::string out = "date,rating,cycles\n";
  for (const TRatedDay &d : rated)
    out += DateText(d.Date) + "," + RatingName(d.Rating) + "," + CycleNames(d.Critical, "+") + "\n";
  Print(out);
  return 0;
}

// Computes the result once for both the optional page and the CSV. As in Report, the file is
// written before anything is printed, so a failed write throws with no output.
int Compat(const std::vector<std::string> &Args) {
  auto opt = ParseOptions(Args, {"--born", "--partner", "--output"});
  for (const char *required : {"--born", "--partner"})
    if (!opt.count(required)) throw UsageError(std::string("missing option ") + required);
  const TCalendarDate born = ParseDate(opt["--born"], "--born");
  const TCalendarDate partner = ParseDate(opt["--partner"], "--partner");
  const TCompatibility result = Compatibility(born, partner);

  if (opt.count("--output"))
    WriteOutputFiles({{FileOption(opt, "--output"),
                       CompatibilityPage(ReportTemplateText(CompatibilityTemplateEntry), born,
                                         partner, "", result)}});

  std::string out = "cycle,days,percent\n";
  for (int32_t i = 0; i < CycleCount; ++i)
    out += std::string(Cycles[i].Name) + "," + std::to_string(result.Cycles[i].Days) + "," +
           std::to_string(result.Cycles[i].Percent) + "\n";
  // The overall figure has no day count; the empty middle field keeps its percentage in the third
  // column.
  out += "Overall,," + std::to_string(result.Overall) + "\n";
  Print(out);
  return 0;
}
