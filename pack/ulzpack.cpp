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

inline uint64_t Load64(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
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

// Number of equal leading bytes of a and b (at most Limit, Limit <= 18),
// eight at a time while both sides have eight bytes left inside the block.
inline int CommonLength(const uint8_t *a, const uint8_t *b, int Limit) {
  int m = 0;
  while (m + 8 <= Limit) {
    const uint64_t x = Load64(a + m) ^ Load64(b + m);
    if (x) {
      if constexpr (std::endian::native == std::endian::little)
        return m + (std::countr_zero(x) >> 3);
      else
        return m + (std::countl_zero(x) >> 3);
    }
    m += 8;
  }
  while (m < Limit && a[m] == b[m])
    ++m;
  return m;
}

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
  const int limit = std::min(MaxMatch, n - p);
  const int m = CommonLength(Src + p, Src + q, limit);
  if (m < MinMatch) return false;
  MatchPos = q;
  MatchLen = m;
  return true;
}

uint16_t TLZRW1KH::CompressBlock(const uint8_t *Src, uint8_t *Dst, int n) {
  // A local copy of the table's address: byte stores may alias the member.
  int16_t *const table = HashTable;
  std::memset(table, 0xFF, HashSlots * sizeof(int16_t));
  Dst[0] = 0x40;
  int ctrlPos = 1;
  int out = 3;
  // The group's control bits below a marker bit: the marker reaches bit 16
  // when the group holds 16 items.
  uint32_t ctrl = 1;
  int p = 0;
  // Starts a new group when the current one is full.
  auto nextGroup = [&] {
    if (ctrl >= 0x10000) {
      Dst[ctrlPos] = static_cast<uint8_t>(ctrl >> 8);
      Dst[ctrlPos + 1] = static_cast<uint8_t>(ctrl);
      ctrlPos = out;
      out += 2;
      ctrl = 1;
    }
  };
  auto putRun = [&](int r, uint8_t b) {
    const int c = r - MinRun;
    Dst[out] = 0;
    Dst[out + 1] = static_cast<uint8_t>(c >> 8);
    Dst[out + 2] = static_cast<uint8_t>(c);
    Dst[out + 3] = b;
    out += 4;
    p += r;
    ctrl = ctrl << 1 | 1;
  };
  auto putCopy = [&](int q, int m) {
    const unsigned item = unsigned(p - q) << 4 | unsigned(m - MinMatch);
    Dst[out] = static_cast<uint8_t>(item >> 8);
    Dst[out + 1] = static_cast<uint8_t>(item);
    out += 2;
    p += m;
    ctrl = ctrl << 1 | 1;
  };
  // Positions up to fastEnd have 18 bytes ahead of them inside the block: the
  // run test, the hash key and the match length are read there with whole
  // 8-byte loads. The last positions take the byte-by-byte way; both ways
  // make the same decisions.
  const int fastEnd = std::endian::native == std::endian::little ? n - MaxMatch : -1;
  // The run at p when it has 16 bytes or more (shorter runs never matter),
  // else 0.
  auto runAt = [&](uint64_t w) -> int {
    // Eight equal bytes: each equals the one before it.
    if ((w ^ (w << 8)) >> 8 != 0 || Load64(Src + p + 8) != w) [[likely]]
      return 0;
    const uint64_t pattern = w;
    const int limit = std::min(n - p, MaxRun);
    int r = MinRun;
    while (r + 8 <= limit && Load64(Src + p + r) == pattern)
      r += 8;
    while (r < limit && Src[p + r] == uint8_t(w))
      ++r;
    return r;
  };
  TSlotsAhead slotAt(Src, fastEnd + 1);
  while (p <= fastEnd && out <= n) {
    nextGroup();
    uint64_t w = Load64(Src + p);
    if (const int r = runAt(w)) [[unlikely]] {
      putRun(r, uint8_t(w));
      continue;
    }
    unsigned slot = slotAt(p);
    int q = table[slot];
    // A literal moves p and out alike: the end of the fast positions and
    // the end of the output (out <= n) are one limit for p.
    int litEnd = std::min(fastEnd, p + n - out);
    // Literals follow one another here: the slot of p + 1 is looked up while
    // the comparison at p is still under way.
    for (;;) {
      const unsigned nextSlot = slotAt(p + 1);
      const int after = table[nextSlot];
      table[slot] = static_cast<int16_t>(p);
      if (q >= 0 && p - q <= MaxDistance) {
        const uint64_t x = Load64(Src + q) ^ w;
        if ((x & 0xFFFFFF) == 0) {
          int m;
          if (x)
            m = std::countr_zero(x) >> 3;
          else if (const uint64_t y = Load64(Src + q + 8) ^ Load64(Src + p + 8))
            m = 8 + (std::countr_zero(y) >> 3);
          else
            m = Src[q + 16] != Src[p + 16] ? 16 : Src[q + 17] != Src[p + 17] ? 17 : 18;
          putCopy(q, m);
          break;
        }
      }
      Dst[out++] = uint8_t(w);
      ++p;
      ctrl <<= 1;
      if (p > litEnd) [[unlikely]]
        break;
      if (ctrl >= 0x10000) [[unlikely]] {
        nextGroup();
        litEnd = std::min(fastEnd, p + n - out);
      }
      w = Load64(Src + p);
      if (const int r = runAt(w)) [[unlikely]] {
        putRun(r, uint8_t(w));
        break;
      }
      q = nextSlot == slot ? p - 1 : after;
      slot = nextSlot;
    }
  }
  // The last positions of the block, byte by byte.
  while (p < n && out <= n) {
    nextGroup();
    const uint8_t b = Src[p];
    int r = 1;
    const int limit = std::min(n - p, MaxRun);
    while (r < limit && Src[p + r] == b)
      ++r;
    int q, m;
    if (r >= MinRun) {
      putRun(r, b);
    } else if (FindMatch(Src, p, n, q, m)) {
      putCopy(q, m);
    } else {
      Dst[out++] = b;
      ++p;
      ctrl <<= 1;
    }
  }
  const int items = std::bit_width(ctrl) - 1;
  ctrl <<= 16 - items;
  Dst[ctrlPos] = static_cast<uint8_t>(ctrl >> 8);
  Dst[ctrlPos + 1] = static_cast<uint8_t>(ctrl);
  if (out > n) {
    Dst[0] = 0x80;
    std::memcpy(Dst + 1, Src, static_cast<size_t>(n));
    return static_cast<uint16_t>(n + 1);
  }
  return static_cast<uint16_t>(out);
}

