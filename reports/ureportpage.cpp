/*
 * Turns rated days and compatibility results into report pages. ReportValues and
 * CompatibilityValues build a map from placeholder names to HTML, and FillTemplate puts those
 * values into the template without escaping them, so escaping has to be finished before the map is
 * returned. DateText, CycleNames and CriticalDayLine return plain text, which the calendar export
 * uses as well; HtmlEscape is applied where that text enters a page value. Markup such as line
 * breaks and dashes is added after escaping.
 */
#include "reports/ureportpage.h"

#include <cstdio>

namespace {

// The placeholders of the seven cycle rows of the compatibility report, in
// cycle order.
constexpr const char *CompatibilityNames[CycleCount] = {"PHYS", "SENS", "INT",   "INTU",
                                                        "AEST", "AWAR", "SPIRIT"};

// The word for N cycles critical on one day (N >= 2).
const char *MultipleWord(size_t N) {
  // Starts at two cycles, so N - 2 is the index: 2 gives "double" and 7 gives "septuple". An N
  // outside 2 to 7 has no entry, which is why CriticalDayLine checks the size first.
  static const char *const Words[] = {"double",    "triple",   "quadruple",
                                      "quintuple", "sextuple", "septuple"};
  return Words[N - 2];
}

void AppendReference(std::string &Out, uint32_t CodePoint) {
  Out += "&#" + std::to_string(CodePoint) + ";";
}

// The dates of Days rated Rating, runs of consecutive days as one range.
std::string DayRanges(const std::vector<TRatedDay> &Days, TDayRating Rating) {
  std::string out;
  for (size_t i = 0; i < Days.size(); ++i) {
    if (Days[i].Rating != Rating) continue;
    // Extends the run while the next entry has the same rating and is dated exactly one day later,
    // so a gap in the dates ends a range even between equal ratings. Days must be in ascending
    // date order for neighbours to merge.
    size_t last = i;
    while (last + 1 < Days.size() && Days[last + 1].Rating == Rating &&
           DaysBetween(Days[last].Date, Days[last + 1].Date) == 1)
      ++last;
    if (!out.empty()) out += ", ";
    out += HtmlEscape(DateText(Days[i].Date));
    // The dash entity is added outside HtmlEscape, which would turn its ampersand into "&amp;" and
    // show the entity as text.
    if (last > i) out += " &ndash; " + HtmlEscape(DateText(Days[last].Date));
    i = last;
  }
  return out.empty() ? "None" : out;
}

} // namespace

std::string DateText(const TCalendarDate &Date) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", Date.Day, Date.Month, Date.Year);
  return buf;
}

const char *WeekdayName(const TCalendarDate &Date) {
  // Serial day 0, 30 December 1899, was a Saturday.
  static const char *const Names[] = {"Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri"};
  // The remainder takes the sign of the serial, so days before serial 0 need 7 added: serial -1
  // gives -1, then 6, which is "Fri".
  const int64_t d = DateToSerial(Date) % 7;
  return Names[d < 0 ? d + 7 : d];
}

