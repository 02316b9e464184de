#include "pack/ulzlanes.h"

#include "pack/ucrc16.h"
#include "pack/ucrcfold.h"
#include "pack/ulzblock.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#ifdef CYCLARA_LZ_SSE2
#define CYCLARA_LANES 1
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#endif
#endif

namespace {

using namespace LzBlock;

constexpr int BlockRoom = TLaneEncoder::MaxInput + 16 + 64; // output and the vector stores' overrun
// Table entries hold a position with this bit set, so that 0 can mean
// "empty" (in blocks too short to go fast; see EmptyBack for the others), a
// single unsigned comparison of the distance covers both empty and too far,
// and clearing the bit gives a position inside the block even for an empty
// entry.
constexpr unsigned Bias = 0x8000;
// A slot entry with this bit set: 16 equal bytes start at that position.
constexpr uint16_t RunFlag = 0x1000;
// Lines of the bytes ahead fetched at each group's end.
constexpr int AheadLines = 4;
// The shortest block whose lane can take a whole group the fast way.
constexpr size_t MinFastBlock = 48 + 16 * MaxMatch + 64;
// Where a lane can go fast, an entry that holds no position points to the
// block's last EmptyBack bytes (position n - EmptyBack, with Bias), whose
// distance is "too far" for every position before it: so that the items of
// one or two lanes read the candidate's bytes without masking the entry
// first (the vector compares of the others read 32 bytes there).
constexpr size_t EmptyBack = 32;

// What a fast item does, by the number m of equal leading bytes (0..18)
// found at its position: 3 or more make a copy of m bytes, fewer a literal.
// Looked up, as loads are cheaper there than the arithmetic they replace;
// each arena keeps a copy, so that it is reached like the rest of the arena.
struct TStep {
  uint8_t AdvanceOut[32]; // by the bytes the item takes in (m, or 1 for a literal)
  size_t LengthCode[32];  // m - 3 in the copy item's second byte (little-endian),
                          // a whole word, so that it is added straight from memory
};
constexpr TStep StepTable = [] {
  TStep t{};
  for (int m = 0; m < 32; ++m) {
    t.AdvanceOut[m] = uint8_t(m >= MinMatch ? 2 : 1);
    t.LengthCode[m] = m >= MinMatch ? CopyWordLe(0, size_t(m)) : 0;
  }
  return t;
}();

} // namespace

struct TLaneEncoder::TArena {
  // First, so that an entry's address is the arena's plus twice the slot.
  uint16_t Table[2 * HashSlots]; // position + Bias per slot; run positions look in the upper half
  uint16_t Slots[MaxInput];      // slot of each position, | RunFlag where a run starts
  const uint8_t *Src;            // the block: In, or the caller's memory
  TStep Step = StepTable;
  alignas(16) uint8_t Out[BlockRoom];
  uint8_t In[MaxInput];
  // The upper half of Table holds positions below this block length: a
  // shorter block empties it first, as its run positions read the bytes
  // where those entries point.
  size_t UpperBelow = 0;
  // In the first arena: the bytes of the blocks that come next, fetched
  // into the cache while the groups run.
  const uint8_t *Ahead = nullptr, *AheadEnd = nullptr;
};

// One block under way.
struct TLaneEncoder::TLane {
  TArena *A; // the block is A->Src
  size_t N;
  // A whole group of 16 items runs without checks while p <= FastP and
  // out <= FastOut.
  size_t FastP, FastOut;
  size_t P;
  TBlockWriter W; // into A->Out
  // Set where two groups of the lane in a row held literals alone: the
  // following groups go one item at a time with branches (see
  // LiteralGroups).
  bool Literals = false;
  // The entry of an empty slot (see EmptyBack; 0 in a block too short to
  // go fast), and the slot where position n - EmptyBack itself was entered,
  // whose entry then equals Empty (only the careful way takes positions
  // that far on).
  uint16_t Empty = 0;
  int EmptyTaken = -1;
};

namespace {

using TLane = TLaneEncoder::TLane;
using TArena = TLaneEncoder::TArena;

// One item the careful way, with every bound checked; the same decisions as
// the fast way and as TLZRW1KH::CompressBlock.
void SlowItem(TLane &l) {
  TArena &a = *l.A;
  const uint8_t *s = a.Src;
  const size_t n = l.N;
  auto find = [&](size_t p, size_t &distance, size_t &length) {
    const unsigned slot = SlotOf(s[p], p + 1 < n ? s[p + 1] : 0, p + 2 < n ? s[p + 2] : 0);
    const size_t v = a.Table[slot];
    a.Table[slot] = uint16_t(p + Bias);
    // Past position n - EmptyBack, an empty slot's entry would be near.
    const bool none = v == l.Empty && int(slot) != l.EmptyTaken;
    if (p + Bias == l.Empty) l.EmptyTaken = int(slot);
    distance = p + Bias - v;
    if (none || distance > MaxDistance) return false;
    length = MatchLength(s + p, s + p - distance, std::min<size_t>(MaxMatch, n - p));
    return length >= MinMatch;
  };
  l.P = CarefulItem(l.W, s, l.P, n, find);
}

bool Done(const TLane &l) {
  return l.P >= l.N || l.W.Overflowed(l.N);
}

// The last items, the last control word, and the stored form where the
// items did not fit.
uint16_t Finish(TLane &l) {
  while (!Done(l))
    SlowItem(l);
  return l.W.Finish(l.A->Src, l.N);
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
// Bit t: byte t equals byte t + 1.
[[gnu::target("avx2")]] inline uint32_t EqualNext32(const uint8_t *s) {
  return uint32_t(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(s)),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + 1)))));
}

