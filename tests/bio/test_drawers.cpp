// The biorhythm drawers pinned on rendered pixels: the day axis (frame,
// highlighted column, day numbers, month labels and lines), the curves'
// zero-crossing marks and the legend box.
#include "bio/ubdrawer.h"
#include "bio/uchartrequest.h"
#include "test_drawers_util.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

TEST(TwoDigits, PadsToTwoCharacters) {
  const std::pair<int, const char *> cases[] = {{0, "00"},  {7, "07"},    {9, "09"}, {10, "10"},
                                                {12, "12"}, {123, "123"}, {-5, "-5"}};
  for (auto [n, text] : cases)
    EXPECT_EQ(TwoDigits(n), QString::fromLatin1(text)) << n;
}

// ---------------------------------------------------------------------------
// Day axis. The chart is 300 x 260 pixels for world x 0..10, y -14..12:
// day i spans pixels 30 i .. 30 i + 29, world y maps to row (12 - y) * 10,
// so the zero line is row 120, the separator row 230, the day numbers start
// at row 231 and world y -12.1 is row 241.

// The window's first day and its number of days.
void SetStart(TBioAxesDrawer &Axes, int32_t Period, int32_t Y, int32_t M, int32_t D) {
  Axes.FStartYear = Y;
  Axes.FStartMonth = M;
  Axes.FStartDay = D;
  Axes.FPeriod = Period;
}

// A day axis of its own in Chart, for the window from Y-M-D; no day is highlighted.
void AddAxes(TTestChart &Chart, int32_t Period, int32_t Y, int32_t M, int32_t D) {
  auto *axes = new TBioAxesDrawer(&Chart.Owner);
  Chart.Coll.Add(axes);
  SetStart(*axes, Period, Y, M, D);
}

struct DayAxis : ::testing::Test {
  TTestChart Chart{300, 260, 30, 10};
  TBioAxesDrawer *Axes = new TBioAxesDrawer(&Chart.Owner);

  void SetUp() override { Chart.Coll.Add(Axes); }
  // Window from 25.02.2002, 10 days; the mark given as an offset from the start.
  void Window(int32_t Period, int32_t MarkOffset, int32_t Y = 2002, int32_t M = 2, int32_t D = 25) {
    SetStart(*Axes, Period, Y, M, D);
    const TCalendarDate mark = AddDays({Y, M, D}, MarkOffset);
    Axes->FMarkYear = mark.Year;
    Axes->FMarkMonth = mark.Month;
    Axes->FMarkDay = mark.Day;
  }
};

TEST_F(DayAxis, OnlyTheTopAndLeftSidesOfTheFrameFallInside) {
  Window(10, 6);
  Chart.Draw();
  Chart.Keep("day_axis");
  for (int32_t x = 0; x < 300; ++x)
    ASSERT_EQ(Chart.Pixel(x, 0), BioGrey) << "top, x " << x;
  for (int32_t y = 0; y < 260; ++y)
    ASSERT_EQ(Chart.Pixel(0, y), BioGrey) << "left, y " << y;
  // The right and bottom sides run along x = 300 and y = 260 (looked for
  // past the corners that belong to the top and left sides, and
  // away from the labels, whose smoothed edges may be grey as well).
  EXPECT_EQ(Chart.CountColor(299, 1, 300, 230, BioGrey), 0);
  EXPECT_EQ(Chart.CountColor(1, 259, 120, 260, BioGrey), 0);
  EXPECT_EQ(Chart.CountColor(200, 259, 300, 260, BioGrey), 0);
}

