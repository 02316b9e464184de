// Line drawers: the eleven marker shapes, the strict inside test for markers,
// pen-up flags, the clip test that decides but never shortens, and
// black-and-white mode.
#include "chart/uline.h"
#include "chart/uoutput_canvas.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The three bytes differ, so a colour conversion that swapped red and blue would give 0x563412 and
// match nothing here.
constexpr TColor kInk = 0x123456;
constexpr TColor kFill = 0x00FFFF;

// Turns the bitmap into text rows that can be compared with the drawings below. A colour other
// than ink, white or fill becomes '?', so an unexpected one fails the comparison too.
std::vector<std::string> Picture(TBitmapOutput &o) {
  QImage &img = o.Bitmap().Image();
  std::vector<std::string> rows;
  for (int y = 0; y < img.height(); ++y) {
    std::string row;
    for (int x = 0; x < img.width(); ++x) {
      const TColor c = RgbToColor(img.pixel(x, y));
      row += c == kInk ? '#' : c == clWhite ? '.' : c == kFill ? 'o' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// A white 13 x 13 output with the ink pen and a solid fill brush.
void Blank(TBitmapOutput &o) {
  // Clear paints with the current brush, so white has to be set before it and the fill colour
  // after it.
  o.SetBrushColor(clWhite);
  o.Clear();
  o.SetPenColor(kInk);
  o.SetBrushColor(kFill);
}

// The extent differs by shape. The circle and the filled square cover 6 - 4 = 2 up to 9, because
// their right and bottom edges are excluded, and the crosses lack the last pixel of each line. The
// open square, the diamond and the triangles reach 10. Style 0 draws nothing.
TEST(MarkerTest, ElevenShapesOfHalfSizeFour) {
  // Centre (6, 6), size 4: '#' pen, 'o' brush, '.' untouched.
  struct Case {
    int style;
    std::vector<std::string> picture;
  } cases[] = {
      {0,
       {".............",
        ".............",
        ".............",
        ".............",
        ".............",
        ".............",
        ".............",
        ".............",
        ".............",
        ".............",
        ".............",
        ".............",
        "............."}},
      {1,
       {".............",
        ".............",
        "....####.....",
        "...#....#....",
        "..#......#...",
        "..#......#...",
        "..#......#...",
        "..#......#...",
        "...#....#....",
        "....####.....",
        ".............",
        ".............",
        "............."}},
      {2,
       {".............",
        ".............",
        "..#.......#..",
        "...#.....#...",
        "....#...#....",
        ".....#.#.....",
        "......#......",
        ".....#.#.....",
        "....#...#....",
        "...#.....#...",
        ".............",
        ".............",
        "............."}},
      {3,
       {".............",
        ".............",
        "......#......",
        "......#......",
        "......#......",
        "......#......",
        "..########...",
        "......#......",
        "......#......",
        "......#......",
        ".............",
        ".............",
        "............."}},
      {4,
       {".............",
        ".............",
        "..#########..",
        "..#.......#..",
        "..#.......#..",
        "..#.......#..",
        "..#.......#..",
        "..#.......#..",
        "..#.......#..",
        "..#.......#..",
        "..#########..",
        ".............",
        "............."}},
      {5,
       {".............",
        ".............",
        "......#......",
        ".....#.#.....",
        "....#...#....",
        "...#.....#...",
        "..#.......#..",
        "...#.....#...",
        "....#...#....",
        ".....#.#.....",
        "......#......",
        ".............",
        "............."}},
      {6,
       {".............",
        ".............",
        "....####.....",
        "...#....##...",
        "..#.#...##...",
        "..#..#.#.#...",
        "..#...#..#...",
        "..#..#.#.#...",
        "...##...#....",
        "....####.....",
        ".............",
        ".............",
        "............."}},
      {7,
       {".............",
        ".............",
        "......#......",
        "......##.....",
        ".....#o#.....",
        ".....#oo#....",
        "....#ooo#....",
        "....#oooo#...",
        "...#ooooo#...",
        "...#oooooo#..",
        "..#########..",
        ".............",
        "............."}},
      {8,
       {".............",
        ".............",
        "..#########..",
        "...#oooooo#..",
        "...#ooooo#...",
        "....#oooo#...",
        "....#ooo#....",
        ".....#oo#....",
        ".....#o#.....",
        "......##.....",
        "......#......",
        ".............",
        "............."}},
      {9,
       {".............",
        ".............",
        "..########...",
        "..########...",
        "..########...",
        "..########...",
        "..########...",
        "..########...",
        "..########...",
        "..########...",
        ".............",
        ".............",
        "............."}},
      {10,
       {".............",
        ".............",
        "..#..........",
        "..###........",
        "..#oo##......",
        "..#oooo##....",
        "..#oooooo##..",
        "..#ooooo##...",
        "..#ooo##.....",
        "..#o##.......",
        "..##.........",
        ".............",
        "............."}},
  };
  for (const Case &c : cases) {
    // A new bitmap for each case, so no pixels, pen or brush state carry over from the style
    // before.
    TBitmapOutput o(13, 13);
    Blank(o);
    DrawMarker(&o, 6, 6, c.style, 4);
    const auto pic = Picture(o);
    // Compares row by row, so that a failure names the style and the row that differ.
    for (size_t y = 0; y < pic.size(); ++y)
      EXPECT_EQ(pic[y], c.picture[y]) << "style " << c.style << " row " << y;
  }
}

// Known styles are paired with sizes 0 and -3, and styles just outside 0..10 with a usable size,
// so each guard is tested without help from the other.
TEST(MarkerTest, NothingForSizeBelowOneOrUnknownStyle) {
  struct Case {
    int style, size;
  } cases[] = {{1, 0}, {4, -3}, {9, 0}, {-1, 4}, {11, 4}, {1000, 4}};
  for (const Case &c : cases) {
    TBitmapOutput o(13, 13);
    Blank(o);
    DrawMarker(&o, 6, 6, c.style, c.size);
    for (const std::string &row : Picture(o))
      EXPECT_EQ(row, std::string(13, '.')) << c.style << "/" << c.size;
  }
}

TEST(MarkerTest, CircleWithCrossIsCirclePlusCrossOfSevenTenthsRounded) {
  struct Case {
    int size, crossHalf;
  } cases[] = {{5, 4}, {3, 2}, {1, 1}, {4, 3}, {10, 7}};
  for (const Case &c : cases) {
    TBitmapOutput six(25, 25), parts(25, 25);
    Blank(six);
    Blank(parts);
    // The combined marker is compared with its two parts drawn separately on a second bitmap, so
    // this test needs no picture of its own.
    DrawMarker(&six, 12, 12, msCircleCross, c.size);
    DrawMarker(&parts, 12, 12, msCircle, c.size);
    DrawMarker(&parts, 12, 12, msDiagCross, c.crossHalf);
    EXPECT_EQ(Picture(six), Picture(parts)) << "size " << c.size;
  }
}

TEST(MarkerTest, TrianglesWithClearBrushAreOutlinesOnly) {
  for (int style : {msTriangleUp, msTriangleDown, msTriangleRight}) {
    TBitmapOutput o(13, 13);
    Blank(o);
    // Style 1 is the clear brush. It is set after Blank, whose Clear has just painted with a solid
    // one.
    o.SetBrushStyle(1);
    DrawMarker(&o, 6, 6, style, 4);
    int ink = 0;
    for (const std::string &row : Picture(o))
      for (char ch : row) {
        EXPECT_NE(ch, 'o');
        ink += ch == '#';
      }
    EXPECT_GT(ink, 16) << style;
    // (6, 7) is a filled pixel in the pictures of these three styles above, so one point serves
    // for them all.
    EXPECT_EQ(o.Canvas()->Pixel(6, 7), clWhite) << style; // the inside stays untouched
  }
}

// A filled square is painted with the brush, which takes the pen's colour and keeps it afterwards.
// The brush style is put back from the output's own record, not from what the canvas had before
// the call.
TEST(MarkerTest, FilledSquareLeavesMarkerColourAndStoredBrushStyle) {
  TBitmapOutput o(13, 13);
  Blank(o);
  o.SetBrushStyle(1); // clear, as recorded by the output
  o.SetPenColor(clRed);
  // Size 2 around 6 covers 4 up to 7, since 8 is excluded; hence the checks at (4, 4), (7, 7) and
  // (8, 8).
  DrawMarker(&o, 6, 6, msFilledSquare, 2);
  EXPECT_EQ(o.GetBrushColor(), clRed);
  EXPECT_EQ(o.Canvas()->Brush().Style(), TBrushStyle::bsClear);
  EXPECT_EQ(o.Canvas()->Pixel(4, 4), clRed);
  EXPECT_EQ(o.Canvas()->Pixel(7, 7), clRed);
  EXPECT_EQ(o.Canvas()->Pixel(8, 8), clWhite);

  o.SetBrushStyle(0);
  o.SetBrushColor(kFill);
  // The record still says style 0, solid, while the canvas brush is now a cross pattern. Finding
  // bsSolid after the marker shows that the record decides.
  o.Canvas()->Brush().SetStyle(TBrushStyle::bsCross); // behind the output's back
  DrawMarker(&o, 6, 6, msFilledSquare, 2);
  EXPECT_EQ(o.Canvas()->Brush().Style(), TBrushStyle::bsSolid);
}

TEST(MarkerTest, MarkersFollowTheOrigin) {
  TBitmapOutput o(30, 30);
  Blank(o);
  o.SetOrigin({10, 12, 30, 30});
  // Centre 3 with size 1 covers 2 and 3. The origin (10, 12) moves that to columns 12 and 13 and
  // rows 14 and 15, so (14, 16) stays white.
  DrawMarker(&o, 3, 3, msFilledSquare, 1);
  EXPECT_EQ(o.Canvas()->Pixel(12, 14), kInk);
  EXPECT_EQ(o.Canvas()->Pixel(13, 15), kInk);
  EXPECT_EQ(o.Canvas()->Pixel(14, 16), clWhite);
}

// A line drawer drawn through a collection pass on a 200 x 200 bitmap whose
// drawing area is the middle 100 x 100 (origin 50, 50), so that pixels a
// drawer puts outside its area stay visible. World 0..10 x 0..10 maps onto
// the area with 10 pixels per unit.
class LineTest : public ::testing::Test {
protected:
  // Clear fills just the origin rectangle, so it runs while the origin still covers the whole
  // bitmap; after SetOrigin the margin would not be white. The green pen is a marker value: the
  // tests look for it later to see that drawing restored the pen colour.
  void SetUp() override {
    out.SetBrushColor(clWhite);
    out.Clear();
    out.SetOrigin({50, 50, 150, 150});
    out.SetPenColor(0x00FF00);
    // World y grows upwards and pixel y downwards, so a point lands at (10 * x, 100 - 10 * y) in
    // the area: world (5, 1) is pixel (50, 90).
    TViewTransform t;
    t.XScale = t.YScale = 10;
    t.X0 = t.Y0 = 0;
    t.X1 = t.Y1 = 10;
    t.Width = t.Height = 100;
    coll.SetTransform(t);
    coll.SetOutput(&out);
    coll.Add(&line);
    line.SetLineColor(kInk);
    line.SetMarkerColor(clBlue);
  }
  void Draw() { coll.DrawAll(); }
  // Canvas pixel of area pixel (x, y).
  TColor At(int x, int y) { return out.Canvas()->Pixel(x + 50, y + 50); }
  // Scans the whole bitmap, margin included, so pixels that land outside the drawing area are
  // counted as well.
  int Count(TColor c) {
    QImage &img = out.Bitmap().Image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += RgbToColor(img.pixel(x, y)) == c;
    return n;
  }
  // Takes the origin off the canvas pen position again, so tests can state it in area pixels, as
  // with At.
  TPoint PenInArea() {
    const TPoint p = out.Canvas()->PenPos();
    return {p.X - 50, p.Y - 50};
  }

  // Members are destroyed in reverse order: the line first, then the collection, then the output.
  // The line takes itself out of the collection when it dies, so the collection has to outlive it.
  TBitmapOutput out{200, 200};
  TGColl coll;
  TLine line;
};

TEST_F(LineTest, NewLineHasEverySettingZero) {
  TLine fresh;
  EXPECT_EQ(fresh.LineWidth(), 0);
  EXPECT_EQ(fresh.LineColor(), 0);
  EXPECT_EQ(fresh.MarkerStyle(), 0);
  EXPECT_EQ(fresh.MarkerSize(), 0);
  EXPECT_EQ(fresh.MarkerColor(), 0);
  EXPECT_EQ(fresh.Points().Count(), 0);
  // setProperty returns true just for a declared property that accepted the value, so this checks
  // that the name is registered and reaches the setter.
  EXPECT_TRUE(fresh.setProperty("MarkerStyle", 7));
  EXPECT_EQ(fresh.MarkerStyle(), 7);
}

TEST_F(LineTest, DrawsThePolylineAndRestoresThePenColour) {
  line.Points().Add(1, 1, 5);
  line.Points().Add(1, 5, 5);
  line.Points().Add(1, 5, 1);
  Draw();
  EXPECT_EQ(At(10, 50), kInk);
  EXPECT_EQ(At(49, 50), kInk);
  EXPECT_EQ(At(50, 50), kInk); // the corner starts the second segment
  EXPECT_EQ(At(50, 89), kInk);
  EXPECT_EQ(At(50, 90), clWhite); // the last point's pixel is not painted
  // A segment leaves out its end pixel: columns 10 to 49 and rows 50 to 89 give 40 + 40.
  EXPECT_EQ(Count(kInk), 80);
  EXPECT_EQ(out.GetPenColor(), 0x00FF00);
  EXPECT_EQ(PenInArea(), (TPoint{50, 90}));
}

TEST_F(LineTest, OutsideAPassNothingIsDrawn) {
  line.Points().Add(1, 1, 5);
  line.Points().Add(1, 5, 5);
  // The unlock and lock pair leaves the line locked again, so the direct Draw must return without
  // touching the output, although the line has points and the output is set.
  line.UnlockDrawing();
  line.LockDrawing();
  line.Draw();
  EXPECT_EQ(Count(kInk), 0);
}

// A lone point has no segment, and the first point never gets a marker, so even a visible marker
// style leaves the bitmap white.
TEST_F(LineTest, EmptyAndSinglePointSeriesDrawNothing) {
  Draw();
  EXPECT_EQ(Count(clWhite), 200 * 200);
  line.Points().Add(1, 5, 5);
  line.SetMarkerStyle(msFilledSquare);
  line.SetMarkerSize(3);
  Draw();
  EXPECT_EQ(Count(clWhite), 200 * 200);
  // The first point still moves the pen, even though nothing is painted.
  EXPECT_EQ(PenInArea(), (TPoint{50, 50}));
}

// A point's flag governs the segment that ends at it. Pixels 10 to 29 and 60 to 79 are drawn, 20
// each, and the stretch from 30 to 60 stays white.
TEST_F(LineTest, FlagZeroLiftsThePen) {
  line.Points().Add(1, 1, 5);
  line.Points().Add(1, 3, 5);
  line.Points().Add(0, 6, 5); // the segment into this point is not drawn
  line.Points().Add(1, 8, 5); // the next one starts at it
  Draw();
  EXPECT_EQ(At(10, 50), kInk);
  EXPECT_EQ(At(29, 50), kInk);
  EXPECT_EQ(At(30, 50), clWhite);
  EXPECT_EQ(At(45, 50), clWhite);
  EXPECT_EQ(At(59, 50), clWhite);
  EXPECT_EQ(At(60, 50), kInk);
  EXPECT_EQ(At(79, 50), kInk);
  EXPECT_EQ(Count(kInk), 40);
}

// No segment leads into the first point, so its flag has nothing to suppress: the segment from 10
// to 30 is drawn with its 20 pixels.
TEST_F(LineTest, FirstPointFlagIsNotConsulted) {
  line.Points().Add(0, 1, 5);
  line.Points().Add(1, 3, 5);
  Draw();
  EXPECT_EQ(Count(kInk), 20);
}

TEST_F(LineTest, ClipDecidesButNeverShortens) {
  // From inside the area to 50 pixels beyond its right edge: drawn whole.
  line.Points().Add(1, 5, 5);
  line.Points().Add(1, 15, 5);
  Draw();
  EXPECT_EQ(At(50, 50), kInk);
  EXPECT_EQ(At(100, 50), kInk);
  EXPECT_EQ(At(140, 50), kInk); // outside the area, on the bitmap
  // Pixels 50 to 149 of the area. The last lies in bitmap column 199, the final one, so nothing is
  // lost at the bitmap's own edge and the count is exact.
  EXPECT_EQ(Count(kInk), 100);
}

TEST_F(LineTest, SegmentTouchingTheAreaEdgeCountsAsInside) {
  // Along the row one past the area (y = 100 = Height): the bounds are included.
  line.Points().Add(1, -2, 0);
  line.Points().Add(1, 12, 0);
  Draw();
  EXPECT_EQ(At(-20, 100), kInk);
  EXPECT_EQ(At(50, 100), kInk);
  // World x from -2 to 12 gives pixels -20 to 119, which is 140, drawn whole although the row lies
  // just below the area's last row, 99.
  EXPECT_EQ(Count(kInk), 140);
}

TEST_F(LineTest, SegmentsWhollyOutsideOnlyMoveThePen) {
  // Every segment lies above the area: nothing drawn, the pen ends at the last point.
  line.Points().Add(1, 1, 11);
  line.Points().Add(1, 5, 14);
  line.Points().Add(1, 9, 12);
  line.SetMarkerStyle(msCircle);
  line.SetMarkerSize(3);
  Draw();
  EXPECT_EQ(Count(kInk), 0);
  EXPECT_EQ(Count(clBlue), 0); // markers outside the area are not drawn either
  EXPECT_EQ(PenInArea(), (TPoint{90, -20}));
}

TEST_F(LineTest, SegmentCrossingTheCornerOutsideIsSkipped) {
  // (-10, 1)-(1, -10) in area pixels passes outside the top-left corner.
  line.Points().Add(1, -1, 9.9);
  line.Points().Add(1, 0.1, 11);
  Draw();
  EXPECT_EQ(Count(kInk), 0);
  EXPECT_EQ(PenInArea(), (TPoint{1, -10}));
}

TEST_F(LineTest, MarkersAtEveryPointButTheFirst) {
  line.Points().Add(1, 2, 5);
  line.Points().Add(1, 5, 5);
  line.Points().Add(1, 8, 5);
  line.SetLineColor(kInk);
  line.SetMarkerStyle(msFilledSquare);
  line.SetMarkerSize(2);
  Draw();
  EXPECT_NE(At(18, 48), clBlue); // first point: no marker
  EXPECT_EQ(At(48, 48), clBlue);
  EXPECT_EQ(At(78, 48), clBlue);
  // Each marker is 4 x 4 pixels. The full 16 for the middle point show that markers are painted
  // after the lines: its square covers row 50 and columns 48 to 51, and the next segment, starting
  // at column 50, would otherwise paint ink over part of it.
  EXPECT_EQ(Count(clBlue), 2 * 16);
  EXPECT_EQ(out.GetPenColor(), 0x00FF00); // restored after the markers too
}

TEST_F(LineTest, MarkerSizeZeroDrawsTheLineOnly) {
  line.Points().Add(1, 2, 5);
  line.Points().Add(1, 5, 5);
  line.SetMarkerStyle(msCircle);
  line.SetMarkerSize(0);
  Draw();
  // The line alone covers pixels 20 to 49; size 0 suppresses the marker although its style is a
  // visible one.
  EXPECT_EQ(Count(kInk), 30);
  EXPECT_EQ(Count(clBlue), 0);
}

// The centre must satisfy 0 < x < 100 and 0 < y < 100, so 0 and 100 fail while 1 and 99 pass. The
// clip test for segments differs: there the bounds count as inside.
TEST_F(LineTest, MarkerCentreMustLieStrictlyInsideTheArea) {
  // Points on one vertical line with flags 0, so only markers are drawn.
  struct Case {
    int px, py;
    bool drawn;
  } cases[] = {{0, 50, false}, {1, 50, true},   {99, 50, true}, {100, 50, false},
               {50, 0, false}, {50, 1, true},   {50, 99, true}, {50, 100, false},
               {-5, 50, false}, {50, 120, false}};
  for (const Case &c : cases) {
    // Markers near the edge spill into the margin, so the origin is widened to the whole bitmap
    // before Clear and then narrowed again. Otherwise leftovers would be counted in the next case.
    out.SetOrigin({0, 0, 200, 200});
    out.SetBrushColor(clWhite);
    out.Clear();
    out.SetOrigin({50, 50, 150, 150});
    line.Points().Clear();
    // This point just takes the place of the first one, which gets no marker; the second point is
    // the one under test.
    line.Points().Add(0, 5, 5);
    // Reverses the fixture's mapping to hit a chosen pixel: row 120 needs world y 10 - 12 = -2.
    line.Points().Add(0, c.px / 10.0, 10 - c.py / 10.0);
    line.SetMarkerStyle(msCross);
    line.SetMarkerSize(3);
    Draw();
    EXPECT_EQ(Count(clBlue) > 0, c.drawn) << c.px << "," << c.py;
  }
}

TEST_F(LineTest, DrawMarkerAtUsesTheTransformSize) {
  // A subclass calls DrawMarkerAt directly with area pixels, so the inside test is checked without
  // points or a world transform. It leaves when locked, as a drawer must outside a pass.
  struct TProbeLine : TLineBase {
    void Draw() override {
      if (FDrawLocked) return;
      DrawMarkerAt(0, 5, msFilledSquare, 2);
      DrawMarkerAt(5, 0, msFilledSquare, 2);
      DrawMarkerAt(100, 5, msFilledSquare, 2);
      DrawMarkerAt(5, 100, msFilledSquare, 2);
      DrawMarkerAt(99, 99, msFilledSquare, 2);
    }
  } probe;
  coll.Add(&probe);
  // The probe sets no colour of its own, so its markers appear in the pen colour the output
  // already has.
  out.SetPenColor(kInk);
  line.SetVisible(false);
  Draw();
  // The marker covers 97 to 100, one pixel past the area, and keeps its 16 pixels: the centre
  // decides, and the shape is not trimmed.
  EXPECT_EQ(Count(kInk), 16); // only the one at (99, 99)
  EXPECT_EQ(At(97, 97), kInk);
}

TEST_F(LineTest, BlackAndWhiteModeDrawsLineAndMarkersBlack) {
  line.Points().Add(1, 2, 5);
  line.Points().Add(1, 5, 5);
  line.Points().Add(1, 5, 8);
  line.SetLineColor(clRed);
  line.SetMarkerColor(clBlue);
  line.SetMarkerStyle(msTriangleUp);
  line.SetMarkerSize(3);
  // SetUp left the brush white, which could not be told from the background; with kFill the
  // triangles' insides can be counted.
  out.SetBrushColor(kFill); // triangle fills keep their brush
  coll.SetBWColors(true);
  Draw();
  EXPECT_EQ(Count(clRed), 0);
  EXPECT_EQ(Count(clBlue), 0);
  EXPECT_EQ(At(20, 50), clBlack);
  EXPECT_EQ(At(50, 35), clBlack);
  EXPECT_EQ(At(50, 46), clBlack); // the marker's outline
  EXPECT_GT(Count(kFill), 0);
  EXPECT_EQ(out.GetPenColor(), 0x00FF00);

  // Draws again over the black picture. Red and blue return because the mode replaces colours
  // while drawing and leaves those stored in the line alone.
  coll.SetBWColors(false);
  Draw();
  EXPECT_GT(Count(clRed), 0);
  EXPECT_GT(Count(clBlue), 0);
}

// 1e12 world units are 1e13 pixels, far beyond the int limit of 2147483647, and 1e300 is further
// still, so coordinates must be limited before they become integers. Just the start pixel of the
// first segment is checked; where the far ends land is left open.
TEST_F(LineTest, FarAwayPointsAreHarmless) {
  line.Points().Add(1, 5, 5);
  line.Points().Add(1, 1e12, -1e12);
  line.Points().Add(1, -1e300, 5);
  line.Points().Add(1, 5, 5);
  line.SetMarkerStyle(msCircle);
  line.SetMarkerSize(4);
  Draw();
  EXPECT_EQ(At(50, 50), kInk);
}

TEST_F(LineTest, DestroyedLineLeavesTheCollection) {
  auto extra = std::make_unique<TLine>();
  extra->Points().Add(1, 1, 1);
  extra->Points().Add(1, 2, 2);
  coll.Add(extra.get());
  // Destroys the line while it is still registered. The collection must drop it then, or the Draw
  // below would call a dead object; the count of 1 is the fixture's own line.
  extra.reset();
  EXPECT_EQ(coll.Count(), 1);
  Draw();
}

} // namespace