namespace {

// The block decoder. Its inner loop counts the literals before each copy with
// a leading-zero count, which is on the loop's critical path: where the
// processor has LZCNT (one cycle, where BSR takes four on some processors)
// the same code is compiled a second time for it and chosen at run time.
[[gnu::always_inline]] inline uint16_t DecodeBlock(const uint8_t *Src, uint8_t *Dst, int L) {
  constexpr int MaxBlockInput = TLZRW1KH::MaxBlockInput, MaxBlockLength = TLZRW1KH::MaxBlockLength;
  if (L <= 0) return 0;
  if (L > MaxBlockLength) throw ELzrw1KHCompressor(BadLengthMessage(L));
  if (Src[0] == 0x80) {
    std::memcpy(Dst, Src + 1, static_cast<size_t>(L - 1));
    return static_cast<uint16_t>(L - 1);
  }
  if (L < 3) return 0; // a control word without items restores nothing
  // The control bits sit at the top of a 32-bit word: bit 31 is the next
  // item's, and 'bits' says how many are left.
  uint32_t ctrl = (uint32_t(Src[1]) << 8 | Src[2]) << 16;
  int bits = 16;
  int i = 3;
  int o = 0;
  // A group of 16 items takes at most 64 bytes and restores at most 288
  // (runs aside). Where a whole group, the 16 bytes a literal stretch moves
  // at once and the 24 bytes of a copy's 8-byte moves fit inside the block
  // and the output, a group is decoded without bounds checks: only what the
  // data itself decides (distances, run lengths) is checked.
  constexpr int GroupIn = 16 * 4 + 16;
  constexpr int GroupOut = 16 * MaxMatch + 24;
  const int oFast = MaxBlockInput - GroupOut;
  for (;;) {
    if (bits == 16 && i + GroupIn <= L && o <= oFast) {
      // A one bit just below the group's 16 marks its end: each step takes
      // the literals before the next copy or run item (as many as there are
      // leading zero bits, none included) with one 16-byte move, then that
      // item, until the marker reaches the top.
      uint32_t c = ctrl | 0x8000u;
      // 64-bit positions, so that they index without being widened first.
      size_t si = size_t(i), so = size_t(o);
      for (;;) {
        const unsigned n = unsigned(std::countl_zero(c));
        std::memcpy(Dst + so, Src + si, 16); // the bytes past n are rewritten later
        si += n;
        so += n;
        c <<= n;
        // The item's two bytes, high first: distance (12 bits), then length;
        // at the group's end, the next control word. Read before the end is
        // tested, so that it is at hand when that test was mispredicted. (A
        // group that went fast is followed by 16 bytes of the block at
        // least.)
        uint16_t w;
        std::memcpy(&w, Src + si, 2);
        if constexpr (std::endian::native == std::endian::little) w = uint16_t(w << 8 | w >> 8);
        if (c == 0x80000000u) {
          // The next group goes on here when the whole of it fits.
          if (si + 2 + GroupIn > size_t(L) || so > size_t(oFast)) break;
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
        if (d >= 16) [[likely]] {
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
          if (d == 1)
            std::memset(to, *from, 18);
          else
            for (size_t m = 0; m < len; ++m)
              to[m] = from[m];
          so += len;
          si += 2;
        } else {
          const size_t count = size_t(w << 8 | Src[si + 2]) + MinRun;
          if (count > MaxBlockInput - so) throw ELzrw1KHCompressor(MsgTooMuch);
          std::memset(to, Src[si + 3], count);
          so += count;
          si += 4;
          if (so > size_t(oFast)) break; // the rest of this group goes the checked way
        }
      }
      i = int(si);
      o = int(so);
      // The marker started at bit 15 and moved up one bit per item: the
      // checked way takes the items left (none at a group's end, where it
      // reads the next control word itself).
      bits = 31 - std::countr_zero(c);
      ctrl = c;
    }
    if (i >= L) break;
    if (bits == 0) {
      // A control word is always followed by at least one item.
      if (i + 2 >= L) throw ELzrw1KHCompressor(MsgTruncatedItem);
      ctrl = (uint32_t(Src[i]) << 8 | Src[i + 1]) << 16;
      i += 2;
      bits = 16;
      continue;
    }
    // Near the ends of the block and of the output: every item checked.
    if (!(ctrl & 0x80000000u)) {
      if (o >= MaxBlockInput) throw ELzrw1KHCompressor(MsgTooMuch);
      Dst[o++] = Src[i++];
    } else {
      if (i + 2 > L) throw ELzrw1KHCompressor(MsgTruncatedItem);
      const int d = Src[i] << 4 | Src[i + 1] >> 4;
      if (d == 0) {
        if (i + 4 > L) throw ELzrw1KHCompressor(MsgTruncatedItem);
        const int count = (Src[i + 1] << 8 | Src[i + 2]) + MinRun;
        if (count > MaxBlockInput - o) throw ELzrw1KHCompressor(MsgTooMuch);
        std::memset(Dst + o, Src[i + 3], static_cast<size_t>(count));
        o += count;
        i += 4;
      } else {
        const int len = (Src[i + 1] & 0x0F) + MinMatch;
        if (d > o) throw ELzrw1KHCompressor(MsgBeforeStart);
        if (len > MaxBlockInput - o) throw ELzrw1KHCompressor(MsgTooMuch);
        // One byte at a time: a copy may overlap the bytes it produces.
        for (int k = 0; k < len; ++k, ++o)
          Dst[o] = Dst[o - d];
        i += 2;
      }
    }
    ctrl <<= 1;
    --bits;
  }
  return static_cast<uint16_t>(o);
}

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
[[gnu::target("lzcnt")]] uint16_t DecodeBlockLzcnt(const uint8_t *Src, uint8_t *Dst, int L) {
  return DecodeBlock(Src, Dst, L);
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
  return DecodeBlock(Src, Dst, L);
}

uint8_t *TLZRW1KH::InBuffer() {
  if (!FIn) FIn.reset(new uint8_t[BufferSize]);
  return FIn.get();
}

uint8_t *TLZRW1KH::OutBuffer() {
  if (!FOut) FOut.reset(new uint8_t[BufferSize]);
  return FOut.get();
}

void TLZRW1KH::CompressStream(TStream *Source, TStream *Dest) {
  if (!Source || !Dest) throw ELzrw1KHCompressor(MsgNil);
  TotalIn = 0;
  TotalOut = 0;
  int64_t totalIn = 0, totalOut = 0;
  uint32_t crc = 0;
  const int64_t start = Ticks();
  const int64_t S = Source->Size();
  TDirectStream *const directIn = dynamic_cast<TDirectStream *>(Source);
  // Up to four blocks are taken at once and compressed together (see
  // ulzlanes.h); each is then counted, reported and written in order, as if
  // it had been done alone.
  const int batch = TLaneEncoder::Available ? TLaneEncoder::MaxLanes : 1;
  if (batch > 1 && !FLanes) FLanes = std::make_unique<TLaneEncoder>();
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
        uint8_t *const buffer = batch > 1 ? FLanes->InputBuffer(count) : InBuffer();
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
    if (batch > 1 && count > 0) FLanes->Encode(count, blocks, sizes);
    for (int j = 0; j < count; ++j) {
      const int k = sizes[j];
      if (!SkipCRC) UpdateCRC(crc, blocks[j], k);
      const uint8_t *packed = batch > 1 ? FLanes->Block(j) : OutBuffer();
      const int L = batch > 1 ? FLanes->Length(j) : CompressBlock(blocks[j], OutBuffer(), k);
      totalIn += k;
      totalOut += L;
      TotalIn = Wrapped(totalIn);
      TotalOut = Wrapped(totalOut);
      LastBlockSize = k;
      if (OnProgress && S > 0) OnProgress(this, Percent(totalIn, S));
      Dest->WriteInt32(L);
      Dest->WriteBuffer(packed, L);
    }
  }
  Dest->WriteInt32(0);
  Dest->WriteInt32(static_cast<int32_t>(SkipCRC ? 0 : crc));
  ElapsedSeconds = (Ticks() - start) / 1000.0;
}

void TLZRW1KH::DecompressStream(TStream *Source, TStream *Dest) {
  if (!Source || !Dest) throw ELzrw1KHCompressor(MsgNil);
  TotalIn = 0;
  TotalOut = 0;
  int64_t totalIn = 0, totalOut = 0;
  const int64_t start = Ticks();
  const int64_t S = Source->Size();
  TDirectStream *const directIn = dynamic_cast<TDirectStream *>(Source);
  TDirectStream *const directOut = dynamic_cast<TDirectStream *>(Dest);
  char magic[4];
  Source->ReadBuffer(magic, 4);
  if (std::memcmp(magic, "LZRW", 4) != 0) throw ELzrw1KHCompressor(MsgWrongFormat);
  uint32_t crc = 0;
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
    if (!SkipCRC) UpdateCRC(crc, restored, m);
    totalIn += k;
    totalOut += m;
    TotalIn = Wrapped(totalIn);
    TotalOut = Wrapped(totalOut);
    LastBlockSize = m;
    if (OnProgress && S > 0) OnProgress(this, Percent(totalIn, S));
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
  if (!SkipCRC && storedCrc != 0 && storedCrc != crc) throw ELzrw1KHCompressor(MsgCRC);
  ElapsedSeconds = (Ticks() - start) / 1000.0;
}