TEST_F(DayAxis, HighlightedColumnIsSilverWithTwoPixelNavyEdges) {
  Window(10, 6); // day 6 spans x 180..209
  Chart.Draw();
  for (int32_t y = 1; y < 260; ++y) {
    for (int32_t x : {179, 180, 209, 210})
      ASSERT_EQ(Chart.Pixel(x, y), BioNavy) << x << "," << y;
    ASSERT_EQ(Chart.Pixel(178, y), y == 120 || y == 230 ? BioGrey : clWhite) << y;
    ASSERT_EQ(Chart.Pixel(211, y), y == 120 || y == 230 ? BioGrey : clWhite) << y;
  }
  // The fill starts one row below the top; the navy lines end above row 0.
  for (int32_t x = 179; x <= 210; ++x)
    ASSERT_EQ(Chart.Pixel(x, 0), BioGrey) << x;
  for (int32_t y : {1, 50, 119, 121, 229, 259})
    for (int32_t x = 181; x <= 208; ++x)
      ASSERT_EQ(Chart.Pixel(x, y), BioSilver) << x << "," << y;
  // Zero line and separator run over the column.
  EXPECT_EQ(Chart.Pixel(195, 120), BioGrey);
  EXPECT_EQ(Chart.Pixel(195, 230), BioGrey);
  // Nothing else is navy or silver.
  EXPECT_EQ(Chart.CountColor(0, 0, 300, 260, BioNavy), 4 * 259);
  EXPECT_EQ(Chart.Count(0, 0, 179, 260, [](TColor c) { return c == BioSilver; }), 0);
}

TEST_F(DayAxis, ColumnEdgesOutsideTheWindowGetNoNavyLine) {
  struct Case {
    int32_t Mark;
    std::set<int32_t> Navy; // columns with navy on row 50
    bool Silver;            // whether any of the column shows
  };
  const Case cases[] = {
      {0, {0, 29, 30}, true},     // first day: its left edge lies at x = 0
      {9, {269, 270, 299}, true}, // last day: its right edge lies at x = 300
      {-1, {0}, false},           // the day before: only its right edge, at x = 0
      {10, {299}, false},         // the day after: only its left edge, at x = 300
  };
  for (const Case &c : cases) {
    Window(10, c.Mark);
    Chart.Draw();
    std::set<int32_t> navy;
    for (int32_t x = 0; x < 300; ++x)
      if (Chart.Pixel(x, 50) == BioNavy) navy.insert(x);
    EXPECT_EQ(navy, c.Navy) << "mark " << c.Mark;
    EXPECT_EQ(Chart.CountColor(0, 0, 300, 260, BioSilver) > 0, c.Silver) << "mark " << c.Mark;
  }
}

TEST_F(DayAxis, MonthBeginsWithPurpleLineAndLabel) {
  // 25.02.2002 + 4 days is 01.03.2002; the mark lies outside the window.
  Window(10, 40);
  Chart.Draw();
  for (int32_t y = 1; y < 260; ++y)
    ASSERT_EQ(Chart.Pixel(120, y), BioPurple) << y;
  EXPECT_EQ(Chart.CountColor(0, 0, 300, 260, BioPurple), 259);
  // Ordinary day lines stop at world y -12 (row 240).
  for (int32_t x : {30, 60, 90, 150, 270}) {
    EXPECT_EQ(Chart.Pixel(x, 1), BioGrey) << x;
    EXPECT_EQ(Chart.Pixel(x, 240), BioGrey) << x;
    EXPECT_EQ(Chart.CountColor(x, 241, x + 1, 260, BioGrey), 0) << x;
  }

  // The label "03.2002" sits at the day's label x, pushed below the day number.
  TFont *font = Chart.Out.GetFont();
  font->SetSize(8);
  const int32_t th = Chart.Out.TextHeight(QStringLiteral("01"));
  const int32_t top = std::max(231 + th + 1, 241);
  const auto label = Chart.Box(100, top, 300, 260, IsInk);
  ASSERT_TRUE(label);
  EXPECT_GE(label->Left, 123);
  EXPECT_LE(label->Left, 125);
  EXPECT_GE(label->Top, top);
  EXPECT_LE(label->Right, 123 + Chart.Out.TextWidth(QStringLiteral("03.2002")) + 1);
  // The only month label: nothing under the February days.
  EXPECT_FALSE(Chart.Box(0, top, 119, 260, IsInk));
}

TEST_F(DayAxis, DayNumbersForEveryDayButTheLastBoundary) {
  // A wider area shows the boundary i = 10 at x = 300 and the space after it.
  TTestChart wide(330, 260, 30, 10);
  AddAxes(wide, 10, 2002, 2, 25);
  wide.Draw();
  for (int32_t i = 0; i < 10; ++i)
    EXPECT_TRUE(wide.Box(30 * i + 1, 231, 30 * i + 30, 245, IsInk)) << "day " << i;
  EXPECT_FALSE(wide.Box(301, 231, 330, 260, IsInk));
  for (int32_t y = 1; y <= 240; ++y)
    ASSERT_EQ(wide.Pixel(300, y), BioGrey) << y;
}

