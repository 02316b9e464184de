#include "pack/ulzpack.h"

#include "pack/ucrc16.h"
#include "pack/ulzblock.h"
#include "pack/ulzlanes.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

using namespace LzBlock;

const char *const MsgNil = "LZRW1KH : Src or Dest Stream is Nil!";
const char *const MsgWrongFormat = "LZRW1KH : Wrong format";
const char *const MsgCRC = "LZRW1KH : CRC Error!";
// Damaged blocks: the decoder rejects them instead of leaving its buffers.
const char *const MsgBeforeStart = "LZRW1KH : Copy reaches before the start of the block!";
const char *const MsgTooMuch = "LZRW1KH : Block restores more than 32768 bytes!";
const char *const MsgTruncatedItem = "LZRW1KH : Block ends inside an item!";
const char *const MsgNoCRC = "LZRW1KH : Stream ends before its CRC!";

// A block alone from this length on goes through one lane of TLaneEncoder
// rather than CompressBlock: the lane's item waits less on its loads (its
// literal-or-copy choice has no branch), but each block costs it a fixed
// set-up and its last few hundred positions the careful way, which the
// shorter blocks do not pay back (both ways are equally fast at about 8 KiB).
constexpr int MinLaneBlock = 12 * 1024;

std::string BadLengthMessage(int64_t L) {
  return "LZRW1KH : Block length " + std::to_string(L) + " is out of range!";
}

int64_t Ticks() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Reads up to Count bytes, as many as Source has: a stream may hand out fewer
// bytes per call than it holds.
int64_t ReadUpTo(TStream &Source, uint8_t *Buffer, int64_t Count) {
  int64_t done = 0;
  while (done < Count) {
    const int64_t k = Source.Read(Buffer + done, Count - done);
    if (k <= 0) break;
    done += k;
  }
  return done;
}

// The counters are 32-bit; a stream beyond 2 GiB wraps them (the progress
// figure is computed in 64 bits).
int32_t Wrapped(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

int32_t Percent(int64_t Part, int64_t Whole) {
  // Rounded to the nearest integer, halves to even (the default rounding mode).
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(Part) / Whole * 100.0));
}

// The hash slots of the positions ahead, computed eight at a time. Positions
// are asked for in rising order; a position past the computed ones starts a
// new stretch there.
class TSlotsAhead {
public:
  // Slots may be asked for positions up to Last; the 16 bytes from every
  // position up to Last lie inside the block.
  TSlotsAhead(const uint8_t *Src, int Last) : FSrc(Src), FLast(Last) {}
  unsigned operator()(int Pos) {
#ifdef CYCLARA_LZ_SSE2
    if (Pos >= FEnd) [[unlikely]]
      Fill(Pos);
    return FSlots[Pos - FBase];
#else
    return SlotOf(FSrc[Pos], FSrc[Pos + 1], FSrc[Pos + 2]);
#endif
  }

private:
#ifdef CYCLARA_LZ_SSE2
  static constexpr int Stretch = 256;
  void Fill(int Pos) {
    FBase = Pos;
    int s = Pos;
    for (; s < Pos + Stretch && s <= FLast; s += 8)
      _mm_storeu_si128(reinterpret_cast<__m128i *>(FSlots + (s - Pos)), Slots8(FSrc + s));
    FEnd = s;
  }
  alignas(16) uint16_t FSlots[Stretch];
  int FBase = 0, FEnd = 0;
#endif
  const uint8_t *FSrc;
  [[maybe_unused]] int FLast; // read by the vector way only
};

} // namespace

TLZRW1KH::TLZRW1KH() {
  HashTable = new (std::nothrow) int16_t[HashSlots];
  if (!HashTable) throw ELzrw1KHCompressor("LZRW1KH : no memory for HASH table");
}

TLZRW1KH::~TLZRW1KH() {
  delete[] HashTable;
}

