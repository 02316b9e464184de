#pragma once
// A small off-screen chart for the biorhythm drawer tests: a drawer
// collection drawing into a bitmap output with a transform of round scales,
// and helpers to read and search the pixels.
#include "bio/ubdrawer.h"
#include "chart/udrawer.h"
#include "chart/uoutput_canvas.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <optional>

struct TTestChart {
  // World x 0..Days over Width pixels, y -14..12 over Height pixels.
  TTestChart(int32_t Width, int32_t Height, double XScale, double YScale)
      : Out(Width, Height) {
    TViewTransform &t = Coll.Transform();
    t.X0 = 0;
    t.X1 = Width / XScale;
    t.Y0 = -14;
    t.Y1 = 12;
    t.XScale = XScale;
    t.YScale = YScale;
    t.Width = Width;
    t.Height = Height;
    Coll.SetOutput(&Out);
    // The labels' face and colour are what the output's font already has;
    // the view's legend leaves Arial in black there.
    Out.GetFont()->SetName(QStringLiteral("Arial"));
    Out.GetFont()->SetColor(clBlack);
  }

  // One draw pass on a white background.
  void Draw(bool BW = false) {
    Out.SetBrushColor(clWhite);
    Out.Clear();
    Coll.SetBWColors(BW);
    Coll.DrawAll();
  }

  QImage &Image() { return Out.Bitmap().Image(); }
  // With CYCLARA_TEST_IMAGES naming a folder, keeps the picture there for a look.
  void Keep(const char *Name) {
    if (const QByteArray dir = qgetenv("CYCLARA_TEST_IMAGES"); !dir.isEmpty())
      Image().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(Name) +
                   QLatin1String(".png"));
  }
  TColor Pixel(int32_t X, int32_t Y) { return RgbToColor(Image().pixel(X, Y)); }

  // Number of pixels in the rectangle (right and bottom exclusive) matching Pred.
  int Count(int32_t L, int32_t T, int32_t R, int32_t B, const std::function<bool(TColor)> &Pred) {
    int n = 0;
    for (int32_t y = std::max(T, 0); y < std::min(B, Image().height()); ++y)
      for (int32_t x = std::max(L, 0); x < std::min(R, Image().width()); ++x)
        if (Pred(Pixel(x, y))) ++n;
    return n;
  }
  int CountColor(int32_t L, int32_t T, int32_t R, int32_t B, TColor C) {
    return Count(L, T, R, B, [C](TColor p) { return p == C; });
  }

  // The bounding box of the pixels in the rectangle matching Pred; none when no pixel does.
  std::optional<TRect> Box(int32_t L, int32_t T, int32_t R, int32_t B,
                           const std::function<bool(TColor)> &Pred) {
    std::optional<TRect> box;
    for (int32_t y = std::max(T, 0); y < std::min(B, Image().height()); ++y)
      for (int32_t x = std::max(L, 0); x < std::min(R, Image().width()); ++x)
        if (Pred(Pixel(x, y))) {
          if (!box) box = TRect{x, y, x + 1, y + 1};
          box->Left = std::min(box->Left, x);
          box->Top = std::min(box->Top, y);
          box->Right = std::max(box->Right, x + 1);
          box->Bottom = std::max(box->Bottom, y + 1);
        }
    return box;
  }

  QObject Owner; // owns the drawers of a test
  TBitmapOutput Out;
  TGColl Coll;
};

// Text ink: dark pixels (the labels are black, antialiased or not).
inline bool IsInk(TColor C) {
  return ColorRed(C) < 0x60 && ColorGreen(C) < 0x60 && ColorBlue(C) < 0x60;
}
