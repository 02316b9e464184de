#include "pack/ucrc16.h"

#include "pack/ucrcfold.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint16_t CrcOfByte(unsigned b) {
  unsigned c = b << 8;
  for (int k = 0; k < 8; ++k)
    c = (c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1;
  return static_cast<uint16_t>(c);
}

// Slice[k][b]: the 16-bit CRC state after the byte b followed by k zero bytes,
// starting from 0. Because the CRC is linear, sixteen bytes at once are the XOR
// of sixteen such lookups (the state folded into the first two bytes).
constexpr std::array<std::array<uint16_t, 256>, 16> MakeSlices() {
  std::array<std::array<uint16_t, 256>, 16> s{};
  for (unsigned b = 0; b < 256; ++b)
    s[0][b] = CrcOfByte(b);
  for (int k = 1; k < 16; ++k)
    for (unsigned b = 0; b < 256; ++b) {
      const unsigned prev = s[k - 1][b];
      s[k][b] = static_cast<uint16_t>(s[0][(prev >> 8) & 0xFF] ^ (prev << 8));
    }
  return s;
}

constexpr auto Slice = MakeSlices();

} // namespace

const uint32_t CRC16Table[256] = {
#define ROW(i)                                                                                     \
  Slice[0][i], Slice[0][i + 1], Slice[0][i + 2], Slice[0][i + 3], Slice[0][i + 4],                 \
      Slice[0][i + 5], Slice[0][i + 6], Slice[0][i + 7]
    ROW(0),   ROW(8),   ROW(16),  ROW(24),  ROW(32),  ROW(40),  ROW(48),  ROW(56),
    ROW(64),  ROW(72),  ROW(80),  ROW(88),  ROW(96),  ROW(104), ROW(112), ROW(120),
    ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
    ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};

namespace {

// The 16-bit state and its carry-less folding: see ucrcfold.h.

// Eight bytes, the first one lowest.
inline uint64_t Load64Le(const uint8_t *p) {
  uint64_t v;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, 8);
  } else {
    v = 0;
    for (int i = 7; i >= 0; --i)
      v = v << 8 | p[i];
  }
  return v;
}

// Sixteen bytes at a time through the sixteen tables, from two 8-byte loads.
uint32_t SliceBy16(uint32_t c, const uint8_t *p, int64_t &n) {
  while (n >= 16) {
    uint64_t a = Load64Le(p), b = Load64Le(p + 8);
    a ^= uint64_t(((c >> 8) & 0xFF) | (c & 0xFF) << 8);
    c = Slice[15][a & 0xFF] ^ Slice[14][(a >> 8) & 0xFF] ^ Slice[13][(a >> 16) & 0xFF] ^
        Slice[12][(a >> 24) & 0xFF] ^ Slice[11][(a >> 32) & 0xFF] ^ Slice[10][(a >> 40) & 0xFF] ^
        Slice[9][(a >> 48) & 0xFF] ^ Slice[8][a >> 56] ^ Slice[7][b & 0xFF] ^
        Slice[6][(b >> 8) & 0xFF] ^ Slice[5][(b >> 16) & 0xFF] ^ Slice[4][(b >> 24) & 0xFF] ^
        Slice[3][(b >> 32) & 0xFF] ^ Slice[2][(b >> 40) & 0xFF] ^ Slice[1][(b >> 48) & 0xFF] ^
        Slice[0][b >> 56];
    p += 16;
    n -= 16;
  }
  return c;
}

#ifdef CYCLARA_CRC_CLMUL
// Folds the whole pieces of sixteen bytes left into the accumulator, then
// reduces it: the state is A * x^16 mod P, the CRC of A's sixteen bytes from 0.
CYCLARA_CLMUL_TARGET uint32_t FoldRest(__m128i a0, const uint8_t *p, int64_t &n) {
  const __m128i k128 = CrcFoldConstants<16>();
  while (n >= 16) {
    a0 = _mm_xor_si128(CrcFoldBy(a0, k128), CrcPiece(p));
    p += 16;
    n -= 16;
  }
  return CrcOfPiece(a0);
}