bool TLZRW1KH::FindMatch(const uint8_t *Src, int p, int n, int &MatchPos, int &MatchLen) {
  // At the last two positions the missing bytes count as 0.
  const unsigned b1 = p + 1 < n ? Src[p + 1] : 0;
  const unsigned b2 = p + 2 < n ? Src[p + 2] : 0;
  const unsigned slot = SlotOf(Src[p], b1, b2);
  const int q = HashTable[slot];
  HashTable[slot] = static_cast<int16_t>(p);
  if (q < 0 || p - q > MaxDistance) return false;
  const int m = int(MatchLength(Src + p, Src + q, size_t(std::min(MaxMatch, n - p))));
  if (m < MinMatch) return false;
  MatchPos = q;
  MatchLen = m;
  return true;
}

uint16_t TLZRW1KH::CompressBlock(const uint8_t *Src, uint8_t *Dst, int n) {
  // A local copy of the table's address: byte stores may alias the member.
  int16_t *const table = HashTable;
  std::memset(table, 0xFF, HashSlots * sizeof(int16_t));
  TBlockWriter w(Dst);
  const size_t N = size_t(n);
  int p = 0;
  // Positions up to fastEnd have 18 bytes ahead of them inside the block: the
  // run test, the hash key and the match length are read there with whole
  // 8-byte loads. The last positions take the byte-by-byte way; both ways
  // make the same decisions.
  const int fastEnd = std::endian::native == std::endian::little ? n - MaxMatch : -1;
  // The run at p when it has 16 bytes or more (shorter runs never matter),
  // else 0.
  auto runAt = [&](uint64_t v) -> int {
    // Eight equal bytes: each equals the one before it.
    if ((v ^ (v << 8)) >> 8 != 0 || Load64(Src + p + 8) != v) [[likely]]
      return 0;
    return int(RunLength(Src, size_t(p), N, MinRun));
  };
  auto putRun = [&](int r, uint8_t b) {
    w.Run(size_t(r), b);
    p += r;
  };
  TSlotsAhead slotAt(Src, fastEnd + 1);
  while (p <= fastEnd && !w.Overflowed(N)) {
    w.NextGroupIfFull();
    uint64_t bytes = Load64(Src + p);
    if (const int r = runAt(bytes)) [[unlikely]] {
      putRun(r, uint8_t(bytes));
      continue;
    }
    unsigned slot = slotAt(p);
    int q = table[slot];
    // A literal moves p and the output alike: the end of the fast positions
    // and the end of the output (out <= n) are one limit for p.
    int litEnd = std::min(fastEnd, p + n - int(w.Out));
    // Literals follow one another here: the slot of p + 1 is looked up while
    // the comparison at p is still under way.
    for (;;) {
      const unsigned nextSlot = slotAt(p + 1);
      const int after = table[nextSlot];
      table[slot] = static_cast<int16_t>(p);
      if (q >= 0 && p - q <= MaxDistance) {
        const uint64_t x = Load64(Src + q) ^ bytes;
        if ((x & 0xFFFFFF) == 0) {
          int m;
          if (x)
            m = std::countr_zero(x) >> 3;
          else if (const uint64_t y = Load64(Src + q + 8) ^ Load64(Src + p + 8))
            m = 8 + (std::countr_zero(y) >> 3);
          else
            m = Src[q + 16] != Src[p + 16] ? 16 : Src[q + 17] != Src[p + 17] ? 17 : 18;
          w.Copy(size_t(p - q), size_t(m));
          p += m;
          break;
        }
      }
      w.Literal(uint8_t(bytes));
      ++p;
      if (p > litEnd) [[unlikely]]
        break;
      if (w.NextGroupIfFull()) [[unlikely]]
        litEnd = std::min(fastEnd, p + n - int(w.Out));
      bytes = Load64(Src + p);
      if (const int r = runAt(bytes)) [[unlikely]] {
        putRun(r, uint8_t(bytes));
        break;
      }
      q = nextSlot == slot ? p - 1 : after;
      slot = nextSlot;
    }
  }
  // The last positions of the block, byte by byte.
  auto find = [&](size_t at, size_t &distance, size_t &length) {
    int q, m;
    if (!FindMatch(Src, int(at), n, q, m)) return false;
    distance = at - size_t(q);
    length = size_t(m);
    return true;
  };
  for (size_t at = size_t(p); at < N && !w.Overflowed(N);)
    at = CarefulItem(w, Src, at, N, find);
  return w.Finish(Src, N);
}

