#include "chart/uclip.h"

#include "chart/utransform.h"

#include <algorithm>

namespace {

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

bool ClipLine(int32_t &X1, int32_t &Y1, int32_t &X2, int32_t &Y2, int32_t XMin, int32_t YMin,
              int32_t XMax, int32_t YMax) {
  // Outcode bits: 1 left of XMin, 2 right of XMax, 4 above YMin, 8 below YMax.
  auto xcode = [&](int64_t x) { return (x < XMin ? 1 : 0) + (x > XMax ? 2 : 0); };
  auto ycode = [&](int64_t y) { return (y < YMin ? 4 : 0) + (y > YMax ? 8 : 0); };
  // Worked in 64 bits: the cuts may move a point by more than 32 bits can hold
  // in between, and the results are written back saturated.
  int64_t x1 = X1, y1 = Y1, x2 = X2, y2 = Y2;
  auto store = [&] {
    X1 = Saturate(x1);
    Y1 = Saturate(y1);
    X2 = Saturate(x2);
    Y2 = Saturate(y2);
  };
  int c1 = xcode(x1) + ycode(y1);
  int c2 = xcode(x2) + ycode(y2);
  if (c1 & c2) return false;
  if (c1 == 0 && c2 == 0) return true;

  // Cut against the horizontal edges.
  if (c1 & (4 | 8)) {
    const int64_t e = (c1 & 8) ? YMax : YMin;
    x1 = x1 + MulDivRound64(e - y1, x2 - x1, y2 - y1);
    y1 = e;
    c1 = xcode(x1);
  }
  if (c2 & (4 | 8)) {
    const int64_t e = (c2 & 8) ? YMax : YMin;
    x2 = x2 + MulDivRound64(e - y2, x2 - x1, y2 - y1);
    y2 = e;
    c2 = xcode(x2);
  }
  if (c1 & c2) {
    store();
    return false;
  }
  if (c1 == 0 && c2 == 0) {
    store();
    return true;
  }

  // Cut against the vertical edges.
  if (c1 != 0) {
    const int64_t e = (c1 == 1) ? XMin : XMax;
    y1 = y1 + MulDivRound64(e - x1, y2 - y1, x2 - x1);
    x1 = e;
  }
  if (c2 != 0) {
    const int64_t e = (c2 == 1) ? XMin : XMax;
    y2 = y2 + MulDivRound64(e - x2, y2 - y1, x2 - x1);
    x2 = e;
  }
  store();
  return true;
}