TEST_F(DayAxis, NoMonthLabelOnTheLastBoundary) {
  // 22.02.2002 + 7 days is 01.03.2002, the boundary after the last day.
  TTestChart wide(330, 260, 30, 10);
  AddAxes(wide, 7, 2002, 2, 22);
  wide.Draw();
  EXPECT_EQ(wide.CountColor(210, 1, 211, 260, BioPurple), 259);
  EXPECT_FALSE(wide.Box(211, 231, 330, 260, IsInk));
}

TEST_F(DayAxis, DayNumberSitsAQuarterOfTheFreeSpaceIntoItsDay) {
  Window(10, 6, 2002, 3, 10); // "16" selected; no month begins
  Chart.Draw();
  // Day i's number starts at world (i + 0.1, -11.1), pixel (30 i + 3, 231),
  // moved right by (day width - text width) div 4, the day width being 30.
  for (auto [day, text, size] :
       {std::tuple{2, "12", 8}, std::tuple{6, "16", 10}, std::tuple{9, "19", 8}}) {
    const TInk ink = InkOf(QString::fromLatin1(text), size, day == 6 ? BioSilver : clWhite);
    const int32_t off = (30 - ink.Width) / 4;
    const auto box = Chart.Box(30 * day + 2, 231, 30 * day + 28, 260, IsInk);
    ASSERT_TRUE(box) << text;
    EXPECT_EQ(*box, Shifted(ink.Box, 30 * day + 3 + off, 231)) << text;
  }
}

TEST_F(DayAxis, SelectedDayNumberIsLarger) {
  Window(10, 6, 2002, 3, 10); // "16" selected, "15" and "17" beside it; no month label
  Chart.Draw();
  // Inside the day, clear of the navy edges.
  auto ink = [&](int32_t day) { return Chart.Box(30 * day + 2, 231, 30 * day + 28, 260, IsInk); };
  const auto before = ink(5), selected = ink(6), after = ink(7);
  ASSERT_TRUE(before && selected && after);
  const int32_t h8 = before->Bottom - before->Top, h10 = selected->Bottom - selected->Top;
  EXPECT_EQ(after->Bottom - after->Top, h8);
  EXPECT_GT(h10, h8);
  EXPECT_GT(selected->Right - selected->Left, before->Right - before->Left);
}

TEST_F(DayAxis, MonthLabelStartsAtMinus12_1WhenThereIsRoom) {
  // Rows per world unit: 10 leaves the label pushed below the day number; 30
  // puts world -12.1 further down than the day number reaches.
  for (double yScale : {10.0, 30.0}) {
    TTestChart chart(300, static_cast<int32_t>(26 * yScale), 30, yScale);
    AddAxes(chart, 10, 2002, 2, 25);
    chart.Draw();

    const TInk ink = InkOf(QStringLiteral("03.2002"), 8);
    const int32_t th = InkOf(QStringLiteral("01"), 8).Height;
    const int32_t dayTop = static_cast<int32_t>(std::lround(23.1 * yScale));
    const int32_t q = static_cast<int32_t>(std::lround(24.1 * yScale));
    const int32_t top = std::max(dayTop + th + 1, q);
    if (yScale == 10.0)
      EXPECT_GT(top, q) << "the case that pushes the label down";
    else
      EXPECT_EQ(top, q) << "the case with room";
    // The label is the only ink to the right of the month line below the day numbers.
    const auto label = chart.Box(121, dayTop + th + 1, 300, chart.Image().height(), IsInk);
    ASSERT_TRUE(label) << yScale;
    // At the day's label x (world 4.1, pixel 123), on row Top.
    EXPECT_EQ(*label, Shifted(ink.Box, 123, top)) << yScale;
  }
}