namespace {

// The room the fast ways need: a group of 16 items takes at most GroupIn bytes
// of the block (runs aside) and restores at most GroupOut, with the wide moves'
// bytes past the last item.
constexpr size_t MaxOut = TLZRW1KH::MaxBlockInput;
constexpr size_t GroupIn = GroupItems * 4 + 16;
constexpr size_t GroupOut = GroupItems * MaxMatch + 24;
constexpr size_t OFast = MaxOut - GroupOut;

// A copy from fewer than 8 bytes back (D != 0), which overlaps the bytes it
// produces: one byte at a time, or one fill from 1 back (up to MaxMatch
// bytes, those past Len rewritten later).
[[gnu::always_inline]] inline void CopyClose(uint8_t *To, size_t D, size_t Len) {
  const uint8_t *const from = To - D;
  if (D == 1)
    std::memset(To, *from, MaxMatch);
  else
    for (size_t m = 0; m < Len; ++m)
      To[m] = from[m];
}

// The block decoder near its start and its ends: one body, instantiated
// twice (as LZ4's decoder is); the far way is DecodeFar below.
//
// Where the decoder stands: input index i, output count o, and the control
// bits c of the group under way at the top of a 32-bit word with a marker
// bit just below them. Each step takes the literals before the next copy or
// run item (as many as there are leading zero bits) and then that item; the
// group is done when the marker reaches the top.
//
// Fast: a whole group, the 16 bytes a literal stretch moves at once and the
// 24 bytes of a copy's 8-byte moves fit inside the block and the output (a
// group of 16 items takes at most 64 bytes and restores at most 288, runs
// aside), so only what the data itself decides is checked: each copy's
// distance and each run's length. It returns at the first group that does
// not fit, or after a run that leaves too little output room for the rest of
// its group, and at the first group's start once 4,095 bytes are out: from
// there on no copy can reach before the block's start (a distance is at most
// 4,095), and the far way (DecodeFar) leaves that check out.
// Checked: every item near the ends of the block and of the output, with
// every bound tested, to the block's end. It moves bytes as the fast way
// does where the block and the output have room for its wide moves (16
// bytes of literals, 24 of a copy), else byte by byte. The items stop at the
// block's end: the unused bits of the last control word are zero, and are
// not items.
//
// What a block cannot do, and what it gets instead:
//   a copy reaching before the block's first byte   MsgBeforeStart
//   items restoring more than 32,768 bytes          MsgTooMuch
//   an item or control word cut off by the end      MsgTruncatedItem
template <bool Checked, class TCount>
[[gnu::always_inline]] inline void DecodeItems(const uint8_t *Src, uint8_t *Dst, size_t L,
                                               size_t &I, size_t &O, uint32_t &C) {
  // 64-bit positions, so that they index without being widened first.
  size_t si = I, so = O;
  uint32_t c = C;
  if constexpr (!Checked)
    if (si + GroupIn > L || so > OFast) return; // entered at a group's start
  for (;;) {
    size_t n = TCount::Leading(c);
    if constexpr (Checked) {
      if (n > L - si) n = L - si;
      if (n > MaxOut - so) throw ELzrw1KHCompressor(MsgTooMuch);
      // One 16-byte move where both sides have room for it (n <= 16).
      if (si + 16 <= L && so + 16 <= MaxOut)
        std::memcpy(Dst + so, Src + si, 16);
      else
        std::memcpy(Dst + so, Src + si, n);
    } else {
      std::memcpy(Dst + so, Src + si, 16); // the bytes past n are rewritten later
    }
    si += n;
    so += n;
    c <<= n;
    if constexpr (Checked) {
      if (si >= L) break;
      // Both a copy or run item and a control word take two bytes at least.
      if (si + 2 > L) throw ELzrw1KHCompressor(MsgTruncatedItem);
    }
    // The item's two bytes, high first: distance (12 bits), then length; at
    // the group's end, the next control word. Read before the end is tested,
    // so that it is at hand when that test was mispredicted. (A group that
    // goes fast is followed by 16 bytes of the block at least.)
    const size_t w = TCount::Item(Src + si);
    if (c == 0x80000000u) {
      if constexpr (Checked) {
        // A control word is always followed by at least one item.
        if (si + 2 >= L) throw ELzrw1KHCompressor(MsgTruncatedItem);
      } else {
        // The next group goes on here when the whole of it fits; once 4,095
        // bytes are out, no copy can reach before the start (the far way).
        if (si + 2 + GroupIn > L || so > OFast || so >= size_t(MaxDistance)) break;
      }
      c = uint32_t(w) << 16 | 0x8000u;
      si += 2;
      continue;
    }
    c <<= 1;
    const size_t d = w >> 4;
    if (d > so) [[unlikely]] // never for a run: its distance is 0
      throw ELzrw1KHCompressor(MsgBeforeStart);
    const size_t len = (w & 0x0F) + MinMatch;
    uint8_t *to = Dst + so;
    const uint8_t *from = to - d;
    // The moves below write up to 24 bytes: near the output's end a copy
    // goes one byte at a time.
    if (Checked && d != 0 && (len > MaxOut - so || MaxOut - so < 24)) {
      if (len > MaxOut - so) throw ELzrw1KHCompressor(MsgTooMuch);
      // One byte at a time: a copy may overlap the bytes it produces.
      for (size_t m = 0; m < len; ++m)
        to[m] = from[m];
      so += len;
      si += 2;
    } else if (d >= 16) [[likely]] {
      // Each move reads only bytes already in place.
      std::memcpy(to, from, 16);
      std::memcpy(to + 16, from + 16, 2);
      so += len;
      si += 2;
    } else if (d >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + 8, from + 8, 8);
      std::memcpy(to + 16, from + 16, 8);
      so += len;
      si += 2;
    } else if (d != 0) {
      CopyClose(to, d, len);
      so += len;
      si += 2;
    } else {
      if constexpr (Checked)
        if (si + 4 > L) throw ELzrw1KHCompressor(MsgTruncatedItem);
      const size_t count = size_t(w << 8 | Src[si + 2]) + MinRun;
      if (count > MaxOut - so) throw ELzrw1KHCompressor(MsgTooMuch);
      std::memset(to, Src[si + 3], count);
      so += count;
      si += 4;
      if constexpr (!Checked)
        if (so > OFast) break; // the rest of this group goes the checked way
    }
  }
  I = si;
  O = so;
  C = c;
}

