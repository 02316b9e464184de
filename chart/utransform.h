#pragma once
// The world-to-pixel transform a drawer collection shares with its drawers,
// and the integer arithmetic of pixel coordinates: rounding a world value to
// a pixel and the rounded multiply-divide of the line clipping.
#include <cstdint>

// The world-to-pixel transform shared by a collection and its drawers.
struct TViewTransform {
  double XScale = 1; // pixels per world unit along x
  double YScale = 1; // pixels per world unit along y
  double X0 = 0;     // world x at the left edge
  double Y0 = 0;     // world y at the bottom edge
  double X1 = 1;     // world x at the right edge
  double Y1 = 1;     // world y at the top edge
  int32_t Width = 0; // drawing-area size in pixels
  int32_t Height = 0;
};
static_assert(sizeof(TViewTransform) == 56, "the transform block is compared as 56 raw bytes");
// Equal when all 56 bytes are equal (so 0.0 and -0.0 differ, and a NaN equals itself).
bool operator==(const TViewTransform &a, const TViewTransform &b);

struct TWorldPoint {
  double X = 0;
  double Y = 0;
};

// Rounds to the nearest integer, halves to even; values beyond the 32-bit
// range saturate and NaN gives INT32_MIN, so a wild world value lands far
// outside any drawing area instead of wrapping around into it.
int32_t RoundToPixel(double V);

// A * B / C rounded, halves away from zero, from a 64-bit product; -1 when C
// is 0 or the result does not fit in 32 bits.
int32_t MulDivRound(int32_t A, int32_t B, int32_t C);

// MulDivRound on 64-bit operands, for the differences of two 32-bit values
// (at most 2^32 in magnitude, so the product stays below 2^64): the same
// result wherever MulDivRound's operands and quotient fit in 32 bits; -1
// when C is 0 or the quotient does not fit in 63 bits.
int64_t MulDivRound64(int64_t A, int64_t B, int64_t C);
