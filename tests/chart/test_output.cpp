// Drawing outputs: the origin offset exactly where it applies, the record of
// settings, the 16-bit size, the brush states that drawers rely on and the
// block copies.
#include "chart/uoutput_canvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr TColor kInk = 0x123456;

// The bare base class, made drawable only so its record can be read.
class TRecordOnly : public TBaseOutput {
public:
  using TBaseOutput::TBaseOutput;
  void FillRect(const TRect &, TColor) override {}
};

// The smallest rectangle around the pixels of colour c. The null QRect it starts from adds nothing
// to a union, and it is returned as it is when the colour does not occur.
QRect Bounds(TBitmapOutput &o, TColor c) {
  QImage &img = o.Bitmap().Image();
  QRect r;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (RgbToColor(img.pixel(x, y)) == c) r |= QRect(x, y, 1, 1);
  return r;
}

int Count(TBitmapOutput &o, TColor c) {
  QImage &img = o.Bitmap().Image();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += RgbToColor(img.pixel(x, y)) == c;
  return n;
}

// The record starts as colour 0 for pen and brush and an origin covering the whole size. Without a
// canvas there is no font, so text measures 0. Style values are kept as given, even ones that name
// no style.
TEST(BaseOutputTest, NewOutputCoversItsSizeAndRecordsSettings) {
  TRecordOnly o(100, 80);
  EXPECT_EQ(o.Origin(), (TRect{0, 0, 100, 80}));
  EXPECT_EQ(o.AreaWidth(), 100);
  EXPECT_EQ(o.AreaHeight(), 80);
  EXPECT_EQ(o.Width(), 100);
  EXPECT_EQ(o.Height(), 80);
  EXPECT_EQ(o.GetBrushColor(), 0);
  EXPECT_EQ(o.GetPenColor(), 0);
  o.SetBrushColor(kInk);
  o.SetPenColor(clRed);
  o.SetBrushStyle(3);
  o.SetPenStyle(-252645136);
  EXPECT_EQ(o.GetBrushColor(), kInk);
  EXPECT_EQ(o.GetPenColor(), clRed);
  EXPECT_EQ(o.BrushStyle(), 3);
  EXPECT_EQ(o.PenStyle(), -252645136);
  EXPECT_EQ(o.GetFont(), nullptr);
  EXPECT_EQ(o.TextWidth("abc"), 0);
  EXPECT_EQ(o.TextHeight("abc"), 0);
  o.SetOrigin({5, 6, 25, 16});
  // The area size comes from the origin: 25 - 5 = 20 wide and 16 - 6 = 10 high.
  EXPECT_EQ(o.AreaWidth(), 20);
  EXPECT_EQ(o.AreaHeight(), 10);
}

// Sizes keep their low 16 bits: 70000 - 65536 = 4464, 65536 becomes 0 and -1 becomes 65535. The
// origin stays at the size given on construction, so the two can disagree until the caller sets it
// again.
TEST(BaseOutputTest, SetSizeIsSixteenBitAndLeavesTheOrigin) {
  struct Case {
    int w, h, storedW, storedH;
  } cases[] = {{70000, 100, 4464, 100}, {65535, 65536, 65535, 0}, {300, 200, 300, 200},
               {-1, 5, 65535, 5}};
  for (const Case &c : cases) {
    TRecordOnly o(10, 20);
    o.SetSize(static_cast<uint16_t>(c.w), static_cast<uint16_t>(c.h));
    EXPECT_EQ(o.Width(), c.storedW) << c.w;
    EXPECT_EQ(o.Height(), c.storedH) << c.h;
    EXPECT_EQ(o.Origin(), (TRect{0, 0, 10, 20}));
  }
}

class BitmapOutputTest : public ::testing::Test {
protected:
  // Also called in the middle of a test to wipe the picture. It does not reset the origin, so
  // Clear then covers just the current origin rectangle.
  void SetUp() override {
    out.SetBrushColor(clWhite);
    out.Clear();
    out.SetPenColor(kInk);
  }
  TBitmapOutput out{200, 160};
  TCanvas &Canvas() { return *out.Canvas(); }
  TColor At(int x, int y) { return Canvas().Pixel(x, y); }
};

TEST_F(BitmapOutputTest, BitmapHasTheSizeGiven) {
  EXPECT_EQ(out.Bitmap().Image().size(), QSize(200, 160));
  EXPECT_EQ(out.Canvas(), &out.Bitmap().Canvas());
}