// The run flags of the 32 positions from j, where Next holds EqualNext32 of
// s + j; it then holds that of s + j + 32 (33 bytes from there are read).
[[gnu::target("avx2"), gnu::always_inline]] inline void
RunFlags32(const uint8_t *s, uint16_t *Slots, size_t j, uint32_t &Next) {
  const uint32_t here = Next;
  Next = EqualNext32(s + j + 32);
  FlagRuns(Slots, j, here | uint64_t(Next) << 32, 32);
}

// The slots of the 16 positions from s (see Slots8): a byte shuffle puts b0
// in the high and b2 in the low byte of each 16-bit lane (b0 << 8 ^ b2), a
// second one b1 in the low byte.
[[gnu::target("avx2"), gnu::always_inline]] inline void Slots16(const uint8_t *s, uint16_t *Slots) {
  const __m256i high0low2 = _mm256_setr_epi8(2, 0, 3, 1, 4, 2, 5, 3, 6, 4, 7, 5, 8, 6, 9, 7, 2, 0,
                                             3, 1, 4, 2, 5, 3, 6, 4, 7, 5, 8, 6, 9, 7);
  const __m256i low1 = _mm256_setr_epi8(1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 6, -1, 7, -1, 8, -1, 1,
                                        -1, 2, -1, 3, -1, 4, -1, 5, -1, 6, -1, 7, -1, 8, -1);
  const __m256i factor = _mm256_set1_epi16(int16_t(40543 - 65536));
  const __m256i v = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s))),
      _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 8)), 1);
  const __m256i key = _mm256_xor_si256(_mm256_shuffle_epi8(v, high0low2),
                                       _mm256_slli_epi16(_mm256_shuffle_epi8(v, low1), 4));
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(Slots),
                      _mm256_srli_epi16(_mm256_mullo_epi16(key, factor), 4));
}

// The same slots and run flags as Prepare below, 16 slots and 32 run starts
// at a time. Returns the positions done: slots below SlotsDone, runs below
// RunsDone. With Crc, the slot computation also runs the block's bytes
// through the CRC register *CrcRegister, 16 at a time by carry-less
// multiplication as UpdateCRC does in a pass of its own, so that a block
// coming from memory is read from there once.
template <bool Crc>
[[gnu::target("avx2,pclmul")]] void PrepareAvx2(const uint8_t *s, size_t n, uint16_t *Slots,
                                                size_t &SlotsDone, size_t &RunsDone,
                                                uint32_t *CrcRegister) {
  // Each stretch of 32 is compared once for the run flags: the upper half of
  // one step's bits is the lower half of the next one's. The flags of a
  // stretch are set right after its slots, while its bytes are still at
  // hand (n >= 65: see Prepare).
  uint32_t next = EqualNext32(s);
  size_t i = 0;
  if constexpr (Crc) {
    // The 16-bit state c after the first w bytes is A * x^16 mod P for the
    // accumulator A of the pieces (c folded into the first two bytes, see
    // ucrcfold.h); w stays at most n - 2, so that the register's last two
    // steps, which make its high half, go through UpdateCRC below.
    // Two accumulators 16 bytes apart, each moved by 32 bytes a step, so that
    // the multiplier's latency stays off the loop's path.
    const __m128i k128 = CrcFoldConstants<16>(), k256 = CrcFoldConstants<32>();
    __m128i a = _mm_xor_si128(CrcPiece(s),
                              _mm_set_epi64x(int64_t(uint64_t(*CrcRegister & 0xFFFF) << 48), 0));
    __m128i b = CrcPiece(s + 16);
    for (; i + 66 <= n; i += 32) {
      Slots16(s + i, Slots + i);
      Slots16(s + i + 16, Slots + i + 16);
      a = _mm_xor_si128(CrcFoldBy(a, k256), CrcPiece(s + i + 32));
      b = _mm_xor_si128(CrcFoldBy(b, k256), CrcPiece(s + i + 48));
      RunFlags32(s, Slots, i, next);
    }
    a = _mm_xor_si128(CrcFoldBy(a, k128), b);
    const size_t w = i + 32;
    *CrcRegister = (*CrcRegister & 0xFFFF0000u) | CrcOfPiece(a);
    UpdateCRC(*CrcRegister, s + w, int64_t(n - w));
  } else {
    for (; i + 66 <= n; i += 32) {
      Slots16(s + i, Slots + i);
      Slots16(s + i + 16, Slots + i + 16);
      RunFlags32(s, Slots, i, next);
    }
  }
  size_t j = i;
  for (; i + 24 <= n; i += 16)
    Slots16(s + i, Slots + i);
  SlotsDone = i;
  for (; j + 65 <= n; j += 32)
    RunFlags32(s, Slots, j, next);
  RunsDone = j;
}

