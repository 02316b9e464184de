/*
 * Composes a chart with border and axes on an output and shows it on the panel. PaintPasses does
 * the drawing for both routes: Paint runs it on the panel's own bitmap and copies the result to
 * the panel canvas, while PaintOnto runs it on another output, which PictureAt uses for images at
 * a given pixel ratio. Each pass draws layer 0 and then layer 1 and depends on the origin and
 * layer set just before it.
 */
#include "chart/uspanel.h"

#include "chart/uoutput_painter.h"

#include <QPainter>

#include <cmath>

TStandartPanel::TStandartPanel(QWidget *Owner) : TDPanel(Owner) {
  FAxes = std::make_unique<TPanelAxes>(nullptr);
  // The collection gets a plain pointer; the panel stays the owner.
  FDrawers->Add(FAxes.get());
  FBorderWidth = 50;
  resize(200, 150);
  FBitmapOutput = nullptr;
  FAxisVisible = true;
}

TStandartPanel::~TStandartPanel() {
  // The axes leave the collection as they go.
  FAxes.reset();
}

void TStandartPanel::DrawBorderFrame(TBaseOutput &O) {
  const int32_t B = FBorderWidth;
  const int32_t W = O.AreaWidth() + 2 * B;
  const int32_t H = O.AreaHeight() + 2 * B;
  const TColor c = FBWColors ? clWhite : FColor;
  // FillRect adds the origin; the bands are meant in panel coordinates.
  const int32_t l = O.Origin().Left, t = O.Origin().Top;
  // Top, left, right and bottom band, overlapping in the corners. For a 200 x 150 panel with
  // border 50, the top band {0, 0, 200, 50} is passed as {-50, -50, 150, 0} and the origin moves
  // it back.
  const TRect bands[4] = {{0, 0, W, B}, {0, 0, B, H}, {W - B, 0, W, H}, {0, H - B, W, H}};
  for (const TRect &r : bands)
    O.FillRect({r.Left - l, r.Top - t, r.Right - l, r.Bottom - t}, c);
}

bool TStandartPanel::PaintPasses(TBaseOutput &O, int32_t W, int32_t H) {
  const int32_t B = FBorderWidth;
  FAxes->SetBorderWidth(B);
  FAxes->SetVisible(FAxisVisible);
  if (FAxisVisible) {
    // The plot must be more than 10 pixels each way: with border 50, a width of 110 is refused and
    // 111 is drawn. Nothing has been painted yet at this point.
    if (W - 2 * B <= 10 || H - 2 * B <= 10) return false;
    O.SetSize(static_cast<uint16_t>(W), static_cast<uint16_t>(H));
    // One clear of the whole bitmap is the background of the border and of
    // the plot area alike, so the plot layer is drawn without clearing again.
    O.SetOrigin({0, 0, W, H});
    O.SetBrushColor(FColor);
    O.Clear();
    // Must follow Clear, which fills the origin rectangle and would otherwise leave the border
    // uncleared.
    O.SetOrigin({B, B, W - B, H - B});
    FDrawers->SetLayer(0);
    DrawBorderFrame(O);
    RenderTo(&O, W - 2 * B, H - 2 * B, true);
    // Layer 1 is drawn from the panel's corner, so it can reach the border, though it still gets
    // the size of the plot.
    O.SetOrigin({0, 0, W, H});
    FDrawers->SetLayer(1);
    RenderTo(&O, W - 2 * B, H - 2 * B, true);
    FDrawers->SetLayer(0);
  } else {
    if (W <= 0 || H <= 0) return false;
    O.SetOrigin({0, 0, W, H});
    O.SetSize(static_cast<uint16_t>(W), static_cast<uint16_t>(H));
    FDrawers->SetLayer(0);
    // This branch makes no Clear call of its own, so the first pass gets false; the second gets
    // true, like both passes of the already cleared branch above.
    RenderTo(&O, W, H, false);
    FDrawers->SetLayer(1);
    RenderTo(&O, W, H, true);
    FDrawers->SetLayer(0);
  }
  return true;
}

void TStandartPanel::Paint() {
  if (!FReady) return;
  TBitmapOutput *O = FBitmapOutput;
  if (!O) return; // no output yet: nothing to paint through
  const int32_t W = width();
  const int32_t H = height();
  // On failure the panel canvas is left as it was.
  if (!PaintPasses(*O, W, H)) return;
  O->CopyToCanvas({0, 0, W, H}, Canvas(), 0, 0);
  FScreenComposed = true;
  const double ratio = devicePixelRatioF();
  SetHiDpiScreen(ratio != 1.0 ? PictureAt(ratio) : QImage());
  ShowScreen();
}

QImage TStandartPanel::PictureAt(double Ratio) {
  const int32_t W = width(), H = height();
  // Written as a negation so that a NaN ratio is refused too.
  if (W <= 0 || H <= 0 || !(Ratio > 0)) return QImage();
  if (Ratio == 1.0) {
    TBitmapOutput out(W, H);
    if (!PaintOnto(out, W, H, false)) return QImage();
    // A deep copy, as the bitmap dies with out on return.
    return out.Bitmap().Image().copy(0, 0, W, H);
  }
  // Rounding up keeps the last partial pixel: 201 * 1.25 = 251.25 gives 252.
  QImage image(int(std::ceil(W * Ratio)), int(std::ceil(H * Ratio)), QImage::Format_RGB32);
  if (image.isNull()) return QImage();
  image.setDevicePixelRatio(Ratio);
  // The rounded-up edge pixels lie partly outside the clip, so they need the background colour
  // beforehand.
  image.fill(ColorToRgb(FColor));
  {
    QPainter painter(&image); // in pixels of the panel: the image's ratio scales them
    painter.setClipRect(QRect(0, 0, W, H));
    painter.setRenderHint(QPainter::Antialiasing, true);
    TPainterOutput out(&painter, W, H);
    if (!PaintOnto(out, W, H, false)) return QImage();
  }
  // The inner block has ended the painter by now, which must happen before the image is handed
  // out.
  return image;
}

bool TStandartPanel::PaintOnto(TBaseOutput &Output, int32_t Width, int32_t Height,
                               bool BlackAndWhite) {
  if (!FReady) return false;
  // With the panel's own font, text is measured and laid out as on screen.
  if (FBitmapOutput)
    if (TFont *font = FBitmapOutput->GetFont()) Output.SetFont(*font);
  const TDrawPassState drawers(*FDrawers);
  // Puts the flag back on each way out, exceptions included; Old is taken before the flag changes
  // below.
  struct TRestore {
    bool &Flag;
    const bool Old;
    ~TRestore() { Flag = Old; }
  } bw{FBWColors, FBWColors};
  // A panel already in black and white stays so even when the caller passes false.
  FBWColors = FBWColors || BlackAndWhite;
  return PaintPasses(Output, Width, Height);
}

// All three handlers shift alike, so press, move and release agree: with border 50, (60, 70)
// becomes (10, 20), and a point in the left border gets a negative X.
void TStandartPanel::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TDPanel::MouseDown(Button, Shift, X - FBorderWidth, Y - FBorderWidth);
}

void TStandartPanel::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TDPanel::MouseMove(Shift, X - FBorderWidth, Y - FBorderWidth);
}

void TStandartPanel::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TDPanel::MouseUp(Button, Shift, X - FBorderWidth, Y - FBorderWidth);
}