// Carry-less multiplication (ucrcfold.h): appending sixteen bytes B to the
// accumulator A gives A * x^128 + B, A moved on by 16 bytes. Four
// accumulators run side by side 64 bytes apart (x^576, x^512) and are joined
// at the end. The result is the state after the whole multiple of 16 bytes;
// n keeps the bytes left over.
CYCLARA_CLMUL_TARGET uint32_t Fold(uint32_t c, const uint8_t *p, int64_t &n) {
  const __m128i k128 = CrcFoldConstants<16>();
  __m128i a0 = _mm_xor_si128(CrcPiece(p), _mm_set_epi64x(int64_t(uint64_t(c) << 48), 0));
  p += 16;
  n -= 16;
  if (n >= 64) {
    const __m128i k512 = CrcFoldConstants<64>();
    __m128i a1 = CrcPiece(p), a2 = CrcPiece(p + 16), a3 = CrcPiece(p + 32);
    p += 48;
    n -= 48;
    while (n >= 64) {
      a0 = _mm_xor_si128(CrcFoldBy(a0, k512), CrcPiece(p));
      a1 = _mm_xor_si128(CrcFoldBy(a1, k512), CrcPiece(p + 16));
      a2 = _mm_xor_si128(CrcFoldBy(a2, k512), CrcPiece(p + 32));
      a3 = _mm_xor_si128(CrcFoldBy(a3, k512), CrcPiece(p + 48));
      p += 64;
      n -= 64;
    }
    a0 = _mm_xor_si128(CrcFoldBy(a0, k128), a1);
    a0 = _mm_xor_si128(CrcFoldBy(a0, k128), a2);
    a0 = _mm_xor_si128(CrcFoldBy(a0, k128), a3);
  }
  return FoldRest(a0, p, n);
}

const bool HasClmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");

#define CYCLARA_VCLMUL_TARGET __attribute__((target("vpclmulqdq,avx2,pclmul,ssse3")))

// Thirty-two bytes as two 128-bit polynomials, each with its first byte
// highest; the low lane holds the first sixteen bytes.
CYCLARA_VCLMUL_TARGET inline __m256i Load256(const uint8_t *at) {
  const __m256i reverse = _mm256_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0,
                                          1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)), reverse);
}

CYCLARA_VCLMUL_TARGET inline __m256i FoldBy256(__m256i a, __m256i k) {
  return _mm256_xor_si256(_mm256_clmulepi64_epi128(a, k, 0x11),
                          _mm256_clmulepi64_epi128(a, k, 0x00));
}