std::string HtmlEscape(std::string_view Utf8) {
  std::string out;
  out.reserve(Utf8.size());
  constexpr uint32_t Replacement = 0xFFFD;
  for (size_t i = 0; i < Utf8.size();) {
    const auto c = static_cast<unsigned char>(Utf8[i]);
    if (c < 0x80) {
      ++i;
      switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\t':
      case '\n':
      case '\r':
        out += static_cast<char>(c);
        break;
      default:
        if (c < 0x20 || c == 0x7F)
          AppendReference(out, Replacement);
        else
          out += static_cast<char>(c);
      }
      continue;
    }
    // A UTF-8 sequence: its length from the first byte, then continuation
    // bytes; overlong forms, surrogates and values beyond U+10FFFF are not
    // UTF-8.
    size_t length = 0;
    // cp collects the payload bits and min is the smallest value that needs a sequence of this
    // length. The bytes C3 A9 start with cp = 3 and end with 3 * 64 + 41 = 233, written as
    // "&#233;".
    uint32_t cp = 0, min = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards would exceed U+10FFFF. Those bytes
    // and stray continuation bytes leave length at 0 and become one replacement character each.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      cp = c & 0x1F;
      min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      cp = c & 0x0F;
      min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      cp = c & 0x07;
      min = 0x10000;
    }
    // Counts the bytes accepted so far, the first included. On a break it stops before the
    // offending byte, which is then read afresh: E2 82 41 gives one replacement for the first two
    // bytes, and the "A" survives.
    size_t used = 1;
    bool ok = length > 0;
    for (; ok && used < length; ++used) {
      if (i + used >= Utf8.size()) {
        ok = false;
        break;
      }
      const auto next = static_cast<unsigned char>(Utf8[i + used]);
      if ((next & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    // A sequence rejected here had all its continuation bytes, so used equals length and the whole
    // sequence yields a single replacement.
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    // HTML parsers read numeric references from 128 to 159 as Windows-1252 characters, so passing
    // these through would display something other than the control character.
    if (ok && cp >= 0x80 && cp < 0xA0) cp = Replacement; // C1 controls
    AppendReference(out, ok ? cp : Replacement);
    i += ok ? length : std::max<size_t>(used, 1);
  }
  return out;
}

std::string CycleNames(const std::vector<int32_t> &Indexes, std::string_view Separator) {
  std::string out;
  for (int32_t i : Indexes) {
    // An empty out marks the first name, so no separator leads the list. Each index must be a
    // valid row of Cycles.
    if (!out.empty()) out += Separator;
    out += Cycles[i].Name;
  }
  return out;
}

std::string CycleSetNames(const TCycleSet &Set) {
  std::vector<int32_t> indexes;
  for (int32_t i = 0; i < CycleCount; ++i)
    if (Set[i]) indexes.push_back(i);
  return indexes.empty() ? "None" : CycleNames(indexes, ", ");
}

std::string CriticalDayLine(const TRatedDay &Day) {
  std::string line = std::string(WeekdayName(Day.Date)) + " " + DateText(Day.Date) + ": " +
                     CycleNames(Day.Critical, ", ");
  if (Day.Critical.size() >= 2) line += std::string(" (") + MultipleWord(Day.Critical.size()) + ")";
  return line;
}

std::string FillTemplate(std::string_view Template,
                         const std::map<std::string, std::string> &Values) {
  std::string out;
  out.reserve(Template.size());
  size_t i = 0;
  while (i < Template.size()) {
    const size_t open = Template.find('%', i);
    if (open == std::string_view::npos) break;
    out.append(Template.substr(i, open - i));
    // The closing sign is only looked at, not consumed, until the name is found. In "100% of
    // %DATE%" the first pair encloses " of ", which is no name, so one percent sign is copied and
    // the search resumes at the space; the second sign can then open %DATE%.
    const size_t close = Template.find('%', open + 1);
    if (close != std::string_view::npos) {
      const auto found = Values.find(std::string(Template.substr(open + 1, close - open - 1)));
      if (found != Values.end()) {
        out += found->second;
        i = close + 1;
        continue;
      }
    }
    // Not a placeholder: the percent sign stays, and the search goes on
    // after it (the next one may open a placeholder).
    out += '%';
    i = open + 1;
  }
  // Copies the text after the last percent sign, or the whole template when it has none.
  if (i < Template.size()) out.append(Template.substr(i));
  return out;
}

std::map<std::string, std::string> ReportValues(const TCalendarDate &Born,
                                                const TCalendarDate &First,
                                                const std::vector<TRatedDay> &Days,
                                                const TCycleSet &Reported) {
  std::string critical;
  for (const TRatedDay &d : Days) {
    if (d.Rating != TDayRating::Critical) continue;
    // The break goes between lines that are already escaped, so it reaches the page as markup.
    if (!critical.empty()) critical += "<br>\n";
    critical += HtmlEscape(CriticalDayLine(d));
  }
  return {
      {"BORN", HtmlEscape(DateText(Born))},
      {"DATE", HtmlEscape(DateText(First))},
      {"CYCLES", HtmlEscape(CycleSetNames(Reported))},
      {"CRITICAL", critical.empty() ? "None" : critical},
      {"GOOD", DayRanges(Days, TDayRating::Good)},
      {"BAD", DayRanges(Days, TDayRating::Bad)},
  };
}

std::string ReportPage(std::string_view Template, const TCalendarDate &Born,
                       const TCalendarDate &First, const std::vector<TRatedDay> &Days,
                       const TCycleSet &Reported) {
  return FillTemplate(Template, ReportValues(Born, First, Days, Reported));
}

std::map<std::string, std::string> CompatibilityValues(const TCalendarDate &Born,
                                                       const TCalendarDate &Partner,
                                                       std::string_view PartnerName,
                                                       const TCompatibility &Result) {
  std::string partner = DateText(Partner);
  // The name is joined on before the escaping below, so markup characters in it appear as text.
  if (!PartnerName.empty()) partner += " (" + std::string(PartnerName) + ")";
  std::map<std::string, std::string> values = {
      {"BORN0", HtmlEscape(DateText(Born))},
      {"BORN1", HtmlEscape(partner)},
  };
  for (int32_t i = 0; i < CycleCount; ++i) {
    const TCycleCompatibility &c = Result.Cycles[i];
    // The placeholder names, Result.Cycles and Cycles share one index, so all three must keep the
    // same cycle order. A period of 28 with 7 days apart reads "50% (7 of 28 days apart)".
    values[CompatibilityNames[i]] =
        HtmlEscape(std::to_string(c.Percent) + "% (" + std::to_string(c.Days) + " of " +
                   std::to_string(Cycles[i].Period) + " days apart)");
  }
  return values;
}

std::string CompatibilityPage(std::string_view Template, const TCalendarDate &Born,
                              const TCalendarDate &Partner, std::string_view PartnerName,
                              const TCompatibility &Result) {
  return FillTemplate(Template, CompatibilityValues(Born, Partner, PartnerName, Result));
}