const bool HasAvx2 = __builtin_cpu_supports("avx2");
const bool HasAvx2Clmul = HasAvx2 && __builtin_cpu_supports("pclmul");
const bool HasAvx2Bmi = HasAvx2 && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#endif

// The hash slot of every position up to FastLast, eight at a time (the slot
// needs only the low 16 bits of key x 40543: a 16-bit multiplication), and
// the run flag where the 16 bytes from a position are equal.
// Where Crc is given, the block's bytes go through it too.
void Prepare(TLane &l, uint32_t *Crc) {
  const uint8_t *s = l.A->Src;
  const size_t n = l.N;
  TArena &a = *l.A;
  if (n < MinFastBlock) { // too short for a fast group
    if (Crc) UpdateCRC(*Crc, s, int64_t(n));
    return;
  }
  l.FastP = FastLast(n) - 16 * MaxMatch; // 16 items move p by at most 288
  l.FastOut = n - 2 - 16 * 4;            // and out by at most 64
  size_t i = 0, j = 0;
#ifdef CYCLARA_AVX2_PREPARE
  if (Crc && HasAvx2Clmul) {
    PrepareAvx2<true>(s, n, a.Slots, i, j, Crc);
    Crc = nullptr;
  } else if (HasAvx2) {
    PrepareAvx2<false>(s, n, a.Slots, i, j, nullptr);
  }
#endif
  if (Crc) UpdateCRC(*Crc, s, int64_t(n));
  for (; i + 16 <= n; i += 8)
    _mm_storeu_si128(reinterpret_cast<__m128i *>(a.Slots + i), Slots8(s + i));
  for (; j + 33 <= n; j += 16) {
    auto equalNext = [&](size_t at) {
      return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(Load128(s + at), Load128(s + at + 1))));
    };
    FlagRuns(a.Slots, j, equalNext(j) | equalNext(j + 16) << 16, 16);
  }
}

// The eight bytes at s + Entry - Bias: the candidate of a table entry,
// unmasked (an empty entry points into the block too, see EmptyBack), with
// the addition inside the load (the compiler adds first, to keep the sum
// for other reads, and the addition then lies on the item's way). The block
// does not change while it is encoded, so the load needs no order against
// the encoder's stores.
inline uint64_t Load64Biased(const uint8_t *s, size_t Entry) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
  uint64_t v;
  asm("movq (%1,%2), %0" : "=r"(v) : "r"(reinterpret_cast<uintptr_t>(s) - Bias), "r"(Entry));
  return v;
#else
  return Load64(s + (Entry & (Bias - 1)));
#endif
}

// The 16-bit word at Base + Offset + 2 (At + Advance), with the addition
// of Advance inside the load (the slots do not change while the groups run).
template <size_t Offset> inline unsigned SlotAfter(const void *Base, size_t At, size_t Advance) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
  unsigned v;
  const void *row;
  asm("leaq %c4(%2,%3,2), %1\n\tmovzwl (%1,%5,2), %0"
      : "=r"(v), "=&r"(row)
      : "r"(Base), "r"(At), "i"(Offset), "r"(Advance));
  return v;
#else
  uint16_t v;
  std::memcpy(&v, static_cast<const uint8_t *>(Base) + Offset + 2 * (At + Advance), 2);
  return v;
#endif
}

// Where Bits >= Bar (a match): Advance becomes Length and Word becomes Copy,
// as conditional moves on one comparison (the way of one or two lanes).
inline void ChooseCopy(size_t Bits, size_t Bar, size_t Length, size_t Copy, size_t &Advance,
                       size_t &Word) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
  asm("cmpq %[bar], %[bits]\n\tcmovaeq %[l], %[a]\n\tcmovaeq %[c], %[w]"
      : [a] "+r"(Advance), [w] "+r"(Word)
      : [bits] "r"(Bits), [bar] "r"(Bar), [l] "r"(Length), [c] "r"(Copy)
      : "cc");
#else
  if (Bits >= Bar) {
    Advance = Length;
    Word = Copy;
  }
#endif
}
// The item at Out: where m >= 3 (a match) the copy word Copy and Advance
// becomes m, else the literal Word, chosen by conditional moves on one
// comparison (the compiler would branch, and the branch is right only about
// half the time); the low 16 bits of the choice are stored (a literal's
// second byte is overwritten by what follows), and Out moves on by the
// item's bytes, 2 for a copy and 1 for a literal, from the same comparison's
// carry (Out + 2 - carry).
// The way of three and four lanes, where the processor is busy with the
// lanes' instructions.
inline void PutItem(size_t m, size_t Copy, size_t Word, size_t &Advance, uint8_t *&Out) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
  asm("cmpq $3, %[m]\n\tcmovaeq %[c], %[w]\n\tcmovaeq %[m], %[a]\n\tmovw %w[w], %[at]\n\t"
      "sbbq $-2, %[o]"
      : [w] "+r"(Word), [a] "+r"(Advance), [o] "+r"(Out),
        [at] "=m"(*reinterpret_cast<uint8_t(*)[2]>(Out))
      : [m] "r"(m), [c] "r"(Copy)
      : "cc");