// Fold with two 128-bit accumulators per 256-bit multiplication: the
// multiplier does twice the work per instruction. Four accumulators of two
// lanes run 128 bytes apart (x^1088, x^1024 per lane), are joined 32 bytes
// apart (x^320, x^256), and the two lanes 16 bytes apart; the pieces of 16
// left then go as in Fold. Needs n >= 128.
CYCLARA_VCLMUL_TARGET uint32_t Fold256(uint32_t c, const uint8_t *p, int64_t &n) {
  const __m256i k1024 = _mm256_set_epi64x(int64_t(CrcXPowMod(1088)), int64_t(CrcXPowMod(1024)),
                                          int64_t(CrcXPowMod(1088)), int64_t(CrcXPowMod(1024)));
  const __m256i k256 = _mm256_set_epi64x(int64_t(CrcXPowMod(320)), int64_t(CrcXPowMod(256)),
                                         int64_t(CrcXPowMod(320)), int64_t(CrcXPowMod(256)));
  const __m128i k128 = CrcFoldConstants<16>();
  __m256i b0 = _mm256_xor_si256(Load256(p), _mm256_set_epi64x(0, 0, int64_t(uint64_t(c) << 48), 0));
  __m256i b1 = Load256(p + 32), b2 = Load256(p + 64), b3 = Load256(p + 96);
  p += 128;
  n -= 128;
  while (n >= 128) {
    b0 = _mm256_xor_si256(FoldBy256(b0, k1024), Load256(p));
    b1 = _mm256_xor_si256(FoldBy256(b1, k1024), Load256(p + 32));
    b2 = _mm256_xor_si256(FoldBy256(b2, k1024), Load256(p + 64));
    b3 = _mm256_xor_si256(FoldBy256(b3, k1024), Load256(p + 96));
    p += 128;
    n -= 128;
  }
  b0 = _mm256_xor_si256(FoldBy256(b0, k256), b1);
  b0 = _mm256_xor_si256(FoldBy256(b0, k256), b2);
  b0 = _mm256_xor_si256(FoldBy256(b0, k256), b3);
  while (n >= 32) {
    b0 = _mm256_xor_si256(FoldBy256(b0, k256), Load256(p));
    p += 32;
    n -= 32;
  }
  __m128i a0 =
      _mm_xor_si128(CrcFoldBy(_mm256_castsi256_si128(b0), k128), _mm256_extracti128_si256(b0, 1));
  // The upper halves of the vector registers are cleared before the 128-bit
  // code that follows (here and in the caller): code of the older encoding
  // is slowed down where they are left in use.
  _mm256_zeroupper();
  return FoldRest(a0, p, n);
}

const bool HasVClmul =
    HasClmul && __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2");
#endif

} // namespace

#if defined(__SSE2__)
namespace {

// x^32767 = 1 mod P (P = (x + 1) times a primitive polynomial of degree 15),
// so a stretch of 4,096 bytes (32,768 bits) further from the end counts as
// the same stretch times x: the last K such chunks C_0 (the last), C_1, ...
// of the bytes stand for sum C_k * x^k, a sum of 4,096 bytes made with
// shifts and XOR alone. The sum then goes through the carry-less fold: one
// eighth of the multiplications for a whole block.
constexpr int64_t Chunk = 4096;

// Byte j of C_k * x^k (0 < k < 8): the byte's bits moved up by k, the next
// byte's top bits below them; a is the 16 bytes at j, b those at j + 1.
template <int K> inline __m128i Shifted(__m128i a, __m128i b) {
  if constexpr (K == 0) {
    return a;
  } else {
    const __m128i high = _mm_set1_epi8(char(0xFF << K)), low = _mm_set1_epi8(char(0xFF >> (8 - K)));
    return _mm_or_si128(_mm_and_si128(_mm_slli_epi16(a, K), high),
                        _mm_and_si128(_mm_srli_epi16(b, 8 - K), low));
  }
}

// Sum into S (4,096 bytes) of the K chunks that end at End.
template <int... Ks>
void SumChunks(uint8_t *S, const uint8_t *End, std::integer_sequence<int, Ks...>) {
  const uint8_t *const at[] = {(End - Chunk * (Ks + 1))...};
  for (int64_t i = 0; i < Chunk - 16; i += 16) {
    __m128i sum = _mm_setzero_si128();
    ((sum = _mm_xor_si128(
          sum, Shifted<Ks>(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at[Ks] + i)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i *>(at[Ks] + i + 1))))),
     ...);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(S + i), sum);
  }
  // The last 16 bytes of a chunk: the byte after it belongs to the next one.
  __m128i sum = _mm_setzero_si128();
  uint8_t over = 0;
  (
      [&] {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at[Ks] + Chunk - 16));
        sum = _mm_xor_si128(sum, Shifted<Ks>(a, _mm_srli_si128(a, 1)));
        // The top bits moved past x^32767 count from x^1 on (x^32768 = x).
        if constexpr (Ks > 0) over ^= uint8_t((at[Ks][0] >> (8 - Ks)) << 1);
      }(),
      ...);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(S + Chunk - 16), sum);
  S[Chunk - 1] ^= over;
}