// The far way (see DecodeItems; it takes seven eighths of a full block's
// steps), on pointers into the block and the output rather than on
// positions: each move then addresses by one register, and each step moves
// the input past its literals and item, and the output past a copy, by one
// addition (TCount::Skip, TCount::Advance). 25 instructions a step in the
// LZCNT build instead of 28.
template <class TCount>
[[gnu::always_inline]] inline void DecodeFar(const uint8_t *Src, uint8_t *Dst, size_t L, size_t &I,
                                             size_t &O, uint32_t &C) {
  if (I + GroupIn > L || O > OFast) return; // entered at a group's start
  // in: at the literals; once they are taken, two bytes past the item after
  // them (past the next control word at a group's end).
  const uint8_t *in = Src + I;
  uint8_t *out = Dst + O;
  uint8_t *const outFast = Dst + OFast;
  uint32_t c = C;
  for (;;) {
    const size_t n = TCount::Leading(c);
    std::memcpy(out, in, 16); // the bytes past n are rewritten later
    TCount::Skip(in, n);
    out += n;
    c <<= n;
    const size_t w = TCount::Item(in - 2);
    if (c == 0x80000000u) {
      if (size_t(in - Src) + GroupIn > L || out > outFast) {
        in -= 2;
        break;
      }
      c = uint32_t(w) << 16 | 0x8000u;
      continue;
    }
    c <<= 1;
    const size_t d = w >> 4;
    const uint8_t *from = out - d;
    if (d >= 16) [[likely]] {
      std::memcpy(out, from, 16);
      std::memcpy(out + 16, from + 16, 2);
      out = TCount::Advance(out, w);
    } else if (d >= 8) {
      std::memcpy(out, from, 8);
      std::memcpy(out + 8, from + 8, 8);
      std::memcpy(out + 16, from + 16, 8);
      out = TCount::Advance(out, w);
    } else if (d != 0) {
      const size_t len = (w & 0x0F) + MinMatch;
      CopyClose(out, d, len);
      out += len;
    } else {
      const size_t count = size_t(w << 8 | in[0]) + MinRun;
      if (count > MaxOut - size_t(out - Dst)) throw ELzrw1KHCompressor(MsgTooMuch);
      std::memset(out, in[1], count);
      out += count;
      in += 2;
      if (out > outFast) break; // the rest of this group goes the checked way
    }
  }
  I = size_t(in - Src);
  O = size_t(out - Dst);
  C = c;
}

