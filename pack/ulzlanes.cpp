#include "pack/ulzlanes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define CYCLARA_LANES 1
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#endif
#endif

namespace {

constexpr int MinRun = 16, MaxRun = 4095, MaxMatch = 18, MaxDistance = 4095;
constexpr int BlockRoom = TLaneEncoder::MaxInput + 16 + 64; // output and the vector stores' overrun
// Table entries hold a position plus this bias, so that 0 means "empty" and
// a single unsigned comparison of the distance covers both empty and too far.
constexpr unsigned Bias = 4096;
// A slot entry with this bit set: 16 equal bytes start at that position.
constexpr uint16_t RunFlag = 0x1000;

// The hash slot of the three bytes b0 b1 b2 (missing bytes count as 0).
inline unsigned SlotOf(unsigned b0, unsigned b1, unsigned b2) {
  const unsigned key = ((b0 << 4 ^ b1) << 4) ^ b2;
  return ((key * 40543u) >> 4) & 0xFFF;
}

} // namespace

struct TLaneEncoder::TArena {
  const uint8_t *Src;           // the block: In, or the caller's memory
  uint16_t Slots[MaxInput];     // slot of each position, | RunFlag where a run starts
  uint16_t Table[2 * 4096];     // position + Bias per slot; run positions look in the upper half
  alignas(16) uint8_t Out[BlockRoom];
  uint8_t In[MaxInput];
};

// One block under way.
struct TLaneEncoder::TLane {
  TArena *A; // the block is A->Src
  size_t N;
  // A whole group of 16 items runs without checks while p <= FastP and
  // out <= FastOut.
  size_t FastP, FastOut;
  size_t P, Out, CtrlPos;
  uint32_t Ctrl; // the group's bits below a marker bit; 1: a fresh group
};

namespace {

using TLane = TLaneEncoder::TLane;
using TArena = TLaneEncoder::TArena;

inline void Put16(uint8_t *p, unsigned v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

// One item the careful way, with every bound checked; the same decisions as
// the fast way and as TLZRW1KH::CompressBlock.
void SlowItem(TLane &l) {
  const uint8_t *s = l.A->Src;
  uint8_t *d = l.A->Out;
  const size_t n = l.N, p = l.P;
  if (l.Ctrl >= 0x10000) {
    Put16(d + l.CtrlPos, l.Ctrl);
    l.CtrlPos = l.Out;
    l.Out += 2;
    l.Ctrl = 1;
  }
  const uint8_t b = s[p];
  const size_t limit = std::min<size_t>(n - p, MaxRun);
  size_t r = 1;
  while (r < limit && s[p + r] == b)
    ++r;
  if (r >= MinRun) {
    d[l.Out] = 0;
    Put16(d + l.Out + 1, unsigned(r - MinRun));
    d[l.Out + 3] = b;
    l.Out += 4;
    l.P += r;
    l.Ctrl = l.Ctrl << 1 | 1;
    return;
  }
  const unsigned slot = SlotOf(b, p + 1 < n ? s[p + 1] : 0, p + 2 < n ? s[p + 2] : 0);
  const size_t v = l.A->Table[slot];
  l.A->Table[slot] = uint16_t(p + Bias);
  const size_t dist = p + Bias - v;
  size_t m = 0;
  if (dist <= MaxDistance) {
    const size_t q = p - dist, lim = std::min<size_t>(MaxMatch, n - p);
    while (m < lim && s[p + m] == s[q + m])
      ++m;
  }
  if (m >= 3) {
    Put16(d + l.Out, unsigned(dist << 4 | (m - 3)));
    l.Out += 2;
    l.P += m;
    l.Ctrl = l.Ctrl << 1 | 1;
  } else {
    d[l.Out++] = b;
    ++l.P;
    l.Ctrl <<= 1;
  }
}

bool Done(const TLane &l) {
  return l.P >= l.N || l.Out > l.N;
}

// The last control word, and the stored form where the items did not fit.
uint16_t Finish(TLane &l) {
  while (!Done(l))
    SlowItem(l);
  const int items = std::bit_width(l.Ctrl) - 1;
  Put16(l.A->Out + l.CtrlPos, l.Ctrl << (16 - items));
  if (l.Out > l.N) {
    l.A->Out[0] = 0x80;
    std::memcpy(l.A->Out + 1, l.A->Src, l.N);
    return uint16_t(l.N + 1);
  }
  return uint16_t(l.Out);
}

#ifdef CYCLARA_LANES

inline __m128i Load128(const uint8_t *p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

// Positions whose slot and run flag are computed, and whose 18 bytes ahead
// (and the 33 of the run test) lie inside the block.
inline size_t FastLast(size_t n) {
  return n - 48;
}

// Run flags from e, whose bit t says that byte j + t equals the byte after
// it: a run of 16 starts at j + u when bits u..u+14 are all set. Count starts
// (u < Count) are flagged; e must hold bits up to Count + 13.
inline void FlagRuns(uint16_t *Slots, size_t j, uint64_t e, int Count) {
  e &= e >> 1;
  e &= e >> 2;
  e &= e >> 4;
  e &= e >> 7;
  for (e &= (uint64_t(1) << Count) - 1; e; e &= e - 1)
    Slots[j + size_t(std::countr_zero(e))] |= RunFlag;
}

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define CYCLARA_AVX2_PREPARE 1
// The same slots and run flags as below, 16 slots and 32 run starts at a
// time. A byte shuffle puts b0 in the high and b2 in the low byte of each
// 16-bit lane (b0 << 8 ^ b2), a second one b1 in the low byte. Returns the
// positions done: slots below *SlotsDone, runs below *RunsDone.
// Bit t: byte t equals byte t + 1.
[[gnu::target("avx2")]] inline uint32_t EqualNext32(const uint8_t *s) {
  return uint32_t(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(s)),
                                             _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + 1)))));
}

