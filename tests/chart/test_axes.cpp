// The axes drawer: tick spacing, label texts, the drawing calls of both axes
// on a recording output, and the pixels on a real standard panel.
#include "chart/uaxedraw.h"
#include "chart/uotherpanels.h"
#include "test_panel_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(AxesTickStep, RoundsATenthOfTheRangeTo1_2_5Or10TimesAPowerOfTen) {
  struct Case {
    double A, B, Step;
  };
  const Case cases[] = {
      {-14, 12, 2},
      {0, 12, 1},
      {0, 14, 2},
      {0, 30, 2},
      {0, 65, 5},
      {0, 66, 10},
      {0, 100, 10},
      {0, 0.5, 0.05},
      {30, 0, 2},
      {0, 6.5, 0.5},
      {0, 1000, 100},
      {-1, 1, 0.2},
      // 13/10 is held as the double nearest 1.3, which lies above 1.3: step 2, not 1.
      {0, 13, 2},
      {0, 1.3, 0.2},
      {0, 12.9, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.A << ".." << c.B);
    EXPECT_NEAR(TPanelAxes::TickStep(c.A, c.B), c.Step, c.Step * 1e-12);
  }
}

TEST(AxesLabels, ZeroForTinyValuesElseFiveOrFourSignificantDigits) {
  struct Case {
    double V;
    const char *X, *Y;
  };
  const Case cases[] = {
      {-1e-15, "0", "0"},
      {1e-10, "0", "0"},
      {2, "2", "2"},
      {0.05, "0.05", "0.05"},
      {-2.5, "-2.5", "-2.5"},
      {12345.678, "12346", "1.235e+04"},
      {1.5e-10, "1.5e-10", "1.5e-10"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.V);
    EXPECT_EQ(TPanelAxes::XLabel(c.V).toStdString(), c.X);
    EXPECT_EQ(TPanelAxes::YLabel(c.V).toStdString(), c.Y);
  }
}

TEST(Axes, NewAxesDrawInTheSecondPassWithTheirDefaults) {
  TPanelAxes a;
  EXPECT_EQ(a.Layer(), 1);
  EXPECT_EQ(a.AxisColor(), 255);
  EXPECT_EQ(a.GridColor(), 8421504);
  EXPECT_TRUE(a.ShowGrid());
  EXPECT_EQ(a.BorderWidth(), 0);
  EXPECT_EQ(a.TickSize(), 3);
}

// Axes over a 400 x 250 panel with a border of 50: the plot area is
// 300 x 150 pixels showing x 0..30 and y 0..15 at 10 pixels per unit.
class AxesCalls : public ::testing::Test {
protected:
  void SetUp() override {
    axes.SetBorderWidth(50);
    coll.Add(&axes);
    coll.SetLayer(1);
    TViewTransform t;
    t.XScale = 10;
    t.YScale = 10;
    t.X0 = 0;
    t.Y0 = 0;
    t.X1 = 30;
    t.Y1 = 15;
    t.Width = 300;
    t.Height = 150;
    coll.SetTransform(t);
    coll.SetOutput(&out);
  }
  std::vector<std::string> Ops(char Kind) {
    std::vector<std::string> r;
    for (const std::string &o : out.Ops)
      if (o[0] == Kind) r.push_back(o);
    return r;
  }

  TRecordingOutput out{400, 250};
  TGColl coll;
  TPanelAxes axes;
};

std::string S(const char *k, int x, int y) {
  return std::string(k) + " " + std::to_string(x) + "," + std::to_string(y);
}