TEST_F(DayAxis, SelectedMonthStartPushesItsLabelByTheSmallHeight) {
  // 01.03.2002 (day 4) selected or not: its number grows to size 10, but the
  // label goes below the height measured at size 8 either way. Compared on
  // the part of the label right of the column (x >= 151), on white in both.
  auto labelPart = [&](int32_t mark) {
    Window(10, mark);
    Chart.Draw();
    return Chart.Box(151, 245, 300, 260, IsInk);
  };
  const auto plain = labelPart(40), selected = labelPart(4);
  ASSERT_TRUE(plain && selected);
  EXPECT_EQ(*selected, *plain);
}

// Records every text the drawers write, with the font size it is written in.
struct TTextLog : TBitmapOutput {
  using TBitmapOutput::TBitmapOutput;
  struct TWritten {
    QString Text;
    int Size;
    TRect Cell; // TextWidth x TextHeight at (X, Y)
  };
  QStringList Texts;
  std::vector<TWritten> Written;
  void TextOut(int32_t X, int32_t Y, const QString &Text) override {
    Texts << Text + QLatin1Char('@') + QString::number(GetFont()->Size());
    Written.push_back({Text, GetFont()->Size(), {X, Y, X + TextWidth(Text), Y + TextHeight(Text)}});
    TBitmapOutput::TextOut(X, Y, Text);
  }
};

TEST_F(DayAxis, LabelsAreConsecutiveDatesThroughYearEndsAndLeapDays) {
  // Day numbers repeat 31 December before a common year that follows a leap
  // year's number step of 2, and share one number for 31 December of a leap
  // year and the 1 January after it; the labels follow the calendar instead.
  struct {
    TCalendarDate First;
    int32_t Period, Mark;
    const char *Texts;
  } cases[] = {
      {{2003, 12, 29}, 6, 3, "29@8 30@8 31@8 01@10 01.2004@8 02@8 03@8"},
      {{2000, 12, 29}, 6, 2, "29@8 30@8 31@10 01@8 01.2001@8 02@8 03@8"},
      {{2004, 2, 27}, 4, 2, "27@8 28@8 29@10 01@8 03.2004@8"},
      {{2002, 2, 25}, 5, 4, "25@8 26@8 27@8 28@8 01@10 03.2002@8"},
  };
  TTextLog log(300, 260);
  log.GetFont()->SetName(QStringLiteral("Arial"));
  Chart.Coll.SetOutput(&log);
  for (const auto &c : cases) {
    Window(c.Period, c.Mark, c.First.Year, c.First.Month, c.First.Day);
    log.Texts.clear();
    Chart.Coll.DrawAll();
    EXPECT_EQ(log.Texts.join(QLatin1Char(' ')), QString::fromLatin1(c.Texts))
        << c.First.Day << "." << c.First.Month << "." << c.First.Year;
  }
  Chart.Coll.SetOutput(&Chart.Out);
}