[[gnu::target("avx2")]] void PrepareAvx2(const uint8_t *s, size_t n, uint16_t *Slots,
                                         size_t &SlotsDone, size_t &RunsDone) {
  const __m256i high0low2 = _mm256_setr_epi8(2, 0, 3, 1, 4, 2, 5, 3, 6, 4, 7, 5, 8, 6, 9, 7, 2, 0,
                                             3, 1, 4, 2, 5, 3, 6, 4, 7, 5, 8, 6, 9, 7);
  const __m256i low1 =
      _mm256_setr_epi8(1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 6, -1, 7, -1, 8, -1, 1, -1, 2, -1, 3,
                       -1, 4, -1, 5, -1, 6, -1, 7, -1, 8, -1);
  const __m256i factor = _mm256_set1_epi16(int16_t(40543 - 65536));
  size_t i = 0;
  for (; i + 24 <= n; i += 16) {
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i))),
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + 8)), 1);
    const __m256i key = _mm256_xor_si256(_mm256_shuffle_epi8(v, high0low2),
                                         _mm256_slli_epi16(_mm256_shuffle_epi8(v, low1), 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(Slots + i),
                        _mm256_srli_epi16(_mm256_mullo_epi16(key, factor), 4));
  }
  SlotsDone = i;
  size_t j = 0;
  for (; j + 65 <= n; j += 32)
    FlagRuns(Slots, j, EqualNext32(s + j) | uint64_t(EqualNext32(s + j + 32)) << 32, 32);
  RunsDone = j;
}

const bool HasAvx2 = __builtin_cpu_supports("avx2");
#endif

// The hash slot of every position up to FastLast, eight at a time (the slot
// needs only the low 16 bits of key x 40543: a 16-bit multiplication), and
// the run flag where the 16 bytes from a position are equal.
void Prepare(TLane &l) {
  const uint8_t *s = l.A->Src;
  const size_t n = l.N;
  TArena &a = *l.A;
  if (n < 48 + 16 * MaxMatch + 64) return; // too short for a fast group
  l.FastP = FastLast(n) - 16 * MaxMatch;    // 16 items move p by at most 288
  l.FastOut = n - 2 - 16 * 4;               // and out by at most 64
  size_t i = 0, j = 0;
#ifdef CYCLARA_AVX2_PREPARE
  if (HasAvx2) PrepareAvx2(s, n, a.Slots, i, j);
#endif
  const __m128i zero = _mm_setzero_si128();
  const __m128i factor = _mm_set1_epi16(int16_t(40543 - 65536));
  for (; i + 16 <= n; i += 8) {
    const __m128i v = Load128(s + i);
    const __m128i b0 = _mm_unpacklo_epi8(v, zero);
    const __m128i b1 = _mm_unpacklo_epi8(_mm_srli_si128(v, 1), zero);
    const __m128i b2 = _mm_unpacklo_epi8(_mm_srli_si128(v, 2), zero);
    const __m128i key =
        _mm_xor_si128(_mm_xor_si128(_mm_slli_epi16(b0, 8), _mm_slli_epi16(b1, 4)), b2);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(a.Slots + i),
                     _mm_srli_epi16(_mm_mullo_epi16(key, factor), 4));
  }
  for (; j + 33 <= n; j += 16) {
    auto equalNext = [&](size_t at) {
      return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(Load128(s + at), Load128(s + at + 1))));
    };
    FlagRuns(a.Slots, j, equalNext(j) | equalNext(j + 16) << 16, 16);
  }
}

