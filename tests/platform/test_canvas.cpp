// Pixel behaviour of the canvas that every drawer relies on, checked on small
// images: end pixels of lines, exclusive fill edges, the brush rules, text
// background, not-XOR, block copies.
#include "platform/exception.h"
#include "platform/tcanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Draws through a TCanvas into a small QImage and reads the pixels back, so that each drawing rule
// is stated as exact positions or counts. The CanvasTest fixture starts every test with a white 12
// x 12 image, 144 pixels, and a pen in this colour; tests that need another size or a fresh image
// call Reset again. Its helpers read one pixel, draw the image as text rows or count a colour. The
// colour, set and bitmap tests do without the fixture and check those types on their own.
constexpr TColor kInk = 0x123456;

class CanvasTest : public ::testing::Test {
protected:
  void SetUp() override { Reset(12, 12); }

  // Gives a new white image and sets the pen colour, nothing else. Pen style, width and mode, the
  // brush and the font stay as the test left them, so a test that calls this midway must set them
  // again itself.
  void Reset(int w, int h) {
    // The canvas holds a pointer to the image, so it is detached before the image is replaced and
    // attached again after the fill.
    canvas.SetImage(nullptr);
    image = QImage(w, h, QImage::Format_RGB32);
    // A new QImage has undefined pixels; without this fill the white background that the tests
    // count on would be missing.
    image.fill(0xFFFFFFFFu);
    canvas.SetImage(&image);
    canvas.Pen().SetColor(kInk);
  }

  TColor At(int x, int y) { return canvas.Pixel(x, y); }