TEST(DayAxisLabels, WhereANumberDoesNotFitItsDaySomeAreLeftOutAndNoneOverlap) {
  // Long windows in narrow charts: 60 days in 640 pixels is 10.67 pixels a
  // day, narrower than the highlighted day's number. The numbers written
  // must keep clear of each other, both as text cells and in the picture
  // (each one's ink exactly that of the number alone, and no ink in the
  // band outside them), and include the highlighted day and the first day
  // of every month in the window.
  struct {
    int32_t Width, Period;
    TCalendarDate Mark;
  } cases[] = {
      {640, 60, {2026, 12, 22}}, // the main window's default size at the longest period
      {640, 50, {2026, 12, 22}}, {640, 45, {2024, 3, 1}},  // the mark on a month's first day
      {640, 60, {2024, 2, 29}},  {320, 30, {2026, 1, 31}}, // mark beside a month's first day
      {640, 60, {2027, 1, 2}},                             // mark one day after the 1st
  };
  for (const auto &c : cases) {
    const TCalendarDate start = AddDays(c.Mark, -c.Period / 2);
    TTextLog log(c.Width, 384);
    log.GetFont()->SetName(QStringLiteral("Arial"));
    log.GetFont()->SetColor(clBlack);
    TTestChart chart(c.Width, 384, double(c.Width) / c.Period, 384.0 / 26);
    auto *axes = new TBioAxesDrawer(&chart.Owner);
    chart.Coll.Add(axes);
    SetStart(*axes, c.Period, start.Year, start.Month, start.Day);
    axes->FMarkYear = c.Mark.Year;
    axes->FMarkMonth = c.Mark.Month;
    axes->FMarkDay = c.Mark.Day;
    chart.Coll.SetOutput(&log);
    log.SetBrushColor(clWhite);
    log.Clear();
    chart.Coll.DrawAll();
    const QImage &image = log.Bitmap().Image();
    const std::string what = std::to_string(c.Period) + " days in " + std::to_string(c.Width) +
                             " px, mark " + std::to_string(c.Mark.Day) + "." +
                             std::to_string(c.Mark.Month);

    std::vector<TTextLog::TWritten> numbers;
    for (const auto &w : log.Written)
      if (!w.Text.contains(QLatin1Char('.'))) numbers.push_back(w);
    ASSERT_FALSE(numbers.empty()) << what;
    ASSERT_LT(numbers.size(), size_t(c.Period)) << what << ": some numbers are left out";

    // What must be there: the highlighted number (size 10) and every month's first day.
    auto written = [&](const QString &Text, int Size) {
      return std::count_if(numbers.begin(), numbers.end(),
                           [&](const auto &w) { return w.Text == Text && w.Size == Size; });
    };
    EXPECT_EQ(written(TwoDigits(c.Mark.Day), 10), 1) << what;
    int32_t months = 0;
    for (int32_t i = 0; i < c.Period; ++i)
      if (const TCalendarDate d = AddDays(start, i); d.Day == 1 && !(d == c.Mark)) ++months;
    EXPECT_EQ(written(QStringLiteral("01"), 8), months) << what;

    // Apart as cells, and inside the chart.
    for (size_t a = 0; a < numbers.size(); ++a) {
      const TRect &r = numbers[a].Cell;
      EXPECT_GE(r.Left, 0) << what;
      EXPECT_LE(r.Right, c.Width) << what;
      for (size_t b = a + 1; b < numbers.size(); ++b) {
        const TRect &q = numbers[b].Cell;
        EXPECT_TRUE(r.Right <= q.Left || q.Right <= r.Left)
            << what << ": " << numbers[a].Text.toStdString() << " at " << r.Left << " and "
            << numbers[b].Text.toStdString() << " at " << q.Left;
      }
    }
    // Apart in the picture: each number's ink is exactly that of the number alone.
    const int32_t top = numbers.front().Cell.Top;
    int32_t bottom = top;
    for (const auto &w : numbers)
      bottom = std::max(bottom, w.Cell.Bottom);
    for (const auto &w : numbers) {
      TTestChart alone(100, 40, 1, 1);
      alone.Out.GetFont()->SetSize(w.Size);
      alone.Out.SetBrushColor(clWhite);
      alone.Out.Clear();
      alone.Out.SetBrushStyle(1);
      alone.Out.TextOut(0, 0, w.Text);
      const TRect box = alone.Box(0, 0, 100, 40, IsInk).value_or(TRect{});
      int32_t differ = 0;
      for (int32_t y = box.Top; y < box.Bottom; ++y)
        for (int32_t x = box.Left; x < box.Right; ++x)
          if (IsInk(alone.Pixel(x, y)) !=
              IsInk(RgbToColor(image.pixel(w.Cell.Left + x, w.Cell.Top + y))))
            ++differ;
      EXPECT_EQ(differ, 0) << what << ": " << w.Text.toStdString() << " at " << w.Cell.Left;
    }
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = 1; x < c.Width; ++x) {
        if (!IsInk(RgbToColor(image.pixel(x, y)))) continue;
        const bool inCell = std::any_of(numbers.begin(), numbers.end(), [&](const auto &w) {
          return x >= w.Cell.Left && x < w.Cell.Right && y >= w.Cell.Top && y < w.Cell.Bottom;
        });
        const bool inMonth =
            std::any_of(log.Written.begin(), log.Written.end(), [&](const auto &w) {
              return w.Text.contains(QLatin1Char('.')) && x >= w.Cell.Left && x < w.Cell.Right &&
                     y >= w.Cell.Top && y < w.Cell.Bottom;
            });
        EXPECT_TRUE(inCell || inMonth) << what << ": stray ink at " << x << ", " << y;
      }
  }
}

