#pragma once
// The marker shapes of line drawers and the base class that draws them
// inside its drawing area.
#include "chart/udrawer.h"

// Marker styles: 0 none, 1 circle, 2 diagonal cross, 3 upright cross,
// 4 square outline, 5 diamond outline, 6 circle with diagonal cross,
// 7 triangle up, 8 triangle down, 9 filled square, 10 triangle right.
enum TMarkerStyle : int32_t {
  msNone = 0,
  msCircle = 1,
  msDiagCross = 2,
  msCross = 3,
  msSquare = 4,
  msDiamond = 5,
  msCircleCross = 6,
  msTriangleUp = 7,
  msTriangleDown = 8,
  msFilledSquare = 9,
  msTriangleRight = 10
};

// Draws marker Style of half-size Size centred at output pixel (X, Y) in the
// output's current pen (and, for the triangles, its current brush). Nothing
// happens when Size < 1 or Style is not 1..10.
void DrawMarker(TBaseOutput *Output, int32_t X, int32_t Y, int32_t Style, int32_t Size);

class TLineBase : public TDrawer {
  Q_OBJECT
public:
  explicit TLineBase(QObject *Owner = nullptr);
  // DrawMarker on the drawer's output when 0 < X < Width and 0 < Y < Height
  // of the transform (a centre on an edge is not drawn).
  void DrawMarkerAt(int32_t X, int32_t Y, int32_t Style, int32_t Size);
};
