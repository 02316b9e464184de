#pragma once
// What the block encoders share (internal to pack/): the limits of the block
// format and the hash slot of three bytes, by the byte and eight at a time.
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define CYCLARA_LZ_SSE2 1
#endif

namespace LzBlock {

constexpr int HashSlots = 4096;
constexpr int MaxDistance = 4095;
constexpr int MinMatch = 3;
constexpr int MaxMatch = 18;
constexpr int MinRun = 16;
constexpr int MaxRun = 4095;

// The hash slot of the three bytes b0 b1 b2 (missing bytes count as 0).
inline unsigned SlotOf(unsigned b0, unsigned b1, unsigned b2) {
  const unsigned key = ((b0 << 4 ^ b1) << 4) ^ b2;
  return ((key * 40543u) >> 4) & 0xFFF;
}

#ifdef CYCLARA_LZ_SSE2
// The slots of the eight positions s .. s + 7 (16 bytes from s are read). The
// key (b0 << 8) ^ (b1 << 4) ^ b2 fits in 16 bits, and the slot (bits 4..15
// of key * 40543) depends only on the low 16 bits of the product, which is
// what a 16-bit vector multiplication gives.
inline __m128i Slots8(const uint8_t *s) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
  const __m128i b0 = _mm_unpacklo_epi8(v, zero);
  const __m128i b1 = _mm_unpacklo_epi8(_mm_srli_si128(v, 1), zero);
  const __m128i b2 = _mm_unpacklo_epi8(_mm_srli_si128(v, 2), zero);
  const __m128i key =
      _mm_xor_si128(_mm_xor_si128(_mm_slli_epi16(b0, 8), _mm_slli_epi16(b1, 4)), b2);
  return _mm_srli_epi16(_mm_mullo_epi16(key, _mm_set1_epi16(int16_t(40543 - 65536))), 4);
}
#endif

} // namespace LzBlock