TEST_F(DayAxis, NegativePeriodDrawsNoDayLinesOrLabels) {
  Window(-1, 2);
  Chart.Draw();
  EXPECT_EQ(Chart.Pixel(0, 0), BioGrey);
  EXPECT_EQ(Chart.Pixel(50, 120), BioGrey);
  EXPECT_EQ(Chart.Pixel(50, 230), BioGrey);
  EXPECT_EQ(Chart.Pixel(75, 50), BioSilver);
  EXPECT_EQ(Chart.CountColor(30, 1, 31, 120, BioGrey), 0);
  EXPECT_FALSE(Chart.Box(1, 231, 300, 260, IsInk));
}

// ---------------------------------------------------------------------------
// Zero crossings. Points at x = 2, 3, 4, ... are pixel columns 60, 90, 120, ...;
// the zero line is row 120.

struct ZeroCrossings : ::testing::Test {
  TTestChart Chart{300, 260, 30, 10};
  TBioLineDrawer *Curve = new TBioLineDrawer(&Chart.Owner);

  void SetUp() override {
    Chart.Coll.Add(Curve);
    Curve->SetLineColor(0x008000); // green: the marks are red whatever the line's colour
    Curve->SetMarkerStyle(0);
  }
  void Values(const std::vector<double> &Ys) {
    Curve->Points().Clear();
    for (size_t i = 0; i < Ys.size(); ++i)
      Curve->Points().Add(1, 2.0 + i, Ys[i]);
  }
};

TEST_F(ZeroCrossings, MarksSitWhereThePartPlacesThem) {
  struct Case {
    std::vector<double> Ys;
    std::vector<TPoint> Marks; // distinct diamond centres in pixels
  };
  const Case cases[] = {
      {{3.2, -1.4}, {{75, 120}}},      // halfway in x, on the zero line
      {{0.03, -2.0}, {{60, 120}}},     // at the first point, 0.03 being within 0.05
      {{0.03, -0.04}, {{60, 120}}},    // both within 0.05: the first point wins
      {{-0.2, 0.0}, {{90, 120}}},      // exactly 0 takes part
      {{-2.0, 0.04}, {{90, 120}}},     // at the second point
      {{2.0, 0.0, -2.0}, {{90, 120}}}, // both pairs mark the middle point
      {{2.0, 0.0, 2.0}, {{90, 120}}},  // touching zero: marked from both sides
      {{1.0, 2.0, 3.0}, {}},           // stays above
      {{-1.0, -0.2, -3.0}, {}},        // stays below
      {{1.0, -1.0, 1.0}, {{75, 120}, {105, 120}}},
      {{0.0}, {}}, // one point
  };
  for (const Case &c : cases) {
    Values(c.Ys);
    Chart.Draw();
    const int red = Chart.CountColor(0, 0, 300, 260, clRed);
    // A diamond of half-size 5 is four diagonal strokes of five pixels.
    EXPECT_EQ(red, 20 * static_cast<int>(c.Marks.size()))
        << c.Ys.size() << " values from " << c.Ys[0];
    for (const TPoint &m : c.Marks) {
      EXPECT_EQ(Chart.Pixel(m.X - 5, m.Y), clRed) << m.X;
      EXPECT_EQ(Chart.Pixel(m.X + 5, m.Y), clRed) << m.X;
      EXPECT_EQ(Chart.Pixel(m.X, m.Y - 5), clRed) << m.X;
      EXPECT_EQ(Chart.Pixel(m.X, m.Y + 5), clRed) << m.X;
    }
  }
}

TEST_F(ZeroCrossings, SwitchedOffOrOnTheEdgeDrawsNoMark) {
  Values({3.0, -3.0});
  Curve->ShowZeroCrossings = false;
  Chart.Draw();
  EXPECT_EQ(Chart.CountColor(0, 0, 300, 260, clRed), 0);

  // A mark whose centre is on the left edge (x = 0) is not drawn.
  Curve->ShowZeroCrossings = true;
  Curve->Points().Clear();
  Curve->Points().Add(1, 0, 0.0);
  Curve->Points().Add(1, 1, -3.0);
  Chart.Draw();
  EXPECT_EQ(Chart.CountColor(0, 0, 300, 260, clRed), 0);
}

