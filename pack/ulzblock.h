#pragma once
// What the block encoders share (internal to pack/): the limits of the block
// format, the hash slot of three bytes (by the byte and eight at a time), and
// the item writer through which both encoders (TLZRW1KH::CompressBlock and
// TLaneEncoder) put every item, control word and stored block.
//
// The block format, as the writer below produces it:
//
//   byte 0     flag: 0x40 compressed, 0x80 stored (a reader takes every value
//              but 0x80 as compressed)
//   stored     the n input bytes as they are; the block is n + 1 bytes long
//   compressed a control word (16 bits, big-endian) and then up to 16 items;
//              after every 16 items, if another item follows, the next
//              control word comes before it
//
// A control word is read from its top bit down, one bit per item: 0 is a
// literal, 1 a copy or a run. The bits of the last control word that belong
// to no item are zero. Items (multi-byte values big-endian):
//
//   literal  1 byte   the byte
//   copy     2 bytes  distance D (1..4095) in the upper 12 bits, length - 3
//                     (length 3..18) in the lower 4; the bytes are taken one
//                     at a time from D bytes back, so a copy may overlap what
//                     it produces
//   run      4 bytes  0x00, count - 16 as 16 bits (count 16..4095), the byte
//                     value; a zero distance tells a run from a copy
//
// An encoder stops taking items once the output position passes n (the
// input's length); a block whose items took more than n bytes is stored
// instead, so a compressed block of exactly n bytes stays compressed, and
// blocks of 1 or 2 bytes are always stored.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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
constexpr int GroupItems = 16;

constexpr uint8_t FlagCompressed = 0x40;
constexpr uint8_t FlagStored = 0x80;
// Items of a compressed block start behind the flag and the first control
// word.
constexpr size_t FirstItem = 3;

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

// ---- the item writer ----

// A 16-bit value, high byte first: control words and the parts of items.
inline void Put16(uint8_t *At, unsigned Value) {
  At[0] = uint8_t(Value >> 8);
  At[1] = uint8_t(Value);
}

// The items themselves; each returns the bytes it took.
inline size_t PutLiteral(uint8_t *Out, uint8_t Byte) {
  Out[0] = Byte;
  return 1;
}

inline size_t PutCopy(uint8_t *Out, size_t Distance, size_t Length) {
  Put16(Out, unsigned(Distance << 4 | (Length - MinMatch)));
  return 2;
}

inline size_t PutRun(uint8_t *Out, size_t Count, uint8_t Byte) {
  Out[0] = 0;
  Put16(Out + 1, unsigned(Count - MinRun));
  Out[3] = Byte;
  return 4;
}

// The copy item as a little-endian 16-bit word (its first byte low), for
// writers that store it with one move: rotating the distance by four puts
// its upper eight bits in the low byte and its lower four at the top.
constexpr uint16_t CopyWordLe(size_t Distance, size_t Length) {
  return uint16_t(std::rotr(uint16_t(Distance), 4) + ((Length - MinMatch) << 8));
}

// The stored form of a block: the flag and the n bytes; returns its length.
inline size_t PutStored(uint8_t *Dst, const uint8_t *Src, size_t n) {
  Dst[0] = FlagStored;
  std::memcpy(Dst + 1, Src, n);
  return n + 1;
}

// The control bits of a group being filled sit below a marker bit: a fresh
// group is 1, each item shifts its bit in from below, and the marker reaches
// bit 16 when the group holds 16 items.
constexpr uint32_t FreshGroup = 1;
inline bool GroupFull(uint32_t Ctrl) {
  return Ctrl >= 1u << GroupItems;
}
// The control word of a group that holds fewer than 16 items (the block's
// last): its bits moved to the top, the rest zero.
inline unsigned LastControlWord(uint32_t Ctrl) {
  const int items = std::bit_width(Ctrl) - 1;
  return unsigned(Ctrl << (GroupItems - items)) & 0xFFFF;
}