// The count of leading zero bits (c != 0) and the item's two bytes read high
// first, as the processor allows.
struct TPortableCount {
  static size_t Leading(uint32_t c) { return size_t(std::countl_zero(c)); }
  // Past N literals and the two bytes after them.
  static void Skip(const uint8_t *&In, size_t N) { In += N + 2; }
  // Past the copy of item W.
  static uint8_t *Advance(uint8_t *Out, size_t W) { return Out + (W & 0x0F) + MinMatch; }
  static size_t Item(const uint8_t *At) {
    uint16_t w;
    std::memcpy(&w, At, 2);
    if constexpr (std::endian::native == std::endian::little) w = uint16_t(w << 8 | w >> 8);
    return w;
  }
};

// Its inner loop counts the literals before each copy with a leading-zero
// count, which is on the loop's critical path: where the processor has LZCNT
// (one cycle, where BSR takes four on some processors) the same code is
// compiled a second time for it (TLzcntCount) and chosen at run time.
template <class TCount>
[[gnu::always_inline]] inline uint16_t DecodeBlock(const uint8_t *Src, uint8_t *Dst, int L) {
  if (L <= 0) return 0;
  if (L > TLZRW1KH::MaxBlockLength) throw ELzrw1KHCompressor(BadLengthMessage(L));
  if (Src[0] == FlagStored) {
    std::memcpy(Dst, Src + 1, static_cast<size_t>(L - 1));
    return static_cast<uint16_t>(L - 1);
  }
  if (L < 3) return 0; // a control word without items restores nothing
  size_t i = FirstItem, o = 0;
  uint32_t c = (uint32_t(Src[1]) << 8 | Src[2]) << 16 | 0x8000u;
  DecodeItems<false, TCount>(Src, Dst, size_t(L), i, o, c);
  DecodeFar<TCount>(Src, Dst, size_t(L), i, o, c);
  DecodeItems<true, TCount>(Src, Dst, size_t(L), i, o, c);
  return static_cast<uint16_t>(o);
}

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
// LZCNT counted straight into a 64-bit register (the 32-bit count clears
// the upper half): the compiler's own count is widened with one more step,
// and cleared beforehand with another, on every step's critical path.
struct TLzcntCount {
  static size_t Leading(uint32_t c) {
    size_t r;
    asm("lzcntl %1, %k0" : "=r"(r) : "r"(c) : "cc");
    return r;
  }
  // Past N literals and the two bytes after them, and past the copy of item
  // W: one addition each (the compiler makes two of each).
  static void Skip(const uint8_t *&In, size_t N) { asm("leaq 2(%0,%1), %0" : "+r"(In) : "r"(N)); }
  static uint8_t *Advance(uint8_t *Out, size_t W) {
    W &= 0x0F;
    asm("leaq %c2(%0,%1), %0" : "+r"(Out) : "r"(W), "i"(MinMatch));
    return Out;
  }
  // The item's two bytes, high first, with one 16-bit rotation of the
  // loaded word: the compiler would widen the rotated word once more.
  static size_t Item(const uint8_t *At) {
    uint16_t raw;
    std::memcpy(&raw, At, 2);
    size_t r = raw;
    asm("rolw $8, %w0" : "+r"(r) : : "cc");
    return r;
  }
};