TEST_F(ZeroCrossings, MarkersTakeTheLineColourAndBlackInBWMode) {
  Values({3.0, -3.0, 3.0});
  Curve->SetMarkerStyle(4); // square outline
  Curve->SetMarkerColor(0x00FFFF);
  Chart.Draw();
  EXPECT_EQ(Curve->MarkerColor(), 0x008000);
  EXPECT_EQ(Chart.CountColor(0, 0, 300, 260, 0x00FFFF), 0);
  EXPECT_GT(Chart.CountColor(0, 0, 300, 260, 0x008000), 0);
  EXPECT_EQ(Chart.Pixel(75 - 5, 120), clRed);

  Chart.Draw(true);
  EXPECT_EQ(Curve->MarkerColor(), clBlack);
  EXPECT_EQ(Chart.Count(0, 0, 300, 260, [](TColor c) { return c != clWhite && c != clBlack; }), 0);
  EXPECT_EQ(Chart.Pixel(75 - 5, 120), clBlack);
  EXPECT_EQ(Chart.Pixel(105 + 5, 120), clBlack);
}

TEST(BioLineDrawer, SamplesItsCycleIntoItsPoints) {
  TBioLineDrawer curve;
  EXPECT_TRUE(curve.ShowZeroCrossings);
  EXPECT_EQ(curve.MarkerSize(), 3);
  EXPECT_EQ(curve.FCyclePeriod, 0);
  // Birth 13.01.1969, window from 17.02.2002 (age 12088): Sensitivity is on
  // its minimum at index 1.
  curve.Sample(12088, 28, 30);
  EXPECT_EQ(curve.FCyclePeriod, 28);
  ASSERT_EQ(curve.Points().Count(), 31);
  EXPECT_NEAR(curve.Points().GetY(0), -9.7493, 5e-5);
  EXPECT_NEAR(curve.Points().GetY(1), -10.0, 1e-9);
  EXPECT_DOUBLE_EQ(curve.Points().GetY(7), TBioLineDrawer::CycleValue(7, 12088, 28));
  curve.Sample(12088, 23, 10);
  EXPECT_EQ(curve.Points().Count(), 11);
}

// ---------------------------------------------------------------------------
// Legend.

struct Legend : ::testing::Test {
  TTestChart Chart{300, 260, 30, 10};
  TBioLegendDrawer *Box = new TBioLegendDrawer(&Chart.Owner);
  std::vector<TBioLineDrawer *> Curves;

  void SetUp() override {
    const TColor colours[] = {0xFF0000, 0x0000FF, 0x008000, 0x000080, 0x800080, 0x808000, 0x800000};
    const int styles[] = {4, 1, 2, 10, 7, 8, 9};
    for (int i = 0; i < CycleCount; ++i) {
      auto *c = new TBioLineDrawer(&Chart.Owner);
      c->SetLineColor(colours[i]);
      c->SetMarkerStyle(styles[i]);
      c->SetVisible(false);
      Box->AddCurve(c, QString::fromLatin1(Cycles[i].Name));
      Curves.push_back(c);
    }
    Chart.Coll.Add(Box);
  }

  // The width of the longest name and the row height in Arial 8.
  std::pair<int32_t, int32_t> Metrics() {
    TBitmapOutput m(10, 10);
    m.GetFont()->SetName(QStringLiteral("Arial"));
    m.GetFont()->SetSize(8);
    int32_t w = 0;
    for (const auto &c : Cycles)
      w = std::max(w, m.TextWidth(QString::fromLatin1(c.Name)));
    return {w, m.TextHeight(QStringLiteral("RED"))};
  }
};

