#pragma once
// The carry-less folding of the chunk streams' CRC (ucrc16.h), shared by
// UpdateCRC and by the lane encoder's preparation pass, which folds a block's
// bytes while it computes their slots (ulzlanes.cpp).
//
// The 16-bit state c after bytes b1..bk: c' = (c * x^8 + b * x^16) mod P, with
// P = x^16 + 0x1021 over GF(2). Over a whole stretch M of bytes read as one
// polynomial (first byte highest), c = (c0 * x^(8k) + M * x^16) mod P, so the
// starting state may be folded into the first two bytes. A 128-bit
// accumulator A stands for the bytes seen so far (A = M mod P up to multiples
// of P); appending sixteen bytes B gives A * x^128 + B, and moving A on by
// 8k bits is hi * (x^(8k + 64) mod P) + lo * (x^(8k) mod P): two
// multiplications of 64 by 16 bits.
#include "pack/ucrc16.h"

#include <cstdint>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define CYCLARA_CRC_CLMUL 1
#define CYCLARA_CLMUL_TARGET __attribute__((target("pclmul,ssse3")))

// x^k mod P, the folding constants.
constexpr uint64_t CrcXPowMod(int k) {
  uint32_t r = 1;
  for (int i = 0; i < k; ++i) {
    r <<= 1;
    if (r & 0x10000) r ^= 0x11021;
  }
  return r;
}

// The constants that move an accumulator on by Bytes bytes (computed as the
// program is compiled).
template <int Bytes> CYCLARA_CLMUL_TARGET inline __m128i CrcFoldConstants() {
  constexpr uint64_t hi = CrcXPowMod(8 * Bytes + 64), lo = CrcXPowMod(8 * Bytes);
  return _mm_set_epi64x(int64_t(hi), int64_t(lo));
}

// Sixteen bytes as one 128-bit polynomial, the first byte highest.
CYCLARA_CLMUL_TARGET inline __m128i CrcPiece(const uint8_t *At) {
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(At)), reverse);
}

// hi * k.hi + lo * k.lo, carry-less: A moved on by the bytes K stands for.
CYCLARA_CLMUL_TARGET inline __m128i CrcFoldBy(__m128i A, __m128i K) {
  return _mm_xor_si128(_mm_clmulepi64_si128(A, K, 0x11), _mm_clmulepi64_si128(A, K, 0x00));
}

// The 16-bit state A * x^16 mod P: the CRC from 0 of the sixteen bytes A
// stands for.
CYCLARA_CLMUL_TARGET inline uint32_t CrcOfPiece(__m128i A) {
  alignas(16) uint8_t v[16];
  _mm_store_si128(reinterpret_cast<__m128i *>(v), A);
  uint32_t c = 0;
  for (int t = 15; t >= 0; --t) // the first byte is the highest
    c = (CRC16Table[(v[t] ^ (c >> 8)) & 0xFF] ^ (c << 8)) & 0xFFFF;
  return c;
}
#endif