#else
  if (m >= 3) {
    Word = Copy;
    Advance = m;
  }
  const uint16_t bytes = uint16_t(Word);
  std::memcpy(Out, &bytes, 2);
  Out += m >= 3 ? 2 : 1;
#endif
}

// The distance's 16 bits rotated by four (see CopyWordLe); the bits above
// them are left as they are, as only the low 16 bits are stored.
inline size_t RotateDistance(size_t Distance) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
  asm("rorw $4, %w0" : "+r"(Distance) : : "cc");
  return Distance;
#else
  return CopyWordLe(Distance, MinMatch);
#endif
}

#if defined(__GNUC__) || defined(__clang__)
#define CYCLARA_INLINE __attribute__((always_inline))
#else
#define CYCLARA_INLINE
#endif

// The index of the lowest set bit of x (x != 0). It is on every item's
// critical path, so it is counted into a 64-bit register with nothing after
// it (the compiler's own count is widened from 32 bits with one more step).
// The encoding is TZCNT's; a processor without TZCNT runs it as BSF, which
// gives the same for x != 0.
inline size_t LowestBit(uint64_t x) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
  size_t r;
  asm("rep bsfq %1, %0" : "=r"(r) : "r"(x) : "cc");
  return r;
#else
  return size_t(std::countr_zero(x));
#endif
}

// The number of equal leading bytes at a and b (0..18), from three 8-byte
// compares (bytes 0..7, 8..15, and 16..17 as the top of bytes 10..17).
// Shorter from load to result than the vector compares below, but more
// instructions: the way for one or two lanes, whose items wait on that
// result. The later words are compared only where the first eight bytes are
// all equal (most items end before: written as one expression, the compiler
// counted all three words for every item). It reads at most the 18 bytes
// from a and from b that the vector compares read, which FastLast keeps
// inside the block. (The lanes are built for x86 only: the first byte of a
// load is its lowest.)
inline size_t MatchLength18(const uint8_t *a, const uint8_t *b) {
  const uint64_t x0 = Load64(a) ^ Load64(b);
  if (x0) [[likely]]
    return LowestBit(x0) >> 3;
  const uint64_t x1 = Load64(a + 8) ^ Load64(b + 8);
  if (x1) return (64 + LowestBit(x1)) >> 3;
  // A marker bit above bytes 16 and 17 caps the count at 18.
  const uint64_t x2 = (Load64(a + 10) ^ Load64(b + 10)) >> 48 | 0x10000;
  return (128 + LowestBit(x2)) >> 3;
}

// Bit t: byte t of a equals byte t of b (t < 32), by one 32-byte compare.
// For the loop compiled for AVX2 only (FastGroupsAvx2); written out, as the
// loop's items are lambdas, which are compiled for the baseline even there.
inline unsigned Equal32(const uint8_t *a, const uint8_t *b) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
  unsigned r;
  __m128i t;
  asm("vmovdqu %2, %t1\n\tvpcmpeqb %3, %t1, %t1\n\tvpmovmskb %t1, %0"
      : "=r"(r), "=&x"(t)
      : "m"(*reinterpret_cast<const uint8_t(*)[32]>(a)),
        "m"(*reinterpret_cast<const uint8_t(*)[32]>(b)));
  return r;
#else
  return 0;
#endif
}

// The control word of a group from the m of its items, stored last item
// first: bit 15 - j is item j's (1 for a copy or a run).
inline unsigned ControlOf(const uint8_t *Kind) {
  return unsigned(_mm_movemask_epi8(
      _mm_cmpgt_epi8(_mm_load_si128(reinterpret_cast<const __m128i *>(Kind)), _mm_set1_epi8(2))));
}