[[gnu::target("lzcnt")]] uint16_t DecodeBlockLzcnt(const uint8_t *Src, uint8_t *Dst, int L) {
  return DecodeBlock<TLzcntCount>(Src, Dst, L);
}

bool HasLzcnt() {
  unsigned a, b, c, d;
  return __get_cpuid(0x80000001, &a, &b, &c, &d) && (c & bit_LZCNT);
}

const bool UseLzcnt = HasLzcnt();
#endif

} // namespace

uint16_t TLZRW1KH::DecompressBlock(const uint8_t *Src, uint8_t *Dst, int L) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
  if (UseLzcnt) return DecodeBlockLzcnt(Src, Dst, L);
#endif
  return DecodeBlock<TPortableCount>(Src, Dst, L);
}

uint8_t *TLZRW1KH::InBuffer() {
  if (!FIn) FIn.reset(new uint8_t[BufferSize]);
  return FIn.get();
}

uint8_t *TLZRW1KH::OutBuffer() {
  if (!FOut) FOut.reset(new uint8_t[BufferSize]);
  return FOut.get();
}

void TLZRW1KH::CountBlock(int64_t BlockIn, int64_t BlockOut, int32_t BlockSize) {
  FTotalIn += BlockIn;
  FTotalOut += BlockOut;
  TotalIn = Wrapped(FTotalIn);
  TotalOut = Wrapped(FTotalOut);
  LastBlockSize = BlockSize;
  if (OnProgress && FSourceSize > 0) OnProgress(this, Percent(FTotalIn, FSourceSize));
}

void TLZRW1KH::StartStream(TStream *Source, TStream *Dest) {
  if (!Source || !Dest) throw ELzrw1KHCompressor(MsgNil);
  TotalIn = 0;
  TotalOut = 0;
  FTotalIn = FTotalOut = 0;
  FSourceSize = Source->Size();
}

void TLZRW1KH::CompressStream(TStream *Source, TStream *Dest) {
  StartStream(Source, Dest);
  uint32_t crc = 0;
  const int64_t start = Ticks();
  TDirectStream *const directIn = dynamic_cast<TDirectStream *>(Source);
  // Up to four blocks are taken at once and compressed together (see
  // ulzlanes.h); each is then counted, reported and written in order, as if
  // it had been done alone. A block alone goes through one lane when it is
  // long enough (see MinLaneBlock), else through CompressBlock, which needs
  // no lanes (most of the program's pages are one short block).
  const int batch = TLaneEncoder::Available ? TLaneEncoder::MaxLanes : 1;
  Dest->WriteBuffer("LZRW", 4);
  for (bool end = false; !end;) {
    const uint8_t *blocks[TLaneEncoder::MaxLanes];
    int sizes[TLaneEncoder::MaxLanes];
    int count = 0;
    while (count < batch) {
      // A block is compressed where the source holds it when the source
      // lends its bytes.
      const uint8_t *block = nullptr;
      int64_t k = 0;
      if (directIn) block = directIn->ReadView(k);
      if (block) {
        k = std::min<int64_t>(k, MaxBlockInput);
        if (k > 0) directIn->Advance(k, false);
      } else {
        if (count > 0 && !FLanes) FLanes = std::make_unique<TLaneEncoder>();
        uint8_t *const buffer = count > 0 ? FLanes->InputBuffer(count) : InBuffer();
        block = buffer;
        k = ReadUpTo(*Source, buffer, MaxBlockInput);
      }
      if (k <= 0) {
        end = true;
        break;
      }
      blocks[count] = block;
      sizes[count++] = static_cast<int>(k);
    }
    const bool lanes =
        count > 1 || (count == 1 && TLaneEncoder::Available && sizes[0] >= MinLaneBlock);
    if (lanes) {
      if (!FLanes) FLanes = std::make_unique<TLaneEncoder>();
      // The lanes run the blocks through the CRC as they read them first.
      // The bytes that come next are fetched into the cache meanwhile.
      int64_t ahead = 0;
      const uint8_t *next = directIn && !end ? directIn->ReadView(ahead) : nullptr;
      FLanes->Encode(count, blocks, sizes, SkipCRC ? nullptr : &crc, next,
                     size_t(std::min<int64_t>(ahead, int64_t(batch) * MaxBlockInput)));
    }
    for (int j = 0; j < count; ++j) {
      const int k = sizes[j];
      if (!SkipCRC && !lanes) UpdateCRC(crc, blocks[j], k);
      const uint8_t *packed = lanes ? FLanes->Block(j) : OutBuffer();
      const int L = lanes ? FLanes->Length(j) : CompressBlock(blocks[j], OutBuffer(), k);
      CountBlock(k, L, k);
      Dest->WriteInt32(L);
      Dest->WriteBuffer(packed, L);
    }
  }
  Dest->WriteInt32(0);
  Dest->WriteInt32(static_cast<int32_t>(SkipCRC ? 0 : crc));
  ElapsedSeconds = (Ticks() - start) / 1000.0;
}