TEST_F(BitmapOutputTest, OriginIsAddedToLinesAndFills) {
  out.SetOrigin({50, 50, 150, 130});
  out.MoveTo(0, 0);
  out.LineTo(10, 0);
  // LineTo leaves out its end pixel, so columns 50 to 59 are painted, yet the pen moves on to 60.
  EXPECT_EQ(Bounds(out, kInk), QRect(QPoint(50, 50), QPoint(59, 50)));
  EXPECT_EQ(Canvas().PenPos(), (TPoint{60, 50}));

  out.FillRect({0, 0, 10, 10}, clRed);
  EXPECT_EQ(Bounds(out, clRed), QRect(QPoint(50, 50), QPoint(59, 59)));
  // Together with the 10 x 10 bounds, 100 pixels mean that the square is filled without gaps.
  EXPECT_EQ(Count(out, clRed), 100);
}

TEST_F(BitmapOutputTest, OriginIsAddedToFiguresAndText) {
  out.SetOrigin({30, 40, 150, 130});
  out.Ellipse(0, 0, 10, 10);
  // The ellipse excludes its right and bottom edge, 30 to 39 for a width of 10, while the
  // triangles below include their corner points and reach 40 and 50.
  EXPECT_EQ(Bounds(out, kInk), QRect(QPoint(30, 40), QPoint(39, 49)));

  // Wipes the ellipse, which lies inside the origin still in force. Its Clear also makes the brush
  // solid again, which Ellipse had left clear.
  SetUp();
  out.SetOrigin({30, 40, 150, 130});
  out.Triangle(0, 0, 10, 0, 0, 10);
  EXPECT_EQ(Bounds(out, kInk), QRect(QPoint(30, 40), QPoint(40, 50)));

  SetUp();
  out.SetOrigin({30, 40, 150, 130});
  out.SetBrushColor(clRed);
  out.FilledTriangle(0, 0, 10, 0, 0, 10);
  EXPECT_EQ(Bounds(out, kInk), QRect(QPoint(30, 40), QPoint(40, 50)));
  EXPECT_EQ(At(32, 42), clRed);

  SetUp();
  out.SetOrigin({30, 40, 150, 130});
  out.SetBrushColor(clRed); // solid brush: the text cell shows the brush colour
  out.TextOut(5, 6, "W");
  EXPECT_EQ(Bounds(out, clRed).topLeft(), QPoint(35, 46));
  // Writing text moves the canvas pen to the right end of the text, at the height where it began.
  EXPECT_EQ(Canvas().PenPos(), (TPoint{35 + out.TextWidth("W"), 46}));

  SetUp();
  out.SetOrigin({30, 40, 150, 130});
  // The arc runs counter-clockwise from the right, (20, 10), to the top, (10, 0), around the
  // centre (10, 10). With the origin added it stays right of column 40 and above row 50; the other
  // direction would break both limits.
  out.Arc(0, 0, 21, 21, 20, 10, 10, 0);
  const QRect arc = Bounds(out, kInk);
  EXPECT_GE(arc.left(), 40);
  EXPECT_LE(arc.bottom(), 50);
  EXPECT_GE(arc.top(), 40);
}

TEST_F(BitmapOutputTest, ClearFillsTheOriginAsCanvasCoordinates) {
  out.SetOrigin({50, 50, 150, 130});
  out.SetBrushColor(kInk);
  // Clear must paint even when the brush was left clear, and it leaves the brush solid, as checked
  // at the end.
  Canvas().Brush().SetStyle(TBrushStyle::bsClear);
  out.Clear();
  // The origin is already in canvas coordinates. Were it offset once more, the fill would start at
  // (100, 100) instead of (50, 50).
  EXPECT_EQ(Bounds(out, kInk), QRect(QPoint(50, 50), QPoint(149, 129)));
  EXPECT_EQ(Canvas().Brush().Style(), TBrushStyle::bsSolid);
}

TEST_F(BitmapOutputTest, ClearUsesTheCanvasBrushColourNotTheRecord) {
  out.SetBrushColor(clRed);
  // The canvas and the output's record now disagree: Clear and GetBrushColor follow the canvas,
  // while StoredBrushColor still returns the value last set through the output.
  Canvas().Brush().SetColor(kInk); // changed behind the output's back
  out.Clear();
  EXPECT_EQ(Count(out, kInk), 200 * 160);
  EXPECT_EQ(out.GetBrushColor(), kInk);
  EXPECT_EQ(out.StoredBrushColor(), clRed);
}

TEST_F(BitmapOutputTest, ColoursAreAnsweredFromTheCanvas) {
  out.SetPenColor(clRed);
  EXPECT_EQ(Canvas().Pen().Color(), clRed);
  Canvas().Pen().SetColor(clBlue);
  EXPECT_EQ(out.GetPenColor(), clBlue);
  EXPECT_EQ(out.StoredPenColor(), clRed);
  // Ellipse takes its colour from the record.
  out.Ellipse(10, 10, 20, 20);
  EXPECT_GT(Count(out, clRed), 0);
  EXPECT_EQ(Count(out, clBlue), 0);
}

