#include "chart/utransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool operator==(const TViewTransform &a, const TViewTransform &b) {
  return std::memcmp(&a, &b, sizeof(TViewTransform)) == 0;
}

int32_t RoundToPixel(double V) {
  if (std::isnan(V)) return INT32_MIN;
  // nearbyint follows the default rounding mode: nearest, halves to even.
  const double r = std::nearbyint(V);
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

namespace {

// The magnitudes of a multiply-divide, with the sign of the result.
struct TMagnitudes {
  bool negative;
  uint64_t a, b, c;
};
TMagnitudes Magnitudes(int64_t A, int64_t B, int64_t C) {
  auto mag = [](int64_t v) { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); };
  return {((A ^ B ^ C) < 0), mag(A), mag(B), mag(C)};
}

// P div C rounded, halves away from zero.
uint64_t RoundedQuotient(uint64_t p, uint64_t c) {
  uint64_t q = p / c;
  const uint64_t r = p % c;
  if (r >= c - r) ++q;
  return q;
}

} // namespace

int32_t MulDivRound(int32_t A, int32_t B, int32_t C) {
  const TMagnitudes m = Magnitudes(A, B, C);
  const uint64_t p = m.a * m.b;
  // A quotient of 2^31 or more cannot be returned; this also catches C = 0.
  if (2 * (p >> 32) >= m.c) return -1;
  const uint64_t q = RoundedQuotient(p, m.c);
  if (m.negative) return static_cast<int32_t>(-static_cast<int64_t>(q));
  // Rounding up to 2^31 does not fit either.
  if (q > uint64_t(INT32_MAX)) return -1;
  return static_cast<int32_t>(q);
}

// The clipping passes differences of two 32-bit values, so far-away points
// cannot overflow; it never divides by zero, but would get -1 like MulDivRound.
int64_t MulDivRound64(int64_t A, int64_t B, int64_t C) {
  const TMagnitudes m = Magnitudes(A, B, C);
  if (m.c == 0) return -1;
  const uint64_t q = RoundedQuotient(m.a * m.b, m.c); // the product stays below 2^64
  if (q > uint64_t(INT64_MAX)) return -1;
  return m.negative ? -int64_t(q) : int64_t(q);
}
