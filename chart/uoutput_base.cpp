/*
 * Gives an output without a surface its default behaviour: setters only record the last value,
 * colour getters return that record, and drawing calls do nothing. TCanvasOutput calls these
 * setters before it touches its canvas, so the record keeps what was asked for even when a drawing
 * call changes the canvas brush.
 */
#include "chart/uoutput_base.h"

TBaseOutput::TBaseOutput(int32_t Width, int32_t Height)
    : FWidth(Width), FHeight(Height), FOrigin{0, 0, Width, Height} {}

TBaseOutput::~TBaseOutput() = default;

TColor TBaseOutput::GetBrushColor() { return FBrushColor; }
void TBaseOutput::SetBrushColor(TColor Color) { FBrushColor = Color; }
TColor TBaseOutput::GetPenColor() { return FPenColor; }
void TBaseOutput::SetPenColor(TColor Color) { FPenColor = Color; }
// Callers must test for null, as PaintOnto does before it copies the font.
TFont *TBaseOutput::GetFont() { return nullptr; }
void TBaseOutput::SetFont(const TFont &) {}
void TBaseOutput::SetBrushStyle(uint8_t Style) { FBrushStyle = Style; }
void TBaseOutput::SetPenStyle(int32_t Style) { FPenStyle = Style; }
void TBaseOutput::MoveTo(int32_t, int32_t) {}
void TBaseOutput::LineTo(int32_t, int32_t) {}

// Only the record changes; the origin keeps its old rectangle until somebody sets a new one.
void TBaseOutput::SetSize(uint16_t Width, uint16_t Height) {
  FWidth = Width;
  FHeight = Height;
}

void TBaseOutput::Clear() {}
void TBaseOutput::CopyToCanvas(const TRect &, TCanvas &, int32_t, int32_t) {}
void TBaseOutput::CopyFrom(const TRect &, TBaseOutput &, int32_t, int32_t) {}
void TBaseOutput::Ellipse(int32_t, int32_t, int32_t, int32_t) {}
void TBaseOutput::Arc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void TBaseOutput::Triangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void TBaseOutput::FilledTriangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
// Without a surface there is nothing to measure.
int32_t TBaseOutput::TextWidth(const QString &) { return 0; }
int32_t TBaseOutput::TextHeight(const QString &) { return 0; }
void TBaseOutput::TextOut(int32_t, int32_t, const QString &) {}
