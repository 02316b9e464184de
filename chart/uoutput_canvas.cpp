/*
 * Turns drawing calls in area coordinates into canvas calls, shifting points by the origin on the
 * way. Pen and brush settings live twice, in the inherited record and on the canvas, and the two
 * can differ: Ellipse, FillRect and Clear change the canvas brush but not the record. Code that
 * needs the old brush back must set it again from the record. TBitmapOutput adds only the
 * ownership and resizing of the bitmap whose canvas is drawn on.
 */
#include "chart/uoutput_canvas.h"

#include <algorithm>
#include <array>

// Adds an origin offset; coordinates far outside any surface saturate instead of wrapping.
static int32_t Off(int32_t V, int32_t O) {
  // The sum is taken in 64 bits before clamping: 2147483600 + 100 gives 2147483647, not a negative
  // number.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t(V) + O, INT32_MIN, INT32_MAX));
}

TPoint TCanvasOutput::At(int32_t X, int32_t Y) const {
  return {Off(X, FOrigin.Left), Off(Y, FOrigin.Top)};
}

TRect TCanvasOutput::AtRect(const TRect &R) const {
  const TPoint a = At(R.Left, R.Top), b = At(R.Right, R.Bottom);
  return {a.X, a.Y, b.X, b.Y};
}

std::array<TPoint, 4> TCanvasOutput::ClosedTriangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                                                    int32_t X3, int32_t Y3) const {
  return {At(X1, Y1), At(X2, Y2), At(X3, Y3), At(X1, Y1)};
}

// ---------------------------------------------------------------------------
// TCanvasOutput: every drawing operation is one canvas call after adding the
// origin's Left and Top.

TCanvasOutput::TCanvasOutput(TCanvas *Canvas, int32_t Width, int32_t Height)
    : TBaseOutput(Width, Height), FCanvas(Canvas) {}

TCanvasOutput::~TCanvasOutput() = default;

// Reads the live canvas, not the record: after FillRect this is the fill colour, while
// StoredBrushColor still returns the one last set.
TColor TCanvasOutput::GetBrushColor() {
  return FCanvas->Brush().Color();
}

void TCanvasOutput::SetBrushColor(TColor Color) {
  TBaseOutput::SetBrushColor(Color);
  FCanvas->Brush().SetColor(Color);
}

TColor TCanvasOutput::GetPenColor() {
  return FCanvas->Pen().Color();
}

void TCanvasOutput::SetPenColor(TColor Color) {
  TBaseOutput::SetPenColor(Color);
  FCanvas->Pen().SetColor(Color);
}

TFont *TCanvasOutput::GetFont() {
  return &FCanvas->Font();
}

void TCanvasOutput::SetFont(const TFont &Font) {
  FCanvas->Font().Assign(Font);
}

void TCanvasOutput::SetBrushStyle(uint8_t Style) {
  TBaseOutput::SetBrushStyle(Style);
  // Values beyond the hatch patterns have no brush; the canvas keeps its own.
  if (Style <= static_cast<uint8_t>(TBrushStyle::bsDiagCross))
    FCanvas->Brush().SetStyle(static_cast<TBrushStyle>(Style));
}

void TCanvasOutput::SetPenStyle(int32_t Style) {
  TBaseOutput::SetPenStyle(Style);
  // The range test comes before the cast, so a value such as 9 is recorded but never becomes a
  // canvas pen style.
  if (Style >= 0 && Style <= static_cast<int32_t>(TPenStyle::psDashDotDot))
    FCanvas->Pen().SetStyle(static_cast<TPenStyle>(Style));
}

void TCanvasOutput::MoveTo(int32_t X, int32_t Y) {
  const TPoint p = At(X, Y);
  FCanvas->MoveTo(p.X, p.Y);
}

void TCanvasOutput::LineTo(int32_t X, int32_t Y) {
  const TPoint p = At(X, Y);
  FCanvas->LineTo(p.X, p.Y);
}

void TCanvasOutput::Clear() {
  // Re-setting the canvas's own colour makes its brush solid; the origin is
  // filled as it stands, in canvas coordinates.
  FCanvas->Brush().SetStyle(TBrushStyle::bsSolid);
  // The colour is the canvas's current one, so a FillRect since the last SetBrushColor changes
  // what Clear paints. Set the brush colour right before clearing, as PaintPasses does.
  FCanvas->Brush().SetColor(GetBrushColor());
  FCanvas->FillRect(FOrigin);
}

