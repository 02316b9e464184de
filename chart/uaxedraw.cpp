#include "chart/uaxedraw.h"

#include <cmath>
#include <cstdint>

namespace {

// The grid's dash pattern as the outputs receive it; canvas outputs do not
// know it, so grid lines come out solid.
constexpr int32_t GridPenPattern = static_cast<int32_t>(0xF0F0F0F0u);

QString Label(double V, const char *Format) {
  if (std::fabs(V) <= 1e-10) return QStringLiteral("0");
  return QString::asprintf(Format, V);
}

// Pixel spacing of the ticks. A spacing below one pixel (possible with a
// kept aspect ratio and very unequal ranges) would never leave the area, so
// it is reported as 0 and the loops then draw their first step only.
int64_t PixelStep(double Step, double Scale) {
  const int32_t p = RoundToPixel(Step * Scale);
  return p < 1 ? 0 : p;
}

// The places of the ticks, labels or grid lines along one axis: First, then
// on by Step pixels (negative: upwards) as long as they do not pass Last.
// Like the axes' loops, it always draws at First, and only there when Step is
// 0 (ticks closer than a pixel).
template <typename F> void ForEachTick(int64_t First, int64_t Step, int64_t Last, F Draw) {
  for (int64_t p = First;; p += Step) {
    Draw(p);
    if (Step == 0 || (Step > 0 ? p + Step > Last : p + Step < Last)) break;
  }
}

} // namespace

TPanelAxes::TPanelAxes(QObject *Owner) : TDrawer(Owner) {
  FLayer = 1;
}

double TPanelAxes::TickStep(double A, double B) {
  const double d = std::fabs(B - A) / 10;
  const double p = std::pow(10.0, std::floor(std::log10(d)));
  const double m = d / p;
  // The thresholds are the decimal values 1.3, 3 and 6.5. m is a double and
  // no double equals 1.3, so m <= 1.3 holds exactly for the doubles below
  // the double nearest 1.3 (which lies above it): 0..13 gives m = that
  // nearest double and the step 2.
  if (m < 1.3) return p;
  if (m <= 3) return p * 2;
  if (m <= 6.5) return p * 5;
  return p * 10;
}

QString TPanelAxes::XLabel(double V) {
  return Label(V, "%.5g");
}
QString TPanelAxes::YLabel(double V) {
  return Label(V, "%.4g");
}

void TPanelAxes::Draw() {
  // Drawn only inside its collection's pass, like every drawer.
  if (FDrawLocked) return;
  TDrawer::Draw();
  if (!FOutput) return;
  FOutput->SetBrushStyle(static_cast<uint8_t>(TBrushStyle::bsClear)); // transparent labels
  DrawXAxis(FOutput, FBorderWidth, FOutput->AreaWidth(), FOutput->AreaHeight());
  DrawYAxis(FOutput, FBorderWidth, FOutput->AreaWidth(), FOutput->AreaHeight());
}

void TPanelAxes::DrawXAxis(TBaseOutput *O, int32_t B, int32_t AW, int32_t AH) {
  const int32_t T = FTickSize;
  const int64_t right = int64_t(B) + FTransform.Width; // right edge of the plot area
  O->SetFont(FFont);
  O->SetPenColor(FBWColors ? clBlack : FAxisColor);

  const int32_t Y = AH - B;
  const int32_t R = AW - B / 2;
  O->MoveTo(B, Y);
  O->LineTo(R, Y);
  O->LineTo(R - 12, Y - 6);
  O->LineTo(R - 6, Y);
  O->LineTo(R - 12, Y + 6);
  O->LineTo(R, Y);

  const double step = TickStep(FTransform.X0, FTransform.X1);
  const int64_t pix = PixelStep(step, FTransform.XScale);

  ForEachTick(B, pix, right, [&](int64_t x) {
    O->MoveTo(int32_t(x), Y - T);
    O->LineTo(int32_t(x), Y + T);
  });

  double v = FTransform.X0;
  ForEachTick(B, pix, right, [&](int64_t x) {
    const QString text = XLabel(v);
    O->TextOut(int32_t(x - O->TextWidth(text) / 2), Y + T + 1, text);
    v += step;
  });

  if (FShowGrid) {
    O->SetPenColor(FGridColor);
    O->SetPenStyle(GridPenPattern);
    ForEachTick(B, pix, right, [&](int64_t x) {
      O->MoveTo(int32_t(x), Y - T);
      O->LineTo(int32_t(x), B);
    });
    O->SetPenStyle(-1);
  }
}

void TPanelAxes::DrawYAxis(TBaseOutput *O, int32_t B, int32_t AW, int32_t AH) {
  const int32_t T = FTickSize;
  O->SetFont(FFont);
  O->SetPenColor(FBWColors ? clBlack : FAxisColor);

  const int32_t Q = B / 2;
  O->MoveTo(B, AH - B);
  O->LineTo(B, Q);
  O->LineTo(B - 6, Q + 12);
  O->LineTo(B, Q + 6);
  O->LineTo(B + 6, Q + 12);
  O->LineTo(B, Q);

  const double step = TickStep(FTransform.Y0, FTransform.Y1);
  const int64_t pix = PixelStep(step, FTransform.YScale);

  const int64_t bottom = int64_t(AH) - B; // the bottom edge of the plot area
  ForEachTick(bottom, -pix, B, [&](int64_t y) {
    O->MoveTo(B - T, int32_t(y));
    O->LineTo(B + T, int32_t(y));
  });

  double v = FTransform.Y0;
  ForEachTick(bottom, -pix, B, [&](int64_t y) {
    const QString text = YLabel(v);
    O->TextOut(B - T - 2 - O->TextWidth(text), int32_t(y - O->TextHeight(text) / 2), text);
    v += step;
  });

  if (FShowGrid) {
    O->SetPenColor(FGridColor);
    O->SetPenStyle(GridPenPattern);
    // The bottom line of the plot area gets no grid line.
    ForEachTick(bottom - pix, -pix, B, [&](int64_t y) {
      O->MoveTo(B + T, int32_t(y));
      O->LineTo(AW - B, int32_t(y));
    });
    O->SetPenStyle(-1);
  }
}