// Runs whole groups of 16 items of every lane in turn while all of them have
// room for one. Returns at a group's end, or inside a group after a run took
// a lane past its fast positions (Ctrl then holds that group's bits). The
// lanes are unrolled (K...), so that each lane's state stays in registers.
template <bool Wide, int... K>
[[gnu::always_inline]] inline void Groups(TArena *arena, TLane *lanes) {
  constexpr int N = TLaneEncoder::MaxLanes;
  // K are the lanes that take part (lane k works in arena k). Only p and out
  // of each are worked on in every item, and the arenas are reached from one
  // address: the rest stays in the lanes. Each item leaves its m in Kind,
  // from which the group's control word is made at its end.
  size_t p[N];
  uint8_t *out[N]; // where the next item goes
  ((p[K] = lanes[K].P, out[K] = arena[K].Out + lanes[K].W.Out), ...);
  alignas(16) uint8_t kind[N][16];
  bool stop = false;
  const uint8_t *ahead = arena[0].Ahead, *const aheadEnd = arena[0].AheadEnd;
  unsigned literalBefore = 0; // bit k: lane k's last group held literals alone
  // With one or two lanes the processor waits on each item's chain of loads
  // and compares, and the match length is found the shorter way; with more,
  // it is busy with the items of the others, and the way of fewer
  // instructions goes faster.
  constexpr bool ByWords = sizeof...(K) <= 2;
  // One or two lanes: the slot at p, read by the item before (see below).
  unsigned slotAt[N];
  if constexpr (ByWords) ((slotAt[K] = arena[K].Slots[p[K]]), ...);
  // Item j of lane k's group.
  // (The lane as a type, so that k is a constant expression.)
  auto item = [&](auto Lane, const int j) CYCLARA_INLINE {
    constexpr int k = decltype(Lane)::value;
    TArena &a = arena[k];
    const uint8_t *s = a.Src;
    const size_t pk = p[k], pb = pk + Bias;
    const unsigned slot = ByWords ? slotAt[k] : a.Slots[pk];
    uint16_t *const t = &a.Table[slot];
    const size_t v = *t;
    *t = uint16_t(pb);
    const size_t dist = pb - v;
    // An empty or too distant entry compares bytes that do not count: the
    // mask below then clears the result.
    const size_t q = v & (Bias - 1);
    unsigned eq = 0;
    if constexpr (!ByWords && Wide)
      eq = Equal32(s + pk, s + q);
    else if constexpr (!ByWords)
      eq = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(Load128(s + pk), Load128(s + q)))) |
           unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(Load128(s + pk + 2), Load128(s + q + 2))))
               << 2;
    if (slot & RunFlag) [[unlikely]] {
      const size_t r = RunLength(s, pk, lanes[k].N, MinRun);
      out[k] += PutRun(out[k], r, s[pk]);
      p[k] += r;
      kind[k][15 - j] = MinRun;
      // A run moves p by up to 4095, so the group's other items may no longer
      // stay inside the fast positions: the rest of the group then goes the
      // careful way.
      const bool past = p[k] > lanes[k].FastP;
      stop |= past;
      if constexpr (ByWords)
        if (!past) slotAt[k] = a.Slots[p[k]];
      return;
    }
    if constexpr (ByWords) {
      // The processor waits here on each item's way from p to the next
      // item's p: the slot, the table entry, the candidate's bytes, the
      // count, the choice. The bit index of the first difference decides
      // (24 or more: three equal bytes) while the match length is still
      // being shifted out of it; a distant or empty entry raises the bar
      // instead of masking the bytes, as it is known before they are in;
      // and the next item's slot is read at p plus the chosen advance (m, or
      // 1 for a literal), with the addition inside the load. The kind and
      // the output's advance come from that advance too.
      const uint64_t x0 = Load64(s + pk) ^ Load64Biased(s, v);
      const size_t bits = x0 ? LowestBit(x0) : 8 * MatchLength18(s + pk, s + q);
      const size_t m = bits >> 3;
      const size_t code = RotateDistance(dist) + a.Step.LengthCode[m];
      const size_t bar = size_t(dist > MaxDistance) << 8 | 8 * MinMatch;
      size_t advance = 1, word = s[pk];
      ChooseCopy(bits, bar, m, code, advance, word);
      slotAt[k] = SlotAfter<k * sizeof(TArena) + offsetof(TArena, Slots)>(arena, pk, advance);
      const uint16_t bytes = uint16_t(word);
      std::memcpy(out[k], &bytes, 2);
      out[k] += a.Step.AdvanceOut[advance];
      p[k] = pk + advance;
      kind[k][15 - j] = uint8_t(advance);
      return;
    }
    const unsigned valid = dist <= MaxDistance ? (1u << MaxMatch) - 1 : 0u;
    // Equal leading bytes: bits 0..17 of eq say which match, so the
    // complement has a set bit by bit 18 at the latest.
    const size_t m = LowestBit(~uint64_t(eq & valid));
    // The copy item's two bytes (distance high first, then its low four bits
    // and m - 3) as one little-endian word, or the literal (its second byte
    // is overwritten by what follows).
    const size_t code = RotateDistance(dist) + a.Step.LengthCode[m];
    size_t advance = 1;
    PutItem(m, code, s[pk], advance, out[k]);
    p[k] = pk + advance;
    kind[k][15 - j] = uint8_t(m);
  };
  for (;;) {
    if (!(((p[K] <= lanes[K].FastP) & (out[K] <= arena[K].Out + lanes[K].FastOut)) & ...)) break;
    for (int j = 0; j < 16; ++j) {
      (item(std::integral_constant<int, K>(), j), ...);
      if (stop) [[unlikely]] {
        // Every lane has done items 0..j of its group.
        const int done = j + 1;
        ((lanes[K].W.Ctrl = FreshGroup << done | ControlOf(kind[K]) >> (GroupItems - done)), ...);
        goto leave;
      }
    }
    // Every lane's group is full, and another item follows in each (p < n
    // and out <= n hold): store the control words and open the next groups.
    // A lane whose group held literals alone goes on the branching way.
    bool literals = false;
    (
        [&](const int k) CYCLARA_INLINE {
          const unsigned ctrl = ControlOf(kind[k]);
          Put16(arena[k].Out + lanes[k].W.CtrlPos, ctrl);
          lanes[k].W.CtrlPos = size_t(out[k] - arena[k].Out);
          out[k] += 2;
          lanes[k].W.Ctrl = FreshGroup;
          // Two such groups in a row: pictures, not a word of text.
          if (ctrl == 0 && (literalBefore >> k & 1)) literals = lanes[k].Literals = true;
          literalBefore = (literalBefore & ~(1u << k)) | unsigned(ctrl == 0) << k;
        }(K),
        ...);
    if (ahead < aheadEnd) {
      for (int i = 0; i < AheadLines; ++i)
        _mm_prefetch(reinterpret_cast<const char *>(ahead + 64 * i), _MM_HINT_T1);
      ahead += 64 * AheadLines;
    }
    if (literals) [[unlikely]]
      break;
  }