TEST_F(BitmapOutputTest, SetSizeResizesTheBitmapAndKeepsTheOrigin) {
  out.SetOrigin({5, 5, 50, 50});
  const int w = 70000; // 16-bit: 4464
  out.SetSize(static_cast<uint16_t>(w), 100);
  EXPECT_EQ(out.Width(), 4464);
  EXPECT_EQ(out.Height(), 100);
  EXPECT_EQ(out.Bitmap().Image().size(), QSize(4464, 100));
  // A resize leaves the origin alone, so a caller that wants to draw on the whole new bitmap has
  // to assign it as well.
  EXPECT_EQ(out.Origin(), (TRect{5, 5, 50, 50}));
  // A later Clear still fills the origin as last assigned.
  out.SetBrushColor(kInk);
  out.Clear();
  EXPECT_EQ(Bounds(out, kInk), QRect(QPoint(5, 5), QPoint(49, 49)));
}

TEST_F(BitmapOutputTest, EllipseLeavesTheBrushClear) {
  out.SetBrushColor(clRed);
  // Ellipse switches the canvas brush to clear and does not put it back. That affects whatever is
  // drawn next with the brush, as the steps below show.
  out.Ellipse(0, 0, 10, 10);
  EXPECT_EQ(Canvas().Brush().Style(), TBrushStyle::bsClear);
  // A following filled triangle is an outline only...
  out.FilledTriangle(20, 20, 60, 20, 20, 60);
  // (25, 25) lies inside the triangle and would be red with a solid brush.
  EXPECT_EQ(At(25, 25), clWhite);
  EXPECT_EQ(At(20, 20), kInk);
  EXPECT_EQ(Count(out, clRed), 0);
  // ...while FillRect makes the brush solid again.
  out.FillRect({100, 100, 110, 110}, clRed);
  EXPECT_EQ(Count(out, clRed), 100);
  EXPECT_EQ(Canvas().Brush().Style(), TBrushStyle::bsSolid);
  EXPECT_EQ(out.GetBrushColor(), clRed);
}

TEST_F(BitmapOutputTest, FillRectUsesItsOwnColourAndExcludesRightAndBottom) {
  out.SetBrushColor(clBlue);
  out.FillRect({10, 10, 13, 12}, clRed);
  // Columns 10 to 12 and rows 10 to 11: 3 x 2 pixels. The blue in the record survives, since the
  // colour was passed for this call alone.
  EXPECT_EQ(Bounds(out, clRed), QRect(10, 10, 3, 2));
  EXPECT_EQ(out.StoredBrushColor(), clBlue);
}

TEST_F(BitmapOutputTest, BrushStyleSetsTheCanvasBrushWithinTheKnownStyles) {
  struct Case {
    uint8_t value;
    TBrushStyle canvas;
  } cases[] = {{0, TBrushStyle::bsSolid},      {1, TBrushStyle::bsClear},
               {2, TBrushStyle::bsHorizontal}, {3, TBrushStyle::bsVertical},
               {4, TBrushStyle::bsFDiagonal},  {5, TBrushStyle::bsBDiagonal},
               {6, TBrushStyle::bsCross},      {7, TBrushStyle::bsDiagCross}};
  for (const Case &c : cases) {
    out.SetBrushStyle(c.value);
    EXPECT_EQ(out.BrushStyle(), c.value);
    EXPECT_EQ(Canvas().Brush().Style(), c.canvas) << int(c.value);
  }
  // 9 names no brush style: the record takes it, while the canvas keeps the last valid one, set by
  // the end of the loop.
  out.SetBrushStyle(9);
  EXPECT_EQ(out.BrushStyle(), 9);
  EXPECT_EQ(Canvas().Brush().Style(), TBrushStyle::bsDiagCross);
}

TEST_F(BitmapOutputTest, PenStyleSetsOnlyTheFiveKnownStyles) {
  struct Case {
    int32_t value;
    TPenStyle canvas;
  } cases[] = {{0, TPenStyle::psSolid},    {1, TPenStyle::psDash},
               {2, TPenStyle::psDot},      {3, TPenStyle::psDashDot},
               {4, TPenStyle::psDashDotDot}};
  for (const Case &c : cases) {
    out.SetPenStyle(c.value);
    EXPECT_EQ(out.PenStyle(), c.value);
    EXPECT_EQ(Canvas().Pen().Style(), c.canvas);
  }
  // The loop above ended on style 4. These values are recorded as well, but the canvas pen stays
  // on psDashDotDot.
  for (int32_t other : {5, -1, -252645136}) {
    out.SetPenStyle(other);
    EXPECT_EQ(out.PenStyle(), other);
    EXPECT_EQ(Canvas().Pen().Style(), TPenStyle::psDashDotDot) << other;
  }
}