// The 16-bit state c times x^k mod P.
uint32_t Times(uint32_t c, int k) {
  for (; k > 0; --k)
    c = ((c << 1) ^ (c & 0x8000 ? 0x1021 : 0)) & 0xFFFF;
  return c;
}

} // namespace
#endif

namespace {

// The 16-bit state after the n bytes at p, starting from c.
uint32_t State16(uint32_t c, const uint8_t *p, int64_t n) {
#ifdef CYCLARA_CRC_CLMUL
  if (n >= 64 && HasClmul) {
    const int64_t whole = n & ~int64_t(15);
    int64_t left = whole;
    c = n >= 128 && HasVClmul ? Fold256(c, p, left) : Fold(c, p, left);
    p += whole;
    n -= whole;
  }
#endif
  const int64_t before = n;
  c = SliceBy16(c, p, n);
  p += before - n;
  while (n > 0) {
    c = (Slice[0][(*p++ ^ (c >> 8)) & 0xFF] ^ (c << 8)) & 0xFFFF;
    --n;
  }
  return c;
}

#if defined(__SSE2__)
// Up to eight chunks at a time as their sum: the state c moved on by a
// window of k chunks is c * x^(32768 k) = c * x^k, and the window's bytes
// count as their 4,096-byte sum S; the state after S from c * x^(k - 1) is
// c * x^(k - 1) * x^32768 + S * x^16 = c * x^k + S * x^16.
template <int K> uint32_t StateOfWindow(uint32_t c, const uint8_t *p) {
  alignas(16) uint8_t sum[Chunk];
  SumChunks(sum, p + K * Chunk, std::make_integer_sequence<int, K>());
  return State16(Times(c, K - 1), sum, Chunk);
}

// StateOfWindow of 2 to 8 chunks, by the count less 2.
template <int... Ks>
constexpr std::array<uint32_t (*)(uint32_t, const uint8_t *), sizeof...(Ks)>
WindowStates(std::integer_sequence<int, Ks...>) {
  return {&StateOfWindow<Ks + 2>...};
}
constexpr auto StateOfWindows = WindowStates(std::make_integer_sequence<int, 7>());

uint32_t StateInWindows(uint32_t c, const uint8_t *p, int64_t n) {
  while (n >= 2 * Chunk) {
    const int64_t k = std::min<int64_t>(n / Chunk, 8);
    c = StateOfWindows[size_t(k - 2)](c, p);
    p += k * Chunk;
    n -= k * Chunk;
  }
  return State16(c, p, n);
}
#endif

} // namespace

void UpdateCRC(uint32_t &R, const void *Data, int64_t Count) {
  if (Count <= 0) return;
  const auto *p = static_cast<const uint8_t *>(Data);
  uint32_t r = R;
  // The high half of the register never feeds back into the low half: after
  // two byte steps it is made of the low half alone. So all but the last two
  // bytes may run through the 16-bit state in bulk, and the last two bytes
  // through the full 32-bit step.
  if (Count > 2) {
    const int64_t n = Count - 2;
#if defined(__SSE2__)
    const uint32_t c = StateInWindows(r & 0xFFFF, p, n);
#else
    const uint32_t c = State16(r & 0xFFFF, p, n);
#endif
    // Only the high bytes of R that the two last steps shift out are lost.
    r = (r & 0xFFFF0000u) | c;
    p += n;
    Count = 2;
  }
  for (int64_t i = 0; i < Count; ++i)
    r = CRC16Table[(p[i] ^ (r >> 8)) & 0xFF] ^ (r << 8);
  R = r;
}