// x = (m >= 3) ? y : x, as a conditional move: the compiler would branch,
// and the branch is right only about half the time.
inline size_t IfMatch(size_t m, size_t y, size_t x) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
  asm("cmpq $3, %1\n\tcmovaeq %2, %0" : "+r"(x) : "r"(m), "r"(y) : "cc");
  return x;
#else
  return m >= 3 ? y : x;
#endif
}

#if defined(__GNUC__) || defined(__clang__)
#define CYCLARA_INLINE __attribute__((always_inline))
#else
#define CYCLARA_INLINE
#endif

// Runs whole groups of 16 items of every lane in turn while all of them have
// room for one. Returns at a group's end, or inside a group after a run took
// a lane past its fast positions (Ctrl then holds that group's bits). The
// lanes are unrolled (K...), so that each lane's state stays in registers.
template <int... K> [[gnu::noinline]] void FastGroups(TLane *lanes, std::integer_sequence<int, K...>) {
  constexpr int N = sizeof...(K);
  // Only the arena, p, out and the control bits of each lane are worked on
  // in every item: the rest stays in the lanes.
  TArena *arena[N] = {lanes[K].A...};
  size_t p[N] = {lanes[K].P...}, out[N] = {lanes[K].Out...};
  uint32_t ctrl[N] = {lanes[K].Ctrl...};
  bool stop = false;
  // One item of lane k.
  auto item = [&](const int k) CYCLARA_INLINE {
    TArena &a = *arena[k];
    const uint8_t *s = a.Src;
    const size_t pk = p[k];
    const unsigned slot = a.Slots[pk];
    uint16_t *const t = &a.Table[slot];
    const size_t v = *t;
    *t = uint16_t(pk + Bias);
    const size_t dist = pk + Bias - v;
    // An empty or too distant entry compares the position with itself; the
    // mask below then clears the result.
    const size_t q = dist <= MaxDistance ? pk - dist : pk;
    const unsigned eq =
        unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(Load128(s + pk), Load128(s + q)))) |
        unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(Load128(s + pk + 2), Load128(s + q + 2))))
            << 2;
    if (slot & RunFlag) [[unlikely]] {
      const uint8_t b = s[pk];
      const size_t limit = std::min<size_t>(lanes[k].N - pk, MaxRun);
      size_t r = MinRun;
      while (r < limit && s[pk + r] == b)
        ++r;
      uint8_t *o = a.Out + out[k];
      o[0] = 0;
      Put16(o + 1, unsigned(r - MinRun));
      o[3] = b;
      out[k] += 4;
      p[k] += r;
      ctrl[k] = ctrl[k] << 1 | 1;
      // A run moves p by up to 4095, so the group's other items may no longer
      // stay inside the fast positions: the rest of the group then goes the
      // careful way.
      stop |= p[k] > lanes[k].FastP;
      return;
    }
    const unsigned valid = dist <= MaxDistance ? ~0u : 0u;
    // Equal leading bytes, at most 18: bits 0..17 of eq say which match.
    const size_t m = size_t(std::countr_zero(~(eq & valid) | (1u << MaxMatch)));
    // The copy item's two bytes, high first, or the literal (its second
    // byte is overwritten by what follows), stored as one 16-bit word.
    const uint16_t code = uint16_t(dist << 4 | (m - 3));
    const uint16_t bytes = std::endian::native == std::endian::little
                               ? uint16_t(code >> 8 | code << 8)
                               : code;
    const uint16_t both = uint16_t(IfMatch(m, bytes, s[pk]));
    std::memcpy(a.Out + out[k], &both, 2);
    out[k] += 1 + size_t(m >= 3);
    p[k] = pk + IfMatch(m, m, 1);
    ctrl[k] = ctrl[k] << 1 | uint32_t(m >= 3);
  };
  for (;;) {
    if (!(((p[K] <= lanes[K].FastP) & (out[K] <= lanes[K].FastOut)) & ...)) break;
    do {
      (item(K), ...);
      if (stop) [[unlikely]]
        goto leave;
    } while (ctrl[0] < 0x10000);
    // Every lane's group is full, and another item follows in each (p < n
    // and out <= n hold): store the control words and open the next groups.
    ((Put16(arena[K]->Out + lanes[K].CtrlPos, ctrl[K]), lanes[K].CtrlPos = out[K],
      out[K] += 2, ctrl[K] = 1),
     ...);
  }