  // The image as rows of '#' (the ink colour), '.' (white) and '?' (anything else).
  std::vector<std::string> Map() {
    QImage *img = canvas.Image();
    std::vector<std::string> rows;
    for (int y = 0; y < img->height(); ++y) {
      std::string row;
      for (int x = 0; x < img->width(); ++x) {
        // QImage keeps red in the high colour byte and TColor in the low one, so the pixel is
        // converted before it is compared.
        TColor c = RgbToColor(img->pixel(x, y));
        row += c == kInk ? '#' : c == clWhite ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  // When the counts of two colours add up to the size of the image, no third colour exists, which
  // is how the tests show that nothing was blended.
  int Count(TColor c) {
    QImage *img = canvas.Image();
    int n = 0;
    for (int y = 0; y < img->height(); ++y)
      for (int x = 0; x < img->width(); ++x)
        n += RgbToColor(img->pixel(x, y)) == c;
    return n;
  }

  // Members are destroyed in reverse order, so the canvas goes before the image it points to. Keep
  // this order.
  QImage image;
  TCanvas canvas;
};

TEST(ColorTest, LowByteIsRed) {
  EXPECT_EQ(ColorToQColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(ColorToQColor(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(ColorToQColor(0x808080), QColor(128, 128, 128));
  // Red 12 lands in the low byte and blue 56 in the high one, giving 563412. Going to QRgb, as
  // below, also sets the alpha byte to FF.
  EXPECT_EQ(QColorToColor(QColor(0x12, 0x34, 0x56)), 0x563412);
  EXPECT_EQ(ColorToRgb(0x563412), 0xFF123456u);
  EXPECT_EQ(RgbToColor(0xFF123456u), 0x563412);
  // The high byte of a colour value carries nothing.
  EXPECT_EQ(ColorToQColor(0x7F0000FF), QColor(255, 0, 0));
}

TEST(SetTest, ComparesAsAWhole) {
  enum class E { a, b, c };
  using S = TSet<E>;
  EXPECT_EQ(S({E::a}), S({E::a}));
  EXPECT_FALSE(S({E::a, E::b}) == S({E::a}));
  EXPECT_TRUE(S({E::a, E::b}).Contains(E::b));
  EXPECT_TRUE(S({E::a, E::b}).ContainsAll(S({E::b})));
  EXPECT_TRUE(S().Empty());
  // Minus removes the right set's elements from the left one, leaving b; plus, below, unites the
  // two sets.
  EXPECT_EQ(S({E::a, E::b}) - S({E::a}), S({E::b}));
  EXPECT_EQ(S({E::a}) + S({E::c}), S({E::a, E::c}));
}

TEST_F(CanvasTest, LineLeavesItsEndPixelUnpaintedInEveryDirection) {
  struct Case {
    TPoint from, to;
  } cases[] = {
      {{1, 1}, {8, 1}}, {{8, 1}, {1, 1}}, {{1, 1}, {1, 8}}, {{1, 8}, {1, 1}},
      {{1, 1}, {8, 8}}, {{8, 8}, {1, 1}}, {{1, 1}, {8, 4}}, {{8, 4}, {1, 1}},
  };
  for (const Case &c : cases) {
    Reset(12, 12);
    canvas.MoveTo(c.from.X, c.from.Y);
    canvas.LineTo(c.to.X, c.to.Y);
    SCOPED_TRACE(std::to_string(c.from.X) + "," + std::to_string(c.from.Y) + " -> " +
                 std::to_string(c.to.X) + "," + std::to_string(c.to.Y));
    EXPECT_EQ(At(c.from.X, c.from.Y), kInk);
    EXPECT_EQ(At(c.to.X, c.to.Y), clWhite);
    // A line has one pixel for each step along its longer axis. From (1,1) to (8,4) that is max(7,
    // 3) = 7 pixels, with the start painted and the end left out.
    const int len = std::max(std::abs(c.to.X - c.from.X), std::abs(c.to.Y - c.from.Y));
    EXPECT_EQ(Count(kInk), len); // one pixel per step, nothing blended
    // The pen moves to the end point although that pixel is not painted; this is what lets the
    // next LineTo continue without a gap.
    EXPECT_EQ(canvas.PenPos(), c.to);
  }
}

TEST_F(CanvasTest, PolylineOfLineToPaintsEachCornerOnceAndNotTheLastPoint) {
  canvas.MoveTo(1, 1);
  canvas.LineTo(5, 1);
  canvas.LineTo(5, 4);
  canvas.LineTo(1, 4);
  // The segments paint 4, 3 and 4 pixels. Each corner is left out by the line that ends there and
  // painted by the one that starts there; (1,4) starts no line and stays white.
  const std::vector<std::string> expected = {
      "............", ".#####......", ".....#......", ".....#......", "..####......",
  };
  auto map = Map();
  for (size_t y = 0; y < expected.size(); ++y)
    EXPECT_EQ(map[y], expected[y]) << "row " << y;
}

TEST_F(CanvasTest, ZeroLengthLinePaintsNothing) {
  canvas.MoveTo(3, 3);
  canvas.LineTo(3, 3);
  EXPECT_EQ(Count(kInk), 0);
}

TEST_F(CanvasTest, NoAntialiasingOnSlantedLines) {
  canvas.MoveTo(0, 0);
  canvas.LineTo(11, 5);
  EXPECT_EQ(Count(kInk) + Count(clWhite), 144);
}

TEST_F(CanvasTest, FillRectExcludesRightAndBottomEdges) {
  canvas.Brush().SetColor(kInk);
  // The numbers are left, top, right and bottom. Columns 2 to 4 and rows 3 to 6 are painted, 3 x 4
  // pixels, and (4,6) is the last of them.
  canvas.FillRect({2, 3, 5, 7});
  EXPECT_EQ(Count(kInk), 3 * 4);
  EXPECT_EQ(At(2, 3), kInk);
  EXPECT_EQ(At(4, 6), kInk);
  EXPECT_EQ(At(5, 6), clWhite);
  EXPECT_EQ(At(4, 7), clWhite);
}

TEST_F(CanvasTest, FillRectOfEmptyOrInvertedRectanglePaintsNothing) {
  canvas.Brush().SetColor(kInk);
  canvas.FillRect({5, 5, 5, 9});
  // An inverted rectangle is not turned round but counts as empty, unlike the corners given to
  // Rectangle.
  canvas.FillRect({5, 5, 2, 9});
  canvas.FillRect({5, 5, 9, 2});
  EXPECT_EQ(Count(kInk), 0);
}

TEST_F(CanvasTest, SettingBrushColourMakesClearBrushSolid) {
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  // Setting a colour turns a clear brush solid but leaves a hatched one as it is. Code that wants
  // a coloured brush to stay clear must set the style after the colour.
  canvas.Brush().SetColor(kInk);
  EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsSolid);
  canvas.Brush().SetStyle(TBrushStyle::bsCross);
  canvas.Brush().SetColor(kInk);
  EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsCross);
}

TEST_F(CanvasTest, ClearBrushFillsNothing) {
  canvas.Brush().SetColor(kInk);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.FillRect({0, 0, 12, 12});
  EXPECT_EQ(Count(kInk), 0);
}

TEST_F(CanvasTest, HatchBrushPaintsItsLinesAndLeavesTheGaps) {
  canvas.Brush().SetColor(kInk);
  canvas.Brush().SetStyle(TBrushStyle::bsHorizontal);
  canvas.FillRect({0, 0, 12, 12});
  const int ink = Count(kInk);
  EXPECT_GT(ink, 0);
  EXPECT_EQ(ink + Count(clWhite), 144); // the gaps keep the background
  EXPECT_LT(ink, 144 / 2);
  // Horizontal hatching: every row is either all ink or all background.
  auto map = Map();
  for (const std::string &row : map)
    EXPECT_TRUE(row == std::string(12, '#') || row == std::string(12, '.')) << row;
}

TEST_F(CanvasTest, RectangleOutlineStaysInsideExclusiveEdges) {
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  // The outline covers columns 1 to 5 and rows 1 to 4, which is 5 + 5 + 2 + 2 = 14 pixels. The
  // same corners given in reverse, in the next test, must give the same 14.
  canvas.Rectangle(1, 1, 6, 5);
  const std::vector<std::string> expected = {
      "............", ".#####......", ".#...#......",
      ".#...#......", ".#####......", "............",
  };
  auto map = Map();
  for (size_t y = 0; y < expected.size(); ++y)
    EXPECT_EQ(map[y], expected[y]) << "row " << y;
}

TEST_F(CanvasTest, RectangleDrawnBackwardsIsTheSame) {
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Rectangle(6, 5, 1, 1);
  EXPECT_EQ(Count(kInk), 14);
  EXPECT_EQ(At(1, 1), kInk);
  EXPECT_EQ(At(5, 4), kInk);
  EXPECT_EQ(At(6, 5), clWhite);
}

TEST_F(CanvasTest, EllipseFitsItsBoxWithExclusiveEdges) {
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Ellipse(1, 1, 11, 11);
  auto map = Map();
  // These start values lie outside the image, so the first ink pixel replaces all four. If nothing
  // was drawn they remain and the checks below fail.
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      if (map[y][x] == '#') {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  EXPECT_EQ(minX, 1);
  EXPECT_EQ(maxX, 10);
  EXPECT_EQ(minY, 1);
  EXPECT_EQ(maxY, 10);
  EXPECT_EQ(map[6][6], '.'); // clear brush: the inside is untouched
  EXPECT_EQ(Count(kInk) + Count(clWhite), 144);
}

TEST_F(CanvasTest, EllipseWithSolidBrushFillsItsInside) {
  canvas.Brush().SetColor(clRed);
  canvas.Ellipse(1, 1, 11, 11);
  EXPECT_EQ(At(6, 6), clRed);
  EXPECT_EQ(At(1, 6), kInk);
  EXPECT_EQ(At(0, 0), clWhite);
}

TEST_F(CanvasTest, PolylineLeavesItsLastPointAndIgnoresThePenPosition) {
  canvas.MoveTo(10, 10);
  const TPoint pts[] = {{1, 1}, {6, 1}, {6, 6}, {1, 1}};
  canvas.Polyline(pts, 4);
  EXPECT_EQ(At(1, 1), kInk); // painted as the start of the first segment
  EXPECT_EQ(At(6, 1), kInk);
  EXPECT_EQ(At(6, 6), kInk);
  // This pixel lies on the closing diagonal from (6,6) to (1,1), so the last segment was drawn.
  EXPECT_EQ(At(2, 2), kInk);
  EXPECT_EQ(At(10, 10), clWhite);
  // Polyline neither starts at the pen position nor moves it, in contrast to LineTo.
  EXPECT_EQ(canvas.PenPos(), (TPoint{10, 10}));
}

TEST_F(CanvasTest, PolygonFillsWithTheBrushAndOutlinesWithThePen) {
  canvas.Brush().SetColor(clRed);
  const TPoint pts[] = {{1, 1}, {10, 1}, {10, 10}, {1, 10}, {1, 1}};
  canvas.Polygon(pts, 5);
  EXPECT_EQ(At(1, 1), kInk);
  // The points of a polygon are painted themselves, so column 10 belongs to the outline. A
  // Rectangle with its right edge at 10 would end in column 9.
  EXPECT_EQ(At(10, 5), kInk);
  EXPECT_EQ(At(5, 5), clRed);
  EXPECT_EQ(At(11, 11), clWhite);

  Reset(12, 12);
  // Reset keeps the red brush, so it has to be cleared here for the inside to stay white.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Polygon(pts, 5);
  EXPECT_EQ(At(5, 5), clWhite);
  EXPECT_EQ(At(10, 5), kInk);
}

TEST_F(CanvasTest, NotXorPenShowsPenColourOnWhiteAndErasesWhenDrawnAgain) {
  canvas.Pen().SetColor(clRed);
  canvas.Pen().SetMode(TPenMode::pmNotXor);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Rectangle(2, 2, 9, 9);
  EXPECT_EQ(At(2, 2), clRed);
  EXPECT_EQ(At(8, 5), clRed);
  // A 7 x 7 outline has 4 x 7 - 4 = 24 pixels. A corner painted twice would flip back to white and
  // lower the count.
  EXPECT_EQ(Count(clRed), 24); // every outline pixel once, corners included
  EXPECT_EQ(At(5, 5), clWhite);
  // Not-XOR of white with pen colour P gives P, and of P with P gives white, so the second drawing
  // restores the background.
  canvas.Rectangle(2, 2, 9, 9);
  EXPECT_EQ(Count(clWhite), 144);

  // On another colour the result is the inverse of screen XOR pen.
  canvas.Brush().SetColor(0x00FF00);
  canvas.FillRect({0, 0, 12, 12}); // fills are not affected by the pen mode
  EXPECT_EQ(Count(0x00FF00), 144);
  canvas.MoveTo(0, 0);
  canvas.LineTo(5, 0);
  // The complement also sets the high byte, which the mask removes, as a pixel has only 24 bits of
  // colour.
  EXPECT_EQ(At(0, 0), ~(0x00FF00 ^ clRed) & 0xFFFFFF);
}

TEST_F(CanvasTest, NotXorFiguresAndDashedLinesEraseWhenDrawnAgain) {
  Reset(30, 30);
  canvas.Pen().SetMode(TPenMode::pmNotXor);
  canvas.Pen().SetColor(clBlue);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  // The pen is set back to solid after the dashed line, so both calls draw the ellipse and the
  // triangle with the same style and hit the same pixels.
  auto figures = [&] {
    canvas.Ellipse(2, 2, 20, 16);
    canvas.Pen().SetStyle(TPenStyle::psDashDot);
    canvas.MoveTo(0, 29);
    canvas.LineTo(29, 3);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    const TPoint tri[] = {{5, 5}, {25, 8}, {9, 25}};
    canvas.Polyline(tri, 3);
  };
  figures();
  // Where two figures cross, the second one flips the pixel back to white. The number of blue
  // pixels therefore depends on the crossings and only a lower bound is checked.
  EXPECT_GT(Count(clBlue), 40);
  EXPECT_EQ(Count(clBlue) + Count(clWhite), 900);
  figures();
  EXPECT_EQ(Count(clWhite), 900);
}

TEST_F(CanvasTest, DashedPenLeavesGaps) {
  Reset(40, 3);
  canvas.Pen().SetStyle(TPenStyle::psDot);
  canvas.MoveTo(0, 1);
  canvas.LineTo(40, 1);
  const int ink = Count(kInk);
  EXPECT_GT(ink, 10);
  EXPECT_LT(ink, 30);
  canvas.Pen().SetStyle(TPenStyle::psClear);
  canvas.MoveTo(0, 0);
  canvas.LineTo(40, 0);
  // A clear pen paints nothing, so the count is still that of the dotted line.
  EXPECT_EQ(Count(kInk), ink);
}

TEST_F(CanvasTest, WidePenIsWiderThanOnePixel) {
  canvas.Pen().SetWidth(3);
  canvas.MoveTo(2, 6);
  canvas.LineTo(9, 6);
  EXPECT_EQ(At(5, 5), kInk);
  EXPECT_EQ(At(5, 6), kInk);
  EXPECT_EQ(At(5, 7), kInk);
  EXPECT_EQ(At(5, 9), clWhite);
}

TEST_F(CanvasTest, TextWithSolidBrushPaintsItsBackground) {
  Reset(80, 30);
  canvas.Font().SetColor(kInk);
  canvas.Brush().SetColor(clRed);
  canvas.TextOut(3, 4, "Hg");
  const int w = canvas.TextWidth("Hg"), h = canvas.TextHeight("Hg");
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  // The given point is the top left corner of the text cell. The pen ends one text width further
  // right, at the same height.
  EXPECT_EQ(canvas.PenPos(), (TPoint{3 + w, 4}));
  // The whole cell is either background colour or glyph; nothing outside it.
  int glyph = 0, outside = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      // The cell has exclusive right and bottom edges, like a filled rectangle. Inside it, every
      // pixel that is not background counts as glyph, blended edges included.
      const bool in = x >= 3 && x < 3 + w && y >= 4 && y < 4 + h;
      const TColor c = At(x, y);
      if (!in)
        outside += c != clWhite;
      else
        glyph += c != clRed;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(glyph, 0);
  EXPECT_EQ(At(3, 4), clRed);
}

TEST_F(CanvasTest, TextWithOtherBrushIsTransparent) {
  Reset(80, 30);
  canvas.Font().SetColor(kInk);
  canvas.Brush().SetColor(clRed);
  // The style comes after the colour, because setting the colour would make the brush solid again.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.TextOut(3, 4, "Hg");
  EXPECT_EQ(Count(clRed), 0);
  EXPECT_GT(80 * 30 - Count(clWhite), 0);
}

TEST_F(CanvasTest, FontSizeIsPointsAt96PixelsPerInch) {
  TFont f;
  f.SetSize(12);
  // 12 points at 96 pixels per inch are 12 x 96 / 72 = 16 pixels. A negative size is the height in
  // pixels directly, so -20 gives 20.
  EXPECT_EQ(f.PixelHeight(), 16);
  f.SetSize(-20);
  EXPECT_EQ(f.PixelHeight(), 20);
  // Text can be measured on a canvas that has no image.
  TCanvas c;
  c.Font().SetSize(8);
  const int small = c.TextHeight("X");
  c.Font().SetSize(24);
  EXPECT_GT(c.TextHeight("X"), small);
  EXPECT_GT(c.TextWidth("XXXX"), c.TextWidth("X"));
}

// One canvas measures and writes the same texts in more fonts than it keeps
// laid-out texts for, turn by turn (as a chart writes its day numbers at two
// sizes and its legend in a third font): every width and every picture is the
// one a fresh canvas gives in that font.
TEST_F(CanvasTest, TextsInChangingFontsAreMeasuredAndWrittenInTheCurrentOne) {
  struct TFontCase {
    const char *Name;
    int Size;
    bool Bold;
  };
  // The last entry repeats the first, so the canvas returns to a font after five others have been
  // used in between.
  const TFontCase fonts[] = {{"Arial", 8, false},        {"Arial", 10, false},
                             {"Arial", 8, true},         {"MS Sans Serif", 8, false},
                             {"Courier New", 12, false}, {"Times New Roman", 16, true},
                             {"Arial", 8, false}};
  const QString texts[] = {"07", "29", "12.2026", "Sensitivity", "W"};
  auto setFont = [](TFont &f, const TFontCase &c) {
    f.SetName(c.Name);
    f.SetSize(c.Size);
    f.SetStyle(c.Bold ? TFontStyles{TFontStyle::fsBold} : TFontStyles{});
  };
  // Writes the text on a fresh white image and returns a deep copy of the pixels. The canvas must
  // be detached at the end, because the shared one outlives the image variables of each turn.
  auto written = [&](TCanvas &c, QImage &img, const QString &text) {
    img = QImage(120, 40, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    c.SetImage(&img);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.TextOut(2, 3, text);
    const QImage result = c.Image()->copy();
    c.SetImage(nullptr);
    return result;
  };
  for (int round = 0; round < 2; ++round)
    for (const TFontCase &f : fonts)
      for (const QString &text : texts) {
        SCOPED_TRACE(std::string(f.Name) + " " + std::to_string(f.Size) +
                     (f.Bold ? " bold " : " ") + text.toStdString() + " round " +
                     std::to_string(round));
        setFont(canvas.Font(), f);
        // A canvas that has never seen another font serves as the reference for the shared one.
        TCanvas fresh;
        setFont(fresh.Font(), f);
        QImage mine, theirs;
        EXPECT_EQ(canvas.TextWidth(text), fresh.TextWidth(text));
        EXPECT_EQ(written(canvas, mine, text), written(fresh, theirs, text));
        EXPECT_EQ(canvas.PenPos(), (TPoint{2 + fresh.TextWidth(text), 3}));
      }
}

TEST_F(CanvasTest, FontAssignCopiesEveryAttribute) {
  TFont a, b;
  a.SetName("Arial");
  a.SetSize(14);
  a.SetColor(clRed);
  a.SetStyle({TFontStyle::fsBold});
  a.SetCharset(204);
  b.Assign(a);
  EXPECT_EQ(a, b);
  // Shows that the copied style also reaches the Qt font, not just the stored attributes.
  EXPECT_TRUE(b.QtFont().bold());
}

TEST_F(CanvasTest, CopyRectCopiesABlockExactly) {
  QImage srcImage(12, 12, QImage::Format_RGB32);
  srcImage.fill(0xFFFFFFFFu);
  TCanvas src(&srcImage);
  src.Brush().SetColor(kInk);
  src.FillRect({0, 0, 4, 4});
  src.SetPixel(5, 5, clRed);
  // Every pixel moves by (4,4). Of the 4 x 4 square only columns and rows 2 and 3 lie in the
  // source block, so they arrive at 6 and 7, and the red pixel goes from (5,5) to (9,9).
  canvas.CopyRect({6, 6, 12, 12}, src, {2, 2, 8, 8});
  EXPECT_EQ(Count(kInk), 4); // the 2 x 2 corner of the square
  EXPECT_EQ(At(6, 6), kInk);
  EXPECT_EQ(At(7, 7), kInk);
  EXPECT_EQ(At(8, 8), clWhite);
  EXPECT_EQ(At(9, 9), clRed);
}

TEST_F(CanvasTest, CopyRectWithinOneImageAndDraw) {
  canvas.SetPixel(0, 0, kInk);
  canvas.SetPixel(1, 1, kInk);
  // Source and target overlap, so the copy must use the pixels as they were before it began.
  // Reading ones already overwritten would carry the ink on to (3,3) and give 4 pixels.
  canvas.CopyRect({1, 1, 4, 4}, canvas, {0, 0, 3, 3});
  EXPECT_EQ(At(1, 1), kInk);
  EXPECT_EQ(At(2, 2), kInk);
  EXPECT_EQ(Count(kInk), 3);

  QImage stamp(2, 2, QImage::Format_RGB32);
  stamp.fill(ColorToRgb(clRed));
  canvas.Draw(10, 10, stamp);
  EXPECT_EQ(Count(clRed), 4);
  EXPECT_EQ(At(11, 11), clRed);
}

TEST_F(CanvasTest, ArcRunsCounterClockwiseFromStartRayToEndRay) {
  Reset(21, 21);
  // The quarter from the ray to the right (3 o'clock) to the ray up (12 o'clock).
  canvas.Arc(0, 0, 21, 21, 20, 10, 10, 0);
  // The points 20,10 and 10,0 only set the directions of the rays from the centre (10,10). As y
  // grows downwards, the wanted quarter has y up to 10; drawn clockwise, the arc would fill the
  // other three quarters.
  int upperRight = 0, elsewhere = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      if (At(x, y) == kInk) (x >= 10 && y <= 10 ? upperRight : elsewhere)++;
  EXPECT_GT(upperRight, 10);
  EXPECT_EQ(elsewhere, 0);
}

TEST_F(CanvasTest, DrawingFarOutsideTheImageIsHarmless) {
  // The distance between these two ends does not fit in 32 bits, so the line cannot be measured in
  // plain int arithmetic.
  canvas.MoveTo(INT32_MIN, INT32_MIN);
  canvas.LineTo(INT32_MAX, INT32_MAX);
  canvas.MoveTo(-1000000, 5);
  canvas.LineTo(1000000, 5);
  // A line whose ends are both far outside must still paint the part that crosses the image.
  EXPECT_EQ(At(3, 5), kInk);
  canvas.Brush().SetColor(kInk);
  canvas.FillRect({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
  EXPECT_EQ(Count(kInk), 144);
}

TEST_F(CanvasTest, CanvasWithoutImageDrawsNothingButTracksThePen) {
  TCanvas c;
  c.MoveTo(1, 2);
  c.LineTo(5, 6);
  c.FillRect({0, 0, 4, 4});
  EXPECT_EQ(c.PenPos(), (TPoint{5, 6}));
  // Without an image there is no pixel to read and the answer is -1, which differs from every
  // 24-bit colour value.
  EXPECT_EQ(c.Pixel(0, 0), -1);
}

TEST(BitmapTest, ResizeKeepsPixelsAndNewOnesAreWhite) {
  TBitmap b;
  b.SetWidth(4);
  b.SetHeight(3);
  EXPECT_EQ(b.Image().size(), QSize(4, 3));
  b.Canvas().SetPixel(1, 1, clRed);
  b.SetSize(6, 5);
  EXPECT_EQ(b.Width(), 6);
  EXPECT_EQ(b.Height(), 5);
  EXPECT_EQ(b.Canvas().Pixel(1, 1), clRed);
  // (5,4) is the last pixel of the 6 x 5 image and lay outside the old 4 x 3 one, so it shows what
  // colour added pixels get.
  EXPECT_EQ(b.Canvas().Pixel(5, 4), clWhite);
  // Painting continues on the resized image.
  b.Canvas().Brush().SetColor(clBlue);
  // With exclusive edges this rectangle is exactly the one pixel (5,4).
  b.Canvas().FillRect({5, 4, 6, 5});
  EXPECT_EQ(b.Canvas().Pixel(5, 4), clBlue);
}

TEST(BitmapTest, WidthSetBeforeHeightIsKept) {
  TBitmap b;
  b.SetWidth(7); // no height yet: no pixels, but the width is remembered
  EXPECT_EQ(b.Width(), 7);
  b.SetHeight(2);
  EXPECT_EQ(b.Image().size(), QSize(7, 2));
}

} // namespace