leave:
  ((lanes[K].P = p[K], lanes[K].W.Out = size_t(out[K] - arena[K].Out)), ...);
  arena[0].Ahead = ahead;
}

template <int... K> [[gnu::noinline]] void FastGroups(TArena *arena, TLane *lanes) {
  Groups<false, K...>(arena, lanes);
}

#ifdef CYCLARA_AVX2_PREPARE
// The same loop compiled for processors with AVX2, BMI1 and BMI2 (chosen at run
// time): VEX encodings (three operands, fewer moves) and one 32-byte compare
// for the match length of three and four lanes.
template <int... K>
[[gnu::noinline, gnu::target("avx2,bmi,bmi2")]] void FastGroupsAvx2(TArena *arena, TLane *lanes) {
  Groups<true, K...>(arena, lanes);
  _mm256_zeroupper();
}
#endif

// The lanes set in a mask, as a list for FastGroups.
template <unsigned Mask> constexpr auto LanesIn() {
  std::array<int, std::popcount(Mask)> r{};
  for (int k = 0, j = 0; k < TLaneEncoder::MaxLanes; ++k)
    if (Mask >> k & 1) r[size_t(j++)] = k;
  return r;
}

template <bool Wide, unsigned Mask, size_t... J>
void FastGroupsOf(TArena *Arena, TLane *Lanes, std::index_sequence<J...>) {
  constexpr auto k = LanesIn<Mask>();
#ifdef CYCLARA_AVX2_PREPARE
  if constexpr (Wide) {
    FastGroupsAvx2<k[J]...>(Arena, Lanes);
    return;
  }
#endif
  FastGroups<k[J]...>(Arena, Lanes);
}

using TFastGroups = void (*)(TArena *, TLane *);

// FastGroups for every set of lanes but the empty one, by mask - 1.
template <bool Wide, size_t... M> constexpr auto FastGroupsByMask(std::index_sequence<M...>) {
  return std::array<TFastGroups, sizeof...(M)>{[](TArena *a, TLane *l) {
    FastGroupsOf<Wide, unsigned(M + 1)>(a, l,
                                        std::make_index_sequence<std::popcount(unsigned(M + 1))>());
  }...};
}

bool CanGoFast(const TLane &l) {
  return l.W.Ctrl == FreshGroup && l.P <= l.FastP && l.W.Out <= l.FastOut;
}

// One position of a stretch, in eight instructions: reads its table entry
// (returned) and puts it into lane Lane of Old, enters Entered (the
// position with the bias bit) there, and shifts into Hits a 1 where the
// first three bytes at Base + Entered (the position's own) equal those at
// Base + entry, a 0 where they do not. (The block does not change while it
// is encoded, so its loads need no order against the encoder's stores.)
template <int Lane>
inline size_t EnterAndCompare(uint16_t *Table, unsigned Slot, size_t Entered, uintptr_t Base,
                              unsigned &Hits, __m128i &Old) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
  size_t v, x;
  asm("movzwl %[entry], %k[v]\n\t"
      "movw %w[e], %[entry]\n\t"
      "movl (%[b],%[v]), %k[x]\n\t"
      "xorl (%[b],%[e]), %k[x]\n\t"
      "shll $8, %k[x]\n\t"
      "cmpl $1, %k[x]\n\t"
      "adcl %[h], %[h]\n\t"
      "pinsrw %[lane], %k[v], %[o]"
      : [v] "=&r"(v), [x] "=&r"(x), [h] "+r"(Hits), [entry] "+m"(Table[Slot]), [o] "+x"(Old)
      : [e] "r"(Entered), [b] "r"(Base), [lane] "i"(Lane)
      : "cc");
  return v;
#else
  const size_t v = Table[Slot];
  Table[Slot] = uint16_t(Entered);
  uint32_t here, there;
  std::memcpy(&here, reinterpret_cast<const uint8_t *>(Base + Entered), 4);
  std::memcpy(&there, reinterpret_cast<const uint8_t *>(Base + v), 4);
  Hits = Hits << 1 | unsigned(((here ^ there) << 8) == 0);
  Old = _mm_insert_epi16(Old, int(v), Lane);
  return v;
#endif
}

