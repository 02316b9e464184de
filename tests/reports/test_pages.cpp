// The filled report pages: date texts, critical-day lines, escaping, the
// one-pass filling of placeholders, the values of both reports, and the real
// templates filled without a placeholder left.
#include "reports/ureportpage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

// Reads the template from the source tree, byte for byte. A file that cannot be opened gives an
// empty string, so callers check the result before they use it.
std::string ReadTemplate(const char *Name) {
  std::ifstream in(std::string(CYCLARA_SOURCE_DIR) + "/content/report/" + Name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The placeholders left in a page.
std::vector<std::string> Placeholders(const std::string &Page) {
  std::vector<std::string> found;
  // A letter must follow the first percent sign, so "100%; 0%" in a style sheet does not count,
  // while "%BORN0%" does. The expression needs a name of its own because the iterator keeps a
  // pointer to it.
  const std::regex name("%[A-Z][A-Z0-9]*%");
  for (auto it = std::sregex_iterator(Page.begin(), Page.end(), name); it != std::sregex_iterator();
       ++it)
    found.push_back(it->str());
  return found;
}

// Day and month are padded to two digits and the year to four, as in 01.01.0001. The cases reach
// back to the first day of year 1 and include a leap day.
TEST(PageText, DatesAndWeekdays) {
  const std::tuple<TCalendarDate, const char *, const char *> cases[] = {
      {{2002, 2, 25}, "25.02.2002", "Mon"},  {{2002, 3, 11}, "11.03.2002", "Mon"},
      {{1899, 12, 30}, "30.12.1899", "Sat"}, {{1899, 12, 24}, "24.12.1899", "Sun"},
      {{1, 1, 1}, "01.01.0001", "Mon"},      {{2000, 2, 29}, "29.02.2000", "Tue"},
  };
  for (const auto &[date, text, weekday] : cases) {
    EXPECT_EQ(DateText(date), text);
    EXPECT_STREQ(WeekdayName(date), weekday) << text;
  }
}

// The word in brackets follows from how many cycles are listed: none for one, then double, triple
// and quadruple. The numbers are positions in the list of cycles, so 5 is Self-awareness. The
// lists are given by hand and need not fit the age of 12096 days, as the line prints what it is
// handed.
TEST(PageText, CriticalDayLines) {
  const std::pair<std::vector<int32_t>, const char *> cases[] = {
      {{1}, "Mon 25.02.2002: Sensitivity"},
      {{0, 1}, "Mon 25.02.2002: Physical, Sensitivity (double)"},
      {{0, 1, 2}, "Mon 25.02.2002: Physical, Sensitivity, Intellectual (triple)"},
      {{0, 3, 5, 6},
       "Mon 25.02.2002: Physical, Intuitional, Self-awareness, Spiritual (quadruple)"},
  };
  for (const auto &[critical, line] : cases)
    EXPECT_EQ(CriticalDayLine({{2002, 2, 25}, 12096, TDayRating::Critical, critical}), line);
}

TEST(PageText, EscapesMarkupAndWritesEveryNonAsciiCharacterAsAReference) {
  // Valid UTF-8 becomes the decimal code point: C3 AB is 3 * 64 + 43 = 235. What cannot be shown
  // becomes 65533, the replacement character. The overlong pair gives two of them, one for each
  // byte, but the three bytes of a surrogate give one. Tab and line feed pass unchanged. The
  // literal after \xFF is split because the hex escape would otherwise take in the "b" as a
  // further digit.
  const std::pair<const char *, const char *> cases[] = {
      {"Anna & Bo", "Anna &amp; Bo"},
      {"<script>alert(\"x\")</script>", "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"},
      {"O'Neill", "O&#39;Neill"},
      {"Zo\xC3\xAB", "Zo&#235;"},                       // ë, two bytes
      {"\xE6\x97\xA5\xE6\x9C\xAC", "&#26085;&#26412;"}, // 日本, three bytes each
      {"\xF0\x9F\x98\x80", "&#128512;"},                // an emoji, four bytes
      {"a\xFF"
       "b",
       "a&#65533;b"},                                   // not UTF-8
      {"a\xC3", "a&#65533;"},                           // cut short
      {"\xC0\xAF", "&#65533;&#65533;"},                 // overlong
      {"\xED\xA0\x80", "&#65533;"},                     // a surrogate
      {"tab\tline\nend\x01", "tab\tline\nend&#65533;"}, // controls
      {"\xC2\x85", "&#65533;"},                         // a C1 control
      {"50% %BAD%", "50% %BAD%"},                       // percent signs stay
  };
  for (const auto &[in, out] : cases)
    EXPECT_EQ(HtmlEscape(in), out) << in;
}

TEST(FillTemplate, ReplacesKnownPlaceholdersInOnePass) {
  // B's value looks like a placeholder itself, which shows whether filled-in text is searched
  // again. EMPTY is known and so vanishes, while an unknown name stays as written. A lone percent
  // sign must not swallow the text up to the next one, or "0% %A%" would lose its placeholder.
  const std::map<std::string, std::string> values = {{"A", "1"}, {"B", "%A%"}, {"EMPTY", ""}};
  const std::pair<const char *, const char *> cases[] = {
      {"%A%", "1"},
      {"x%A%y%A%z", "x1y1z"},
      {"%A%%A%", "11"},
      {"%B%", "%A%"}, // a value is never searched again
      {"%EMPTY%.", "."},
      {"%UNKNOWN% %A%", "%UNKNOWN% 1"},
      {"width: 100%; 0% %A%", "width: 100%; 0% 1"},
      {"50%", "50%"},
      {"%", "%"},
      {"", ""},
  };
  for (const auto &[in, out] : cases)
    EXPECT_EQ(FillTemplate(in, values), out) << in;
}

TEST(ReportValues, ThirtyDaysForAKnownBirthDate) {
  // 13.01.1969, from 04.03.2002 (age 12103) to 02.04.2002, the first three
  // cycles; worked by hand from the phases of each day.
  const TCalendarDate born{1969, 1, 13}, first{2002, 3, 4};
  const auto days = RateDays(born, first, ReportDays, DefaultVisibleCycles);
  const auto values = ReportValues(born, first, days, DefaultVisibleCycles);
  EXPECT_EQ(values.at("BORN"), "13.01.1969");
  EXPECT_EQ(values.at("DATE"), "04.03.2002");
  EXPECT_EQ(values.at("CYCLES"), "Physical, Sensitivity, Intellectual");
  // The break stands between the lines and not after the last. Age 12103 on the first day leads to
  // 12109 on 10.03, day 11 of the 23-day cycle; 12.03 is age 12111, exactly 367 times 33, so the
  // third cycle begins again.
  EXPECT_EQ(values.at("CRITICAL"), "Sun 10.03.2002: Physical<br>\n"
                                   "Mon 11.03.2002: Physical, Sensitivity (double)<br>\n"
                                   "Tue 12.03.2002: Intellectual<br>\n"
                                   "Fri 22.03.2002: Physical<br>\n"
                                   "Mon 25.03.2002: Sensitivity<br>\n"
                                   "Thu 28.03.2002: Intellectual<br>\n"
                                   "Fri 29.03.2002: Intellectual<br>\n"
                                   "Tue 02.04.2002: Physical");
  // On these two days all three cycles are in their first half: days 4 and 5 of 23, 1 and 2 of 28,
  // 14 and 15 of 33. Neighbouring days join into one range.
  EXPECT_EQ(values.at("GOOD"), "26.03.2002 &ndash; 27.03.2002");
  EXPECT_EQ(values.at("BAD"), "None");
  // Guards against values that the checks above do not know of.
  EXPECT_EQ(values.size(), 6u);
}

TEST(ReportValues, RunsOfDaysBecomeRangesAndEmptyListsNone) {
  // Born 15.02.2000, Physical only: 25.02 good, 26.02 and 27.02 critical,
  // 28.02 to 08.03 bad (29.02 included), 09.03 critical, 10.03 good.
  const TCalendarDate born{2000, 2, 15}, first{2000, 2, 25};
  TCycleSet physical{};
  physical[0] = true;
  // The 15 days are ages 10 to 24. Days 11 and 12 are critical, 13 to 22 bad, and 23 starts the
  // cycle again.
  const auto values = ReportValues(born, first, RateDays(born, first, 15, physical), physical);
  // Good days that do not touch stay single dates, parted by a comma, while the ten bad days
  // become one range.
  EXPECT_EQ(values.at("GOOD"), "25.02.2000, 10.03.2000");
  EXPECT_EQ(values.at("BAD"), "28.02.2000 &ndash; 08.03.2000");
  EXPECT_EQ(values.at("CRITICAL"),
            "Sat 26.02.2000: Physical<br>\nSun 27.02.2000: Physical<br>\nThu 09.03.2000: Physical");
  EXPECT_EQ(values.at("CYCLES"), "Physical");

  // With no cycle chosen, no day can be rated good, bad or critical, and each list must say so in
  // words and not be left blank.
  const auto none = ReportValues(born, first, RateDays(born, first, 15, TCycleSet{}), TCycleSet{});
  for (const char *key : {"CYCLES", "CRITICAL", "GOOD", "BAD"})
    EXPECT_EQ(none.at(key), "None") << key;
}

TEST(ReportPage, TheTemplateFilledLeavesNoPlaceholder) {
  const std::string tmpl = ReadTemplate("report.html");
  ASSERT_FALSE(tmpl.empty());
  const std::vector<std::string> expected = {"%BORN%", "%DATE%", "%CRITICAL%",
                                             "%GOOD%", "%BAD%",  "%CYCLES%"};
  // The names must be in the template to begin with. Otherwise a template without placeholders
  // would pass the check below untouched.
  for (const std::string &p : expected)
    EXPECT_NE(tmpl.find(p), std::string::npos) << p;

  const TCalendarDate born{1969, 1, 13}, first{2002, 3, 4};
  const std::string page =
      ReportPage(tmpl, born, first, RateDays(born, first, ReportDays, DefaultVisibleCycles),
                 DefaultVisibleCycles);
  EXPECT_EQ(Placeholders(page), std::vector<std::string>{});
  EXPECT_NE(page.find("<b>(13.01.1969)</b>"), std::string::npos);
  EXPECT_NE(page.find("Next 30 Day Report (04.03.2002)"), std::string::npos);
  EXPECT_NE(page.find("<td>Sun 10.03.2002: Physical<br>\nMon 11.03.2002: Physical, Sensitivity "
                      "(double)<br>"),
            std::string::npos);
  EXPECT_NE(page.find("<td>26.03.2002 &ndash; 27.03.2002</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>None</td>"), std::string::npos);
  EXPECT_NE(page.find("rated on these cycles: Physical, Sensitivity, Intellectual."),
            std::string::npos);
  // Everything outside the placeholders is the template's own text.
  EXPECT_EQ(page.substr(0, tmpl.find('%')), tmpl.substr(0, tmpl.find('%')));
  // Holds as long as the template's last 40 characters contain no placeholder; moving one there
  // means changing this check.
  EXPECT_EQ(page.substr(page.size() - 40), tmpl.substr(tmpl.size() - 40));
}

TEST(CompatibilityValues, RowsBirthDatesAndThePartnersName) {
  const TCalendarDate born{1969, 1, 13}, partner{1971, 5, 14};
  const TCompatibility result = Compatibility(born, partner);
  // The births lie 851 days apart, and each row shows the remainder by its cycle's length: 851 is
  // 37 * 23, so 0 for the first, and 30 * 28 + 11 for the second. The percentage falls from 100 at
  // no distance to 0 at half a cycle and rises again: 11 of 28 gives 1 - 22/28, or 21%, and 26 of
  // 33 gives 52/33 - 1, or 58%.
  const auto values = CompatibilityValues(born, partner, "", result);
  EXPECT_EQ(values.at("BORN0"), "13.01.1969");
  EXPECT_EQ(values.at("BORN1"), "14.05.1971");
  EXPECT_EQ(values.at("PHYS"), "100% (0 of 23 days apart)");
  EXPECT_EQ(values.at("SENS"), "21% (11 of 28 days apart)");
  EXPECT_EQ(values.at("INT"), "58% (26 of 33 days apart)");
  EXPECT_EQ(values.at("INTU"), "21% (15 of 38 days apart)");
  EXPECT_EQ(values.at("AEST"), "58% (34 of 43 days apart)");
  EXPECT_EQ(values.at("AWAR"), "46% (35 of 48 days apart)");
  EXPECT_EQ(values.at("SPIRIT"), "89% (3 of 53 days apart)");
  // Two birth dates and seven cycle rows.
  EXPECT_EQ(values.size(), 9u);

  // A name from the birth-date list goes beside the date, escaped.
  const auto named = CompatibilityValues(born, partner, "Zo\xC3\xAB <b>&</b> %PHYS%", result);
  // An empty name above added no brackets. Here the markup is escaped but the percent signs stay,
  // so the page's filling must not search this value again.
  EXPECT_EQ(named.at("BORN1"), "14.05.1971 (Zo&#235; &lt;b&gt;&amp;&lt;/b&gt; %PHYS%)");
}

TEST(CompatibilityPage, TheTemplateFilledLeavesNoPlaceholder) {
  const std::string tmpl = ReadTemplate("report2.html");
  // Ties the test to the template's exact length, so an edit to report2.html that changes its size
  // needs a new number here.
  ASSERT_EQ(tmpl.size(), 3790u);
  const TCalendarDate born{1969, 1, 13};
  // The same birth date twice puts every cycle 0 days apart. The name imitates a placeholder that
  // the template really has, the hardest case for filling in one pass.
  const std::string page =
      CompatibilityPage(tmpl, born, born, "%SENS% Anna", Compatibility(born, born));
  // What looks like a placeholder is the name's own text, never replaced.
  const auto left = Placeholders(page);
  // The loop below would also pass on an empty list, so the name's own text must be found first.
  EXPECT_FALSE(left.empty());
  for (const std::string &p : left)
    EXPECT_EQ(p, "%SENS%");
  EXPECT_NE(page.find("<td><b>13.01.1969 (%SENS% Anna)</b></td>"), std::string::npos);
  // Heading, line break and indentation are matched exactly as they stand in the template, which
  // ties the value to its row.
  EXPECT_NE(page.find("<th>Intellecutal Rhythm:</th>\n    <td>100% (0 of 33 days apart)</td>"),
            std::string::npos);
  // Without a name nothing resembling a placeholder may remain, and different dates show that the
  // rows are not fixed at 100%.
  const std::string plain =
      CompatibilityPage(tmpl, born, {1971, 5, 14}, "", Compatibility(born, {1971, 5, 14}));
  EXPECT_EQ(Placeholders(plain), std::vector<std::string>{});
  EXPECT_NE(plain.find("<td>89% (3 of 53 days apart)</td>"), std::string::npos);
}

} // namespace
