/*
 * Draws point markers as lines, ellipses and fills around a centre, in the coordinates of the
 * output's drawing area. DrawMarkerAt tests the centre against the drawer's transform and hands
 * the rest to DrawMarker, which picks the figure by style. Corners are summed in 64 bits and
 * clamped, so a huge size cannot overflow.
 */
#include "chart/ulinebase.h"

#include <algorithm>

namespace {
// A marker corner; a huge size saturates instead of wrapping around.
int32_t At(int32_t V, int64_t D) {
  return static_cast<int32_t>(std::clamp<int64_t>(V + D, INT32_MIN, INT32_MAX));
}
} // namespace

void DrawMarker(TBaseOutput *Output, int32_t X, int32_t Y, int32_t Style, int32_t Size) {
  if (!Output || Size < 1) return;
  const int64_t S = Size;
  // The arm length is a parameter because the plain cross uses the full size and the circled one a
  // shorter arm: size 10 gives 7.07, rounded to 7.
  auto cross = [&](int64_t D) {
    Output->MoveTo(At(X, -D), At(Y, -D));
    Output->LineTo(At(X, D), At(Y, D));
    Output->MoveTo(At(X, D), At(Y, -D));
    Output->LineTo(At(X, -D), At(Y, D));
  };
  switch (Style) {
  case msCircle: Output->Ellipse(At(X, -S), At(Y, -S), At(X, S), At(Y, S)); break;
  case msDiagCross: cross(S); break;
  case msCross:
    Output->MoveTo(X, At(Y, -S));
    Output->LineTo(X, At(Y, S));
    Output->MoveTo(At(X, -S), Y);
    Output->LineTo(At(X, S), Y);
    break;
  case msSquare:
    Output->MoveTo(At(X, -S), At(Y, -S));
    Output->LineTo(At(X, S), At(Y, -S));
    Output->LineTo(At(X, S), At(Y, S));
    Output->LineTo(At(X, -S), At(Y, S));
    Output->LineTo(At(X, -S), At(Y, -S));
    break;
  case msDiamond:
    Output->MoveTo(At(X, -S), Y);
    Output->LineTo(X, At(Y, S));
    Output->LineTo(At(X, S), Y);
    Output->LineTo(X, At(Y, -S));
    Output->LineTo(At(X, -S), Y);
    break;
  case msCircleCross: {
    Output->Ellipse(At(X, -S), At(Y, -S), At(X, S), At(Y, S));
    // The cross reaches the circle at 45 degrees: S * sin 45, halves to even.
    cross(RoundToPixel(double(Size) * 0.70710678));
    break;
  }
  case msTriangleUp:
    Output->FilledTriangle(At(X, -S), At(Y, S), X, At(Y, -S), At(X, S), At(Y, S));
    break;
  case msTriangleDown:
    Output->FilledTriangle(At(X, -S), At(Y, -S), X, At(Y, S), At(X, S), At(Y, -S));
    break;
  case msFilledSquare:
    // Right and bottom are exclusive, so X 10 with size 3 fills pixels 7 to 12.
    Output->FillRect({At(X, -S), At(Y, -S), At(X, S), At(Y, S)}, Output->GetPenColor());
    // FillRect left the brush solid; the output's own record says what it should be.
    Output->SetBrushStyle(Output->BrushStyle());
    break;
  case msTriangleRight:
    Output->FilledTriangle(At(X, -S), At(Y, -S), At(X, S), Y, At(X, -S), At(Y, S));
    break;
  default: break;
  }
}

TLineBase::TLineBase(QObject *Owner) : TDrawer(Owner) {}

void TLineBase::DrawMarkerAt(int32_t X, int32_t Y, int32_t Style, int32_t Size) {
  // Only the centre is tested: with Width 100, X from 1 to 99 passes, and a marker of size 5 at X
  // 1 still reaches out to -4.
  if (X > 0 && X < FTransform.Width && Y > 0 && Y < FTransform.Height)
    DrawMarker(FOutput, X, Y, Style, Size);
}
