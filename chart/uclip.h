#pragma once
// The integer line clipping of the drawers and line drawers.
#include <cstdint>

// Clips the segment (X1, Y1)-(X2, Y2) in place to the rectangle
// XMin..XMax x YMin..YMax (edges inside), cutting first against the
// horizontal, then against the vertical edges. Returns whether any part is
// inside; when false the coordinates may already have changed.
bool ClipLine(int32_t &X1, int32_t &Y1, int32_t &X2, int32_t &Y2, int32_t XMin, int32_t YMin,
              int32_t XMax, int32_t YMax);
