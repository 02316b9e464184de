/*
 * Turns command-line words into checked values. ParseOptions sorts the arguments into a map from
 * option name to raw string, and a command then passes single strings to the typed parsers below.
 * No state is kept between calls, and bad input leaves by a thrown UsageError, so a returned value
 * has passed its checks.
 */
#include "tools/chart_args.h"

#include <algorithm>

std::map<std::string, std::string> ParseOptions(const std::vector<std::string> &Args,
                                                const std::vector<std::string> &Known,
                                                const std::vector<std::string> &Flags) {
  std::map<std::string, std::string> out;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string &a = Args[i];
    std::string name = a, value;
    bool inlineValue = false;
    // Only the first = splits, so a value may itself contain one: --output=a=b.png gives the value
    // a=b.png.
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    const bool isFlag = std::find(Flags.begin(), Flags.end(), name) != Flags.end();
    if (!isFlag && std::find(Known.begin(), Known.end(), name) == Known.end())
      throw UsageError("unknown argument: " + a);
    // Flags pass through this check too, so a repeated flag is refused like a repeated option.
    if (out.count(name)) throw UsageError("option given twice: " + name);
    if (isFlag) {
      if (inlineValue) throw UsageError("option " + name + " takes no value");
      out[name] = "1";
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= Args.size()) throw UsageError("option " + name + " needs a value");
      // The next argument is taken as it stands, even when it starts with a dash; moving i keeps
      // it from being read as an option.
      value = Args[++i];
    }
    out[name] = value;
  }
  return out;
}

TCalendarDate ParseDate(const std::string &Text, const std::string &Option) {
  auto bad = [&]() {
    return UsageError(Option + ": \"" + Text + "\" is not a date (expected DD.MM.YYYY)");
  };
  // The length test comes first because the fixed positions are indexed right after it.
  if (Text.size() != 10 || Text[2] != '.' || Text[5] != '.') throw bad();
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (Text[i] < '0' || Text[i] > '9') throw bad();
  // With digits proven above, stoi sees no sign or space. The order is year, month, day:
  // 05.11.1980 gives {1980, 11, 5}.
  const TCalendarDate d{std::stoi(Text.substr(6, 4)), std::stoi(Text.substr(3, 2)),
                        std::stoi(Text.substr(0, 2))};
  if (!IsValidDate(d)) throw bad();
  return d;
}

int ParseInt(const std::string &Text, const std::string &Option, int Min, int Max) {
  size_t used = 0;
  long v = 0;
  // stol would skip leading blanks, so they are refused here. Misplaced signs show up later: for
  // 3-4 it stops after one character, and used differs from the length.
  bool ok = !Text.empty() && Text.find_first_not_of("0123456789-+") == std::string::npos;
  if (ok) {
    try {
      v = std::stol(Text, &used);
    } catch (...) {
      ok = false;
    }
  }
  if (!ok || used != Text.size())
    throw UsageError(Option + ": \"" + Text + "\" is not a whole number");
  if (v < Min || v > Max)
    throw UsageError(Option + ": " + Text + " is out of range (" + std::to_string(Min) + " to " +
                     std::to_string(Max) + ")");
  return static_cast<int>(v);
}

TChartRequest CheckedChartRequest(const TCalendarDate &Born, const TCalendarDate &Start,
                                  int Period) {
  const TChartRequest request = ChartRequestFor(Born, Start, Period);
  // A valid start date is not enough, since the request's window can begin earlier than that date.
  if (!IsValidDate(request.Start))
    throw UsageError("--start: the window would begin before 01.01.0001");
  return request;
}

TCycleSet ParseCycles(const std::string &Text) {
  TCycleSet set{};
  if (Text.empty()) return set;
  size_t pos = 0;
  while (true) {
    const size_t comma = Text.find(',', pos);
    // Without a further comma the length is npos, which takes the rest of the text. A trailing
    // comma therefore leaves an empty last item, which is refused.
    const std::string item = Text.substr(pos, comma == std::string::npos ? comma : comma - pos);
    if (item.size() != 1 || item[0] < '0' || item[0] >= '0' + CycleCount)
      throw UsageError("--cycles: \"" + item + "\" is not a cycle index (0 to 6)");
    set[item[0] - '0'] = true;
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return set;
}
