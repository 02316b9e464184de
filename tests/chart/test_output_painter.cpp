// The painter output drawn onto an image through a plain QPainter (no
// antialiasing, so every pixel is decided): where fills, lines, text and
// figures land, with the origin offset and with a scaling painter, and the
// brush and pen rules it shares with the canvas outputs.
#include "chart/uoutput_painter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr TColor kInk = 0x123456;
constexpr TColor kFill = 0x00C0FF;

// The bounding box of the pixels of colour C.
QRect Bounds(const QImage &Image, TColor C) {
  QRect r;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (RgbToColor(Image.pixel(x, y)) == C) r |= QRect(x, y, 1, 1);
  return r;
}

// What Draw paints through a painter output of the drawing area Origin on
// a white W x H image whose painter scales by Scale.
QImage Painted(const std::function<void(TPainterOutput &)> &Draw, TRect Origin = {0, 0, 40, 30},
               double Scale = 1, int W = 40, int H = 30) {
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(Scale, Scale);
  TPainterOutput out(&painter, Origin.Right - Origin.Left, Origin.Bottom - Origin.Top);
  out.SetOrigin(Origin);
  Draw(out);
  painter.end();
  return image;
}

TEST(PainterOutput, FillsCoverTheirRectangleShiftedByTheOriginAndScaled) {
  const struct {
    const char *Name;
    TRect Origin;
    double Scale;
    TRect Fill;
    QRect Expected;
  } cases[] = {
      {"plain", {0, 0, 40, 30}, 1, {2, 3, 7, 5}, QRect(2, 3, 5, 2)},
      {"origin", {20, 10, 40, 30}, 1, {0, 0, 10, 10}, QRect(20, 10, 10, 10)},
      {"negative corner", {0, 0, 40, 30}, 1, {-5, -5, 3, 2}, QRect(0, 0, 3, 2)},
      {"scaled by 3", {0, 0, 40, 30}, 3, {1, 1, 3, 2}, QRect(3, 3, 6, 3)},
      {"empty", {0, 0, 40, 30}, 1, {5, 5, 5, 9}, QRect()},
      {"inverted", {0, 0, 40, 30}, 1, {9, 9, 5, 5}, QRect()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QImage image =
        Painted([&](TPainterOutput &o) { o.FillRect(c.Fill, kFill); }, c.Origin, c.Scale);
    EXPECT_EQ(Bounds(image, kFill), c.Expected);
  }
  // Clear fills the origin rectangle as it stands, without adding it again.
  const QImage cleared = Painted(
      [](TPainterOutput &o) {
        o.SetBrushColor(kFill);
        o.Clear();
      },
      {10, 10, 30, 20});
  EXPECT_EQ(Bounds(cleared, kFill), QRect(10, 10, 20, 10));
}

TEST(PainterOutput, LinesRunBetweenPixelCentresAndScaleWithThePainter) {
  // A horizontal line on row 5 and, from where it ended, a vertical one in column 12.
  const QImage image = Painted([](TPainterOutput &o) {
    o.SetPenColor(kInk);
    o.MoveTo(2, 5);
    o.LineTo(12, 5);
    o.LineTo(12, 15);
  });
  const QRect ink = Bounds(image, kInk);
  EXPECT_EQ(ink.top(), 5);
  EXPECT_EQ(ink.bottom(), 15);
  EXPECT_GE(ink.left(), 1);
  EXPECT_LE(ink.left(), 2);
  EXPECT_EQ(ink.right(), 12);
  for (int x = 3; x < 12; ++x) {
    EXPECT_EQ(RgbToColor(image.pixel(x, 5)), kInk) << x;
    EXPECT_EQ(RgbToColor(image.pixel(x, 4)), clWhite) << x;
    EXPECT_EQ(RgbToColor(image.pixel(x, 6)), clWhite) << x;
  }
  // On a page scaled by 4 (a printer at 384 dots per inch) the one-pixel
  // line is four device pixels wide: 1/96 inch, not one printer dot.
  const QImage scaled = Painted(
      [](TPainterOutput &o) {
        o.SetPenColor(kInk);
        o.MoveTo(1, 2);
        o.LineTo(9, 2);
      },
      {0, 0, 10, 10}, 4, 40, 40);
  int thickness = 0;
  for (int y = 0; y < 40; ++y)
    thickness += RgbToColor(scaled.pixel(20, y)) == kInk;
  EXPECT_EQ(thickness, 4);
  // A line of no length and a clear pen (which only the canvas itself can
  // take) paint nothing.
  const QImage nothing = Painted([](TPainterOutput &o) {
    o.SetPenColor(kInk);
    o.MoveTo(7, 7);
    o.LineTo(7, 7);
    o.Canvas()->Pen().SetStyle(TPenStyle::psClear);
    o.LineTo(20, 20);
  });
  EXPECT_EQ(Bounds(nothing, kInk), QRect());
}

TEST(PainterOutput, BrushRulesOfTheCanvasOutputs) {
  // After Ellipse the brush is clear: the triangle is an outline only. After
  // FillRect it is solid in the fill's colour, and the next triangle is filled.
  const QImage image = Painted([](TPainterOutput &o) {
    o.SetPenColor(kInk);
    o.Ellipse(30, 20, 36, 26);
    o.FilledTriangle(2, 2, 14, 2, 8, 14);
    o.FillRect({38, 28, 39, 29}, kFill);
    o.SetPenColor(kInk);
    o.FilledTriangle(16, 2, 28, 2, 22, 14);
  });
  EXPECT_EQ(RgbToColor(image.pixel(8, 5)), clWhite);   // inside the outline
  EXPECT_EQ(RgbToColor(image.pixel(8, 2)), kInk);      // its top edge
  EXPECT_EQ(RgbToColor(image.pixel(22, 5)), kFill);    // inside the filled one
  EXPECT_EQ(RgbToColor(image.pixel(33, 23)), clWhite); // the ellipse is not filled
  EXPECT_EQ(Bounds(image, kInk).contains(QRect(30, 20, 6, 6)), true);
}

TEST(PainterOutput, TextIsWrittenInTheFontColourOnItsCellAndMovesThePen) {
  TRect cell;
  TPoint after;
  const QImage image = Painted(
      [&](TPainterOutput &o) {
        o.GetFont()->SetColor(kInk);
        o.SetBrushColor(kFill); // solid: the text cell is painted
        const int32_t w = o.TextWidth("Ab"), h = o.TextHeight("Ab");
        cell = {5 + 10, 3 + 4, 5 + 10 + w, 3 + 4 + h};
        o.TextOut(5, 3, "Ab");
        after = o.Canvas()->PenPos();
        o.SetBrushStyle(static_cast<uint8_t>(TBrushStyle::bsClear));
        o.TextOut(5, 20, "Ab"); // transparent: only the glyphs
      },
      {10, 4, 80, 60}, 1, 80, 60);
  EXPECT_EQ(Bounds(image, kFill),
            QRect(cell.Left, cell.Top, cell.Right - cell.Left, cell.Bottom - cell.Top));
  const QRect glyphs = Bounds(image, kInk);
  EXPECT_TRUE(QRect(cell.Left, cell.Top, cell.Right - cell.Left, 60).contains(glyphs));
  EXPECT_GT(glyphs.bottom(), 24 + 4); // the second, transparent line has ink too
  EXPECT_EQ(after, (TPoint{cell.Right, cell.Top}));
}

} // namespace