void TCanvasOutput::CopyToCanvas(const TRect &Dest, TCanvas &Canvas, int32_t SrcX, int32_t SrcY) {
  // Dest carries a size in Right and Bottom, so both rectangles are built from it and have equal
  // extents: Dest {10, 20, 200, 150} with source (0, 0) copies {0, 0, 200, 150} to {10, 20, 210,
  // 170}.
  const TRect to{Dest.Left, Dest.Top, Off(Dest.Left, Dest.Right), Off(Dest.Top, Dest.Bottom)};
  const TRect from{SrcX, SrcY, Off(SrcX, Dest.Right), Off(SrcY, Dest.Bottom)};
  Canvas.CopyRect(to, *FCanvas, from);
}

void TCanvasOutput::CopyFrom(const TRect &Dest, TBaseOutput &Source, int32_t SrcX, int32_t SrcY) {
  // The source does the copying because only it knows its own surface; a source that keeps the
  // base CopyToCanvas copies nothing.
  Source.CopyToCanvas(Dest, *FCanvas, SrcX, SrcY);
}

void TCanvasOutput::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // Takes the recorded colour again, which overrides a colour put on the canvas pen directly
  // through Canvas().
  FCanvas->Pen().SetColor(FPenColor);
  // Keeps the inside of the figure unpainted. The brush stays clear afterwards, so a
  // FilledTriangle that follows needs its brush set again to be filled.
  FCanvas->Brush().SetStyle(TBrushStyle::bsClear);
  const TRect r = AtRect({X1, Y1, X2, Y2});
  FCanvas->Ellipse(r.Left, r.Top, r.Right, r.Bottom);
}

void TCanvasOutput::Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                        int32_t X4, int32_t Y4) {
  FCanvas->Pen().SetColor(FPenColor);
  const TRect box = AtRect({X1, Y1, X2, Y2});
  const TPoint from = At(X3, Y3), to = At(X4, Y4);
  FCanvas->Arc(box.Left, box.Top, box.Right, box.Bottom, from.X, from.Y, to.X, to.Y);
}

void TCanvasOutput::Triangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3,
                             int32_t Y3) {
  const auto pts = ClosedTriangle(X1, Y1, X2, Y2, X3, Y3);
  // A polyline does not close itself; the fourth point, equal to the first, draws the last side.
  FCanvas->Polyline(pts.data(), 4);
}

void TCanvasOutput::FilledTriangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3,
                                   int32_t Y3) {
  const auto pts = ClosedTriangle(X1, Y1, X2, Y2, X3, Y3);
  FCanvas->Polygon(pts.data(), 4);
}

int32_t TCanvasOutput::TextWidth(const QString &Text) {
  return FCanvas->TextWidth(Text);
}

int32_t TCanvasOutput::TextHeight(const QString &Text) {
  return FCanvas->TextHeight(Text);
}

void TCanvasOutput::TextOut(int32_t X, int32_t Y, const QString &Text) {
  const TPoint p = At(X, Y);
  FCanvas->TextOut(p.X, p.Y, Text);
}

void TCanvasOutput::FillRect(const TRect &R, TColor Color) {
  // Bypasses SetBrushColor on purpose of the record: the stored colour and style survive the fill,
  // and DrawMarker restores the style from there.
  FCanvas->Brush().SetColor(Color);
  FCanvas->FillRect(AtRect(R));
}

// ---------------------------------------------------------------------------
// TBitmapOutput

TBitmapOutput::TBitmapOutput(int32_t Width, int32_t Height)
    : TCanvasOutput(nullptr, Width, Height), FBitmap(std::make_unique<TBitmap>()) {
  FBitmap->SetWidth(Width);
  FBitmap->SetHeight(Height);
  // The base part is built before FBitmap exists, so it gets a null canvas first and the real one
  // only here.
  FCanvas = &FBitmap->Canvas();
}

// FBitmap is freed before the base destructors run, so those must not use FCanvas.
TBitmapOutput::~TBitmapOutput() = default;

void TBitmapOutput::SetSize(uint16_t Width, uint16_t Height) {
  TCanvasOutput::SetSize(Width, Height);
  // FCanvas is not fetched again after a resize; this relies on the bitmap keeping the same canvas
  // object.
  FBitmap->SetWidth(Width);
  FBitmap->SetHeight(Height);
}