// One compressed block being written into Dst (room for n + 16 bytes).
struct TBlockWriter {
  uint8_t *Dst = nullptr;
  size_t CtrlPos = 1;     // where the group's control word goes
  size_t Out = FirstItem; // where the next item goes
  uint32_t Ctrl = FreshGroup;

  TBlockWriter() = default;
  // Starts the block: its flag, and room for the first control word.
  explicit TBlockWriter(uint8_t *To) : Dst(To) { Dst[0] = FlagCompressed; }

  // Stores a full group's control word and opens the next group behind it;
  // called before every item. Says whether it did.
  bool NextGroupIfFull() {
    if (!GroupFull(Ctrl)) return false;
    Put16(Dst + CtrlPos, Ctrl);
    CtrlPos = Out;
    Out += 2;
    Ctrl = FreshGroup;
    return true;
  }
  void Literal(uint8_t Byte) {
    Out += PutLiteral(Dst + Out, Byte);
    Ctrl <<= 1;
  }
  void Copy(size_t Distance, size_t Length) {
    Out += PutCopy(Dst + Out, Distance, Length);
    Ctrl = Ctrl << 1 | 1;
  }
  void Run(size_t Count, uint8_t Byte) {
    Out += PutRun(Dst + Out, Count, Byte);
    Ctrl = Ctrl << 1 | 1;
  }
  // True once the items take more than the n input bytes: the block will be
  // stored, and no more items are taken.
  bool Overflowed(size_t n) const { return Out > n; }
  // Closes the last group and returns the block's length; a block whose
  // items took more than its n input bytes becomes a stored block.
  uint16_t Finish(const uint8_t *Src, size_t n) {
    Put16(Dst + CtrlPos, LastControlWord(Ctrl));
    if (Overflowed(n)) return uint16_t(PutStored(Dst, Src, n));
    return uint16_t(Out);
  }
};

inline uint64_t Load64(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The run at p: the number of bytes from p on equal to Src[p] (Src[p]
// included), at most MaxRun and up to the block's end n. Known: how many are
// already known to be equal (at least 1). Eight bytes at a time while they
// lie inside the block.
inline size_t RunLength(const uint8_t *Src, size_t p, size_t n, size_t Known = 1) {
  const size_t limit = n - p < size_t(MaxRun) ? n - p : size_t(MaxRun);
  const uint8_t b = Src[p];
  const uint64_t pattern = 0x0101010101010101ull * b;
  size_t r = Known;
  while (r + 8 <= limit && Load64(Src + p + r) == pattern)
    r += 8;
  while (r < limit && Src[p + r] == b)
    ++r;
  return r;
}

// The number of equal leading bytes of a and b, at most Limit (<= 18, and
// inside the block on both sides), eight at a time.
inline size_t MatchLength(const uint8_t *a, const uint8_t *b, size_t Limit) {
  size_t m = 0;
  while (m + 8 <= Limit) {
    const uint64_t x = Load64(a + m) ^ Load64(b + m);
    if (x) {
      if constexpr (std::endian::native == std::endian::little)
        return m + size_t(std::countr_zero(x) >> 3);
      else
        return m + size_t(std::countl_zero(x) >> 3);
    }
    m += 8;
  }
  while (m < Limit && a[m] == b[m])
    ++m;
  return m;
}

// One item at p the careful way, every byte inside the block: a run of 16 or
// more, else a copy when Find (the encoder's hash table lookup, which also
// enters p) gives a match, else a literal. Returns the next position. Both
// encoders take the ends of their blocks this way.
template <class TFind>
inline size_t CarefulItem(TBlockWriter &W, const uint8_t *Src, size_t p, size_t n, TFind &&Find) {
  W.NextGroupIfFull();
  const size_t r = RunLength(Src, p, n);
  if (r >= size_t(MinRun)) {
    W.Run(r, Src[p]);
    return p + r;
  }
  size_t distance, length;
  if (Find(p, distance, length)) {
    W.Copy(distance, length);
    return p + length;
  }
  W.Literal(Src[p]);
  return p + 1;
}

} // namespace LzBlock