namespace {

// The 16-bit state c times k, mod P.
constexpr uint32_t TimesPoly(uint32_t c, uint32_t k) {
  uint32_t r = 0;
  for (int i = 15; i >= 0; --i) {
    r = ((r << 1) ^ (r & 0x8000 ? 0x1021 : 0)) & 0xFFFF;
    if ((c >> i) & 1) r ^= k;
  }
  return r;
}

// x^k mod P.
constexpr uint32_t XPow(int k) {
  uint32_t r = 1;
  for (int i = 0; i < k; ++i)
    r = ((r << 1) ^ (r & 0x8000 ? 0x1021 : 0)) & 0xFFFF;
  return r;
}
// x^-16 mod P, that is x^(32767 - 16).
constexpr uint32_t XBack16 = XPow(32767 - 16);
static_assert(XPow(32767) == 1 && TimesPoly(XBack16, XPow(16)) == 1);

// To[i] ^= From[i] for i < n.
void XorInto(uint8_t *To, const uint8_t *From, int64_t n) {
  int64_t i = 0;
#if defined(__SSE2__)
  // The stores aligned: the sum moves by a byte with every block.
  for (; i < n && (reinterpret_cast<uintptr_t>(To + i) & 15) != 0; ++i)
    To[i] ^= From[i];
  for (; i + 64 <= n; i += 64) {
    auto *t = reinterpret_cast<__m128i *>(To + i);
    const auto *f = reinterpret_cast<const __m128i *>(From + i);
    const __m128i a = _mm_xor_si128(_mm_load_si128(t), _mm_loadu_si128(f));
    const __m128i b = _mm_xor_si128(_mm_load_si128(t + 1), _mm_loadu_si128(f + 1));
    const __m128i c = _mm_xor_si128(_mm_load_si128(t + 2), _mm_loadu_si128(f + 2));
    const __m128i d = _mm_xor_si128(_mm_load_si128(t + 3), _mm_loadu_si128(f + 3));
    _mm_store_si128(t, a);
    _mm_store_si128(t + 1, b);
    _mm_store_si128(t + 2, c);
    _mm_store_si128(t + 3, d);
  }
#else
  for (; i + 8 <= n; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, To + i, 8);
    std::memcpy(&b, From + i, 8);
    a ^= b;
    std::memcpy(To + i, &a, 8);
  }
#endif
  for (; i < n; ++i)
    To[i] ^= From[i];
}

} // namespace

void TBlockCRC::Add(uint32_t &R, const uint8_t *Data, int64_t Count) {
  if (Count != Block || !FInRow) {
    Flush(R);
    UpdateCRC(R, Data, Count);
    FInRow = Count == Block;
    return;
  }
  if (FBlocks == MaxBlocks) Flush(R);
  if (!FSum) FSum.reset(new uint8_t[Block + MaxBlocks]);
  if (FBlocks == 0) {
    std::memcpy(FSum.get(), Data, Block);
  } else {
    FSum[Block + FBlocks - 1] = 0; // the sum grows by a byte
    XorInto(FSum.get() + FBlocks, Data, Block);
  }
  ++FBlocks;
  FLast[0] = Data[Block - 2];
  FLast[1] = Data[Block - 1];
}

void TBlockCRC::Flush(uint32_t &R) {
  if (FBlocks == 0) return;
  const int64_t n = Block + FBlocks - 1;
#if defined(__SSE2__)
  const uint32_t whole = StateInWindows(R & 0xFFFF, FSum.get(), n);
#else
  const uint32_t whole = State16(R & 0xFFFF, FSum.get(), n);
#endif
  FBlocks = 0;
  // The state before the last two bytes b1 b2: whole = (before + b1 b2) *
  // x^16, so before = whole * x^-16 + b1 b2. They then take the full 32-bit
  // step, as in UpdateCRC.
  uint32_t r =
      (R & 0xFFFF0000u) | (TimesPoly(whole, XBack16) ^ (uint32_t(FLast[0]) << 8 | FLast[1]));
  for (const uint8_t b : FLast)
    r = CRC16Table[(b ^ (r >> 8)) & 0xFF] ^ (r << 8);
  R = r;
}