// The positions p .. p + 15 of a group taken as literals all at once (the
// way of pictures, where most groups hold literals alone): each position's
// table entry is read and its own entered, in order, so that a position
// sharing a slot with an earlier one sees that one's entry as the items one
// by one would, and whether the first three bytes at the entry are equal is
// gathered into a mask without branches. The 16 bytes go to Out. Returns the
// number k of those positions that are literals before the first one that
// is not (16: all of them): a copy, or a run, as a position with a run flag
// (rare there) ends the stretch before it begins. The entries of positions
// k .. 15 are put back in reverse order, so that the table is as the items
// up to p + k - 1 leave it, and the items from p + k go one at a time.
[[gnu::always_inline]] inline int LeadingLiterals(const uint8_t *s, uint16_t *table,
                                                  const uint16_t *slots, size_t p, uint8_t *Out) {
  const uint8_t *const row = reinterpret_cast<const uint8_t *>(slots + p);
  // The run flag (bit 12) of each of the 16 slots moved to the sign bit.
  const unsigned runs = unsigned(_mm_movemask_epi8(
      _mm_packs_epi16(_mm_slli_epi16(Load128(row), 3), _mm_slli_epi16(Load128(row + 16), 3))));
  if (runs) return 0;
  // An entry holds a position with the bias bit (the lane goes fast: see
  // EmptyBack), so the candidate lies at s - Bias + entry.
  const uintptr_t base = reinterpret_cast<uintptr_t>(s) - Bias;
  const size_t pb = p + Bias;
  // The entries read, in two vector registers (stores of their own would
  // wait for the store port, which the table's entries keep busy; shifted
  // into four general registers, they took two more instructions a
  // position).
  __m128i oldLow = _mm_setzero_si128(), oldHigh = _mm_setzero_si128();
  // Bit 15 - i: position i's first three bytes equal those at its entry.
  unsigned hits = 0;
  // The 16 positions written out, each with its lane of the kept entries.
  const auto positions = [&]<int... I>(std::integer_sequence<int, I...>) CYCLARA_INLINE {
    (EnterAndCompare<I % 8>(table, slots[p + I], pb + I, base, hits, I < 8 ? oldLow : oldHigh),
     ...);
  };
  positions(std::make_integer_sequence<int, GroupItems>());
  _mm_storeu_si128(reinterpret_cast<__m128i *>(Out), Load128(s + p));
  if (hits == 0) [[likely]]
    return GroupItems;
  uint16_t old[GroupItems];
  _mm_storeu_si128(reinterpret_cast<__m128i *>(old), oldLow);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(old + 8), oldHigh);
  // The first of those whose entry is near (equal bytes at an entry too far
  // back still make a literal).
  int k = GroupItems;
  for (unsigned h = hits; h;) {
    const int i = std::countl_zero(h << 16);
    if (pb + size_t(i) - old[i] <= size_t(MaxDistance)) {
      k = i;
      break;
    }
    h &= ~(0x8000u >> i);
  }
  for (int i = GroupItems - 1; i >= k; --i)
    table[slots[p + size_t(i)]] = uint16_t(old[i]);
  return k;
}

// A copy or run at most this often in a group keeps a lane on the branching
// way.
constexpr int MaxLiteralGroupCopies = 4;

// Whole groups of one lane where literals follow one another (pictures and
// other packed data): each group's first literals at once (LeadingLiterals),
// the items from the first copy or run on one at a time, where the
// literal-or-copy branch is right nearly every time and the next position
// is known before the current one's table entry and bytes are in. The same
// items as FastGroups (and CompressBlock). Returns at the start of a group
// once a group held more copies than MaxLiteralGroupCopies (Literals is then
// cleared) or the lane can no longer go fast, or inside a group after a run
// took the lane past its fast positions. A function of its own (inlined
// into Encode it was no faster, and a little slower on noise).
[[gnu::noinline]] void LiteralGroups(TLane &l) {
  // Held in locals, as the byte stores of the items could alias the lane.
  TArena &a = *l.A;
  const uint8_t *const s = a.Src;
  uint16_t *const table = a.Table;
  const uint16_t *const slots = a.Slots;
  uint8_t *const dst = l.W.Dst;
  const size_t n = l.N, fastP = l.FastP, fastOut = l.FastOut;
  size_t p = l.P, out = l.W.Out, ctrlPos = l.W.CtrlPos;
  uint32_t ctrl = l.W.Ctrl;
  while (p <= fastP && out <= fastOut) {
    int copies = 0;
    // The literals at the group's start at once; the items from the first
    // one that may be no literal go one at a time.
    const int lead = LeadingLiterals(s, table, slots, p, dst + out);
    p += size_t(lead);
    out += size_t(lead);
    ctrl <<= lead;
    for (int j = lead; j < GroupItems; ++j) {
      const unsigned slot = slots[p];
      if (slot & RunFlag) [[unlikely]] {
        const size_t r = RunLength(s, p, n, MinRun);
        out += PutRun(dst + out, r, s[p]);
        ctrl = ctrl << 1 | 1;
        p += r;
        ++copies;
        if (p > fastP) goto leave; // CompleteGroup takes the rest of the group
        continue;
      }
      const size_t pb = p + Bias;
      uint16_t *const t = &table[slot];
      const size_t v = *t;
      *t = uint16_t(pb);
      const size_t dist = pb - v;
      const uint8_t *const q = s + (v & (Bias - 1));
      // A copy where the entry is near enough and its first three bytes are
      // equal; the nearness is no branch of its own, as it would be right
      // only some of the time (a table of 4,096 slots holds near entries for
      // about two positions in three there).
      uint32_t here, there;
      std::memcpy(&here, s + p, 4);
      std::memcpy(&there, q, 4);
      if (((here ^ there) << 8 | uint32_t(dist > MaxDistance)) == 0) [[unlikely]] {
        const size_t m = MatchLength18(s + p, q);
        out += PutCopy(dst + out, dist, m);
        ctrl = ctrl << 1 | 1;
        p += m;
        ++copies;
        continue;
      }
      out += PutLiteral(dst + out, uint8_t(here));
      ctrl <<= 1;
      ++p;
    }
    // The group is full and another item follows (p < n and out <= n hold):
    // its control word, and the next group behind it.
    Put16(dst + ctrlPos, ctrl);
    ctrlPos = out;
    out += 2;
    ctrl = FreshGroup;
    if (copies > MaxLiteralGroupCopies) {
      l.Literals = false;
      break;
    }
  }
leave:
  l.P = p;
  l.W.Out = out;
  l.W.CtrlPos = ctrlPos;
  l.W.Ctrl = ctrl;
}