TEST_F(Legend, BoxForTwoOfSevenCycles) {
  Curves[0]->SetVisible(true);
  Curves[4]->SetVisible(true);
  Chart.Draw();
  Chart.Keep("legend");
  const auto [maxW, th] = Metrics();
  const int32_t L = 300 - maxW - 45, T = 5, R = 295, B = 5 + 3 * th;
  EXPECT_EQ(R - L, maxW + 40);

  // Grey border, white inside, black shadow one pixel right and below.
  for (int32_t x = L; x < R; ++x) {
    ASSERT_EQ(Chart.Pixel(x, T), BioGrey) << x;
    ASSERT_EQ(Chart.Pixel(x, B - 1), BioGrey) << x;
    ASSERT_EQ(Chart.Pixel(x, T - 1), clWhite) << x;
  }
  for (int32_t y = T; y < B; ++y) {
    ASSERT_EQ(Chart.Pixel(L, y), BioGrey) << y;
    ASSERT_EQ(Chart.Pixel(R - 1, y), BioGrey) << y;
    ASSERT_EQ(Chart.Pixel(L - 1, y), clWhite) << y;
  }
  for (int32_t y = T + 1; y <= B; ++y)
    ASSERT_EQ(Chart.Pixel(R, y), clBlack) << y;
  for (int32_t x = L + 1; x <= R; ++x)
    ASSERT_EQ(Chart.Pixel(x, B), clBlack) << x;
  EXPECT_EQ(Chart.Pixel(R, T), clWhite);
  EXPECT_EQ(Chart.Pixel(L, B), clWhite);
  EXPECT_EQ(Chart.Pixel(R + 1, T + 5), clWhite);
  EXPECT_EQ(Chart.Pixel(L + 3, T + 3), clWhite);

  // Two rows: a 20-pixel line sample in the curve's colour with its marker in the middle.
  const int32_t row1 = T + 6 + th / 2, row2 = row1 + th;
  for (auto [row, colour] :
       {std::pair{row1, TColor(0xFF0000)}, std::pair{row2, TColor(0x800080)}}) {
    // The marker covers the middle (a triangle is filled with the white brush
    // the box's fill left behind).
    EXPECT_EQ(Chart.CountColor(L + 6, row, L + 14, row + 1, colour), 8) << row;
    EXPECT_EQ(Chart.CountColor(L + 19, row, L + 26, row + 1, colour), 7) << row;
    EXPECT_EQ(Chart.Pixel(L + 5, row), clWhite) << row;
    EXPECT_EQ(Chart.Pixel(L + 26, row), clWhite) << row;
    EXPECT_GT(Chart.CountColor(L + 14, row - 2, L + 19, row - 1, colour), 0) << "marker " << row;
    // The name follows at L + 31.
    EXPECT_TRUE(Chart.Box(L + 31, row - th / 2, R - 1, row - th / 2 + th, IsInk)) << row;
    EXPECT_FALSE(Chart.Box(L + 1, row - th / 2, L + 30, row - th / 2 + th, IsInk)) << row;
  }
  // No third row.
  EXPECT_EQ(Chart.CountColor(L + 1, T + 1, R - 1, B - 1, 0x0000FF), 0);

  // The font is left as the day axis of the next paint takes it.
  EXPECT_EQ(Chart.Out.GetFont()->Name(), QStringLiteral("Arial"));
  EXPECT_EQ(Chart.Out.GetFont()->Size(), 8);
  EXPECT_EQ(Chart.Out.GetFont()->Color(), clBlack);
}

TEST_F(Legend, KeepsItsWidthAndDrawsAnEmptyBoxWithNoCurveVisible) {
  Chart.Draw();
  const auto [maxW, th] = Metrics();
  const int32_t L = 300 - maxW - 45;
  EXPECT_EQ(Chart.Pixel(L, 5), BioGrey);
  EXPECT_EQ(Chart.Pixel(L - 1, 5), clWhite);
  EXPECT_EQ(Chart.Pixel(L + 1, 5 + th), clBlack); // the shadow under a box of one text line
  EXPECT_FALSE(Chart.Box(L + 1, 6, 294, 4 + th, IsInk));
}

TEST_F(Legend, BlackAndWhiteSamples) {
  for (auto *c : Curves)
    c->SetVisible(true);
  Chart.Draw(true);
  const auto [maxW, th] = Metrics();
  const int32_t L = 300 - maxW - 45;
  for (int i = 0; i < CycleCount; ++i)
    EXPECT_EQ(Chart.CountColor(L + 6, 11 + th / 2 + i * th, L + 26, 12 + th / 2 + i * th, clBlack),
              20)
        << i;
  // Only the border keeps its grey fill; nothing has a colour.
  EXPECT_EQ(Chart.Count(0, 0, 300, 260,
                        [](TColor c) {
                          return ColorRed(c) != ColorGreen(c) || ColorGreen(c) != ColorBlue(c);
                        }),
            0);
}

} // namespace