void TLZRW1KH::DecompressStream(TStream *Source, TStream *Dest) {
  StartStream(Source, Dest);
  const int64_t start = Ticks();
  TDirectStream *const directIn = dynamic_cast<TDirectStream *>(Source);
  TDirectStream *const directOut = dynamic_cast<TDirectStream *>(Dest);
  char magic[4];
  Source->ReadBuffer(magic, 4);
  if (std::memcmp(magic, "LZRW", 4) != 0) throw ELzrw1KHCompressor(MsgWrongFormat);
  uint32_t crc = 0;
  TBlockCRC blockCrc; // whole blocks are summed, and folded once at the end
  for (;;) {
    const int32_t L = Source->ReadInt32();
    if (L <= 0) break;
    if (L > MaxBlockLength) throw ELzrw1KHCompressor(BadLengthMessage(L));
    // The block is decoded where the source holds it when all of it is
    // there, and restored straight into the destination when it has room
    // for a whole block.
    const uint8_t *block = nullptr;
    int64_t k = 0;
    if (directIn) block = directIn->ReadView(k);
    if (block && k >= L) {
      k = L;
      directIn->Advance(k, false);
    } else {
      uint8_t *const buffer = InBuffer();
      block = buffer;
      k = ReadUpTo(*Source, buffer, L);
    }
    if (k <= 0) break;
    if (k != L)
      throw ELzrw1KHCompressor("LZRW1KH : Problems with reading " + std::to_string(k) +
                               " bytes red!");
    uint8_t *const to = directOut ? directOut->WriteView(MaxBlockInput) : nullptr;
    uint8_t *const restored = to ? to : OutBuffer();
    const int m = DecompressBlock(block, restored, L);
    if (!SkipCRC) blockCrc.Add(crc, restored, m);
    CountBlock(k, m, m);
    if (m > 0) {
      if (to)
        directOut->Advance(m, true);
      else
        Dest->WriteBuffer(restored, m);
    }
  }
  uint8_t stored[4];
  if (ReadUpTo(*Source, stored, 4) != 4) throw ELzrw1KHCompressor(MsgNoCRC);
  const uint32_t storedCrc = uint32_t(stored[0]) | uint32_t(stored[1]) << 8 |
                             uint32_t(stored[2]) << 16 | uint32_t(stored[3]) << 24;
  blockCrc.Flush(crc);
  if (!SkipCRC && storedCrc != 0 && storedCrc != crc) throw ELzrw1KHCompressor(MsgCRC);
  ElapsedSeconds = (Ticks() - start) / 1000.0;
}