// Brings a lane left inside a group to the start of the next one (or to its
// end).
void CompleteGroup(TLane &l) {
  while (l.W.Ctrl != FreshGroup && !Done(l) && !l.W.NextGroupIfFull())
    SlowItem(l);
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

TLaneEncoder::TArena *TLaneEncoder::Arenas() {
  if (!FArena) {
    // Made at first need and left uninitialised (about 590 KB, whose pages
    // the system provides only where a lane touches them), but for the upper
    // half of each table: run positions read it before anything is written
    // there (their result is not used), and read the bytes its entries point
    // to, which must lie inside the block (see UpperBelow).
    FArena.reset(new TArena[MaxLanes]);
    for (int k = 0; k < MaxLanes; ++k)
      std::fill_n(FArena[k].Table + HashSlots, HashSlots, uint16_t(0));
  }
  return FArena.get();
}

uint8_t *TLaneEncoder::InputBuffer(int k) {
  return Arenas()[k].In;
}

const uint8_t *TLaneEncoder::Block(int k) const {
  return FArena[k].Out;
}

void TLaneEncoder::Encode(int Count, const uint8_t *const Src[], const int N[], uint32_t *Crc,
                          const uint8_t *Ahead, size_t AheadCount) {
  Arenas();
  FArena[0].Ahead = Ahead;
  FArena[0].AheadEnd = Ahead ? Ahead + AheadCount : nullptr;
  TLane lanes[MaxLanes];
  for (int k = 0; k < Count; ++k) {
    // A fresh block: flag, room for the first control word, an empty table.
    // FastP = FastOut = 0 let no group go fast (out starts at 3).
    lanes[k] = TLane{&FArena[k], size_t(N[k]), 0, 0, 0, TBlockWriter(FArena[k].Out)};
    FArena[k].Src = Src[k];
    if (size_t(N[k]) >= MinFastBlock) lanes[k].Empty = uint16_t(Bias + size_t(N[k]) - EmptyBack);
    // The lower half: the real slots.
    std::fill_n(FArena[k].Table, HashSlots, lanes[k].Empty);
    if (size_t(N[k]) < FArena[k].UpperBelow)
      std::fill_n(FArena[k].Table + HashSlots, HashSlots, uint16_t(0));
    FArena[k].UpperBelow = size_t(N[k]);
#ifdef CYCLARA_LANES
    Prepare(lanes[k], Crc);
#else
    if (Crc) UpdateCRC(*Crc, Src[k], N[k]);
#endif
  }
#ifdef CYCLARA_LANES
  for (;;) {
    // The lanes that can take a whole group go together; the others finish
    // the careful way below.
    unsigned mask = 0;
    for (int k = 0; k < Count; ++k) {
      TLane &l = lanes[k];
      if (l.Literals && CanGoFast(l)) {
        LiteralGroups(l);
        CompleteGroup(l);
      }
      if (CanGoFast(l)) mask |= 1u << k;
    }
    if (mask == 0) break;
    static constexpr auto fastGroups =
        FastGroupsByMask<false>(std::make_index_sequence<(1u << MaxLanes) - 1>());
#ifdef CYCLARA_AVX2_PREPARE
    static constexpr auto fastGroupsAvx2 =
        FastGroupsByMask<true>(std::make_index_sequence<(1u << MaxLanes) - 1>());
    if (HasAvx2Bmi) {
      fastGroupsAvx2[mask - 1](FArena.get(), lanes);
    } else
#endif
      fastGroups[mask - 1](FArena.get(), lanes);
    for (int k = 0; k < Count; ++k)
      if (mask >> k & 1) CompleteGroup(lanes[k]);
  }
#endif
  for (int k = 0; k < Count; ++k)
    FLength[k] = Finish(lanes[k]);
}