leave:
  ((lanes[K].P = p[K], lanes[K].Out = out[K], lanes[K].Ctrl = ctrl[K]), ...);
}

bool CanGoFast(const TLane &l) {
  return l.Ctrl == 1 && l.P <= l.FastP && l.Out <= l.FastOut;
}

// Brings a lane left inside a group to the start of the next one (or to its
// end).
void CompleteGroup(TLane &l) {
  while (l.Ctrl != 1 && !Done(l)) {
    if (l.Ctrl >= 0x10000) {
      Put16(l.A->Out + l.CtrlPos, l.Ctrl);
      l.CtrlPos = l.Out;
      l.Out += 2;
      l.Ctrl = 1;
      break;
    }
    SlowItem(l);
  }
}

#endif // CYCLARA_LANES

} // namespace

#ifdef CYCLARA_LANES
const bool TLaneEncoder::Available = true;
#else
const bool TLaneEncoder::Available = false;
#endif

TLaneEncoder::TLaneEncoder() = default;
TLaneEncoder::~TLaneEncoder() = default;

uint8_t *TLaneEncoder::InputBuffer(int k) {
  // Made zeroed at first need: the upper half of each table is read before
  // it is written (by run positions, whose result is not used).
  if (!FArena) FArena.reset(new TArena[MaxLanes]());
  return FArena[k].In;
}

const uint8_t *TLaneEncoder::Block(int k) const {
  return FArena[k].Out;
}

void TLaneEncoder::Encode(int Count, const uint8_t *const Src[], const int N[]) {
  if (!FArena) FArena.reset(new TArena[MaxLanes]());
  TLane lanes[MaxLanes];
  for (int k = 0; k < Count; ++k) {
    // A fresh block: flag, room for the first control word, an empty table.
    // FastP = FastOut = 0 let no group go fast (out starts at 3).
    lanes[k] = TLane{&FArena[k], size_t(N[k]), 0, 0, 0, 3, 1, 1};
    FArena[k].Src = Src[k];
    std::fill_n(FArena[k].Table, 4096, uint16_t(0)); // the lower half: the real slots
    FArena[k].Out[0] = 0x40;
#ifdef CYCLARA_LANES
    Prepare(lanes[k]);
#endif
  }
#ifdef CYCLARA_LANES
  for (;;) {
    // The lanes that can take a whole group go together; the others finish
    // the careful way below.
    TLane fast[MaxLanes];
    int index[MaxLanes], live = 0;
    for (int k = 0; k < Count; ++k)
      if (CanGoFast(lanes[k])) {
        fast[live] = lanes[k];
        index[live++] = k;
      }
    if (live == 0) break;
    switch (live) {
    case 3: FastGroups(fast, std::make_integer_sequence<int, 3>()); break;
    case 2: FastGroups(fast, std::make_integer_sequence<int, 2>()); break;
    default: FastGroups(fast, std::make_integer_sequence<int, 1>()); break;
    }
    for (int j = 0; j < live; ++j) {
      CompleteGroup(fast[j]);
      lanes[index[j]] = fast[j];
    }
  }
#endif
  for (int k = 0; k < Count; ++k)
    FLength[k] = Finish(lanes[k]);
}