TEST_F(BitmapOutputTest, FontIsTheCanvasFontItself) {
  TFont *f = out.GetFont();
  ASSERT_EQ(f, &Canvas().Font());
  TFont mine;
  mine.SetName("Arial");
  mine.SetSize(20);
  mine.SetColor(clRed);
  // Takes over the contents of mine without replacing the font object, so the pointer f obtained
  // earlier still refers to the canvas font.
  out.SetFont(mine);
  EXPECT_EQ(Canvas().Font(), mine);
  EXPECT_EQ(out.TextHeight("X"), Canvas().TextHeight("X"));
  const int before = out.TextHeight("X");
  // No setter of the output is involved, so text must be measured with the font as it is now, not
  // with a height remembered from before.
  f->SetSize(30); // changed in place, as callers do
  EXPECT_GT(out.TextHeight("X"), before);
  EXPECT_EQ(Canvas().Font().Size(), 30);
}

TEST_F(BitmapOutputTest, CopyToCanvasCopiesWidthByHeightWithoutOrigins) {
  out.SetOrigin({50, 50, 150, 130}); // not applied to block copies
  // The origin does apply to fills, so the corners are shifted back by 50: -50 + 50 = 0, 150 + 50
  // = 200 and 110 + 50 = 160.
  out.FillRect({-50, -50, 150, 110}, kInk); // the whole bitmap
  QImage screen(120, 120, QImage::Format_RGB32);
  screen.fill(0xFFFFFFFFu);
  TCanvas sc(&screen);
  // The rectangle here means left, top, width and height, not two corners as in FillRect: 30 x 40
  // pixels placed at (10, 20).
  out.CopyToCanvas({10, 20, 30, 40}, sc, 0, 0);
  QRect r;
  QImage *img = sc.Image();
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x)
      if (RgbToColor(img->pixel(x, y)) == kInk) r |= QRect(x, y, 1, 1);
  EXPECT_EQ(r, QRect(10, 20, 30, 40));
}

TEST_F(BitmapOutputTest, CopyToCanvasStartsAtTheSourcePoint) {
  Canvas().SetPixel(7, 9, clRed);
  QImage screen(20, 20, QImage::Format_RGB32);
  screen.fill(0xFFFFFFFFu);
  TCanvas sc(&screen);
  // Target pixel (x, y) comes from source (5 + x, 5 + y), so the red pixel at (7, 9) arrives at
  // (2, 4).
  out.CopyToCanvas({0, 0, 5, 5}, sc, 5, 5);
  EXPECT_EQ(sc.Pixel(2, 4), clRed);
}

TEST_F(BitmapOutputTest, CopyFromPullsABlockOfAnotherOutput) {
  TBitmapOutput other(40, 40);
  other.SetBrushColor(clRed);
  other.Clear();
  out.SetOrigin({100, 100, 200, 160}); // not applied
  // Also left, top, width and height. With the origin (100, 100) applied the block would start at
  // (110, 110).
  out.CopyFrom({10, 10, 5, 6}, other, 0, 0);
  EXPECT_EQ(Bounds(out, clRed), QRect(10, 10, 5, 6));
}

TEST(CanvasOutputTest, DrawsOnACanvasItDoesNotOwn) {
  QImage img(30, 30, QImage::Format_RGB32);
  img.fill(0xFFFFFFFFu);
  auto canvas = std::make_unique<TCanvas>(&img);
  {
    // The output gets a plain pointer and must not delete it: canvas still owns the object and is
    // used again after this block. The caller has to keep the canvas alive for as long as the
    // output draws.
    std::unique_ptr<TBaseOutput> o = std::make_unique<TCanvasOutput>(canvas.get(), 30, 30);
    o->SetPenColor(kInk);
    o->MoveTo(1, 1);
    o->LineTo(5, 1);
  } // destroying the output leaves the canvas alone
  EXPECT_EQ(canvas->Pixel(4, 1), kInk);
  EXPECT_EQ(canvas->Pixel(5, 1), clWhite);
}

TEST(CanvasOutputTest, BitmapOutputThroughItsBaseFreesItsBitmap) {
  // Runs under the address sanitizer: a leaked bitmap would be reported.
  std::unique_ptr<TBaseOutput> o = std::make_unique<TBitmapOutput>(64, 64);
  o->SetSize(128, 32);
  o->FillRect({0, 0, 10, 10}, clRed);
  o.reset();
  SUCCEED();
}

} // namespace