TEST_F(AxesCalls, AxisLinesArrowheadsTicksLabelsAndGridOfBothAxes) {
  coll.DrawAll();
  std::vector<std::string> expected = {
      "C 255",          S("M", 50, 200),  S("L", 375, 200), S("L", 363, 194),
      S("L", 369, 200), S("L", 363, 206), S("L", 375, 200),
  };
  // Ticks at 50, 70, ..., 350 (step 2 = 20 pixels), from 3 above to 3 below the axis.
  for (int x = 50; x <= 350; x += 20) {
    expected.push_back(S("M", x, 197));
    expected.push_back(S("L", x, 203));
  }
  // Labels 0, 2, ..., 30 centred under the ticks (7 pixels per character).
  for (int x = 50, v = 0; x <= 350; x += 20, v += 2) {
    const std::string t = std::to_string(v);
    expected.push_back(S("T", x - int(7 * t.size()) / 2, 204) + " " + t);
  }
  expected.push_back("C 8421504");
  for (int x = 50; x <= 350; x += 20) {
    expected.push_back(S("M", x, 197));
    expected.push_back(S("L", x, 50));
  }
  // The vertical axis.
  for (const std::string &s : {std::string("C 255"), S("M", 50, 200), S("L", 50, 25),
                               S("L", 44, 37), S("L", 50, 31), S("L", 56, 37), S("L", 50, 25)})
    expected.push_back(s);
  for (int y = 200; y >= 50; y -= 20) {
    expected.push_back(S("M", 47, y));
    expected.push_back(S("L", 53, y));
  }
  for (int y = 200, v = 0; y >= 50; y -= 20, v += 2) {
    const std::string t = std::to_string(v);
    expected.push_back(S("T", 45 - 7 * int(t.size()), y - 6) + " " + t);
  }
  expected.push_back("C 8421504");
  // No grid line on the bottom edge of the plot area.
  for (int y = 180; y >= 50; y -= 20) {
    expected.push_back(S("M", 53, y));
    expected.push_back(S("L", 350, y));
  }
  EXPECT_EQ(out.Ops, expected);
  // Labels have a clear background; the grid's dash pattern is handed on, then reset.
  EXPECT_EQ(out.BrushStyle(), 1);
  EXPECT_EQ(out.PenStyle(), -1);
}

TEST_F(AxesCalls, BlackAndWhiteAxesAndNoGridWhenSwitchedOff) {
  axes.SetShowGrid(false);
  coll.SetBWColors(true);
  coll.DrawAll();
  EXPECT_EQ(out.Ops.front(), "C 0");
  EXPECT_EQ(Ops('C'), (std::vector<std::string>{"C 0", "C 0"}));
  // Only the ticks reach above the axis: no line ends at the top of the plot area.
  for (const std::string &o : Ops('L'))
    EXPECT_NE(o, S("L", 70, 50));
}

TEST_F(AxesCalls, ASpacingBelowOnePixelDrawsOneTickAndStops) {
  TViewTransform t = coll.Transform();
  t.XScale = 0.01; // kept aspect against a huge y range
  t.YScale = 0.01;
  coll.SetTransform(t);
  coll.DrawAll();                 // returns: the loops do not run forever
  EXPECT_EQ(Ops('T').size(), 2u); // one label per axis
}

TEST_F(AxesCalls, DrawnOnlyInsideItsCollectionsPass) {
  axes.Draw();
  EXPECT_TRUE(out.Ops.empty());
  coll.SetLayer(0);
  coll.DrawAll();
  EXPECT_TRUE(out.Ops.empty());
}

TEST(AxesPixels, AxisTicksGridAndLabelsOnAStandardPanel) {
  TStdPanel p;
  p.resize(400, 250);
  p.SetColor(clWhite);
  p.SetX1(30);
  p.SetY1(15);
  p.Redraw();
  const QImage &img = p.ScreenImage();
  const QRgb red = Rgb(clRed), grey = Rgb(clGray), white = Rgb(clWhite);
  EXPECT_EQ(img.pixel(60, 200), red); // the x axis
  EXPECT_EQ(img.pixel(374, 200), red);
  EXPECT_EQ(img.pixel(375, 200), red); // the tip: where the first flank starts
  EXPECT_EQ(img.pixel(376, 200), white);
  EXPECT_EQ(img.pixel(368, 199), red); // the arrowhead's lower flank
  EXPECT_EQ(img.pixel(70, 202), red);  // a tick below the axis
  EXPECT_EQ(img.pixel(80, 202), white);
  EXPECT_EQ(img.pixel(70, 120), grey);   // a vertical grid line
  EXPECT_EQ(img.pixel(200, 180), grey);  // a horizontal grid line
  EXPECT_EQ(img.pixel(200, 199), white); // none on the bottom edge of the plot area
  EXPECT_EQ(img.pixel(50, 100), red);    // the y axis, over the grid
  // A label "30" under the last tick, in the font's colour (black).
  int dark = 0;
  for (int y = 204; y < 225; ++y)
    for (int x = 335; x < 366; ++x)
      dark += qGray(img.pixel(x, y)) < 0x80;
  EXPECT_GT(dark, 10);
}

} // namespace
