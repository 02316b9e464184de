// The LZRW1-KH codec and its CRC: worked blocks, CRC values, block splits,
// the chunk stream layout, damaged streams and progress.
#include "pack/ucrc16.h"
#include "pack/ulzpack.h"
#include "pack/umstream.h"
#include "packtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

using namespace packtest;

namespace {

// The block algorithm written out step by step, as plainly as it is defined:
// the codec's optimised encoder must give the very same bytes.
Bytes ReferenceBlock(const Bytes &src) {
  const int n = int(src.size());
  // One slot per 12-bit hash value, holding the last position that hashed there; -1 means none
  // yet.
  std::vector<int> table(4096, -1);
  // The loop stops once out passes n, and one round adds at most a control word and a 4-byte run
  // item, so 16 spare bytes are enough.
  Bytes dst(size_t(n) + 16, 0);
  dst[0] = 0x40;
  // Bytes 1 and 2 are kept free for the first control word, so items start at 3. An input of one
  // or two bytes already has out above n, skips the loop and is stored.
  int ctrlPos = 1, out = 3, items = 0, p = 0;
  unsigned ctrl = 0;
  // The hash reads three bytes; those past the end count as 0, so the last two positions still get
  // a defined slot.
  auto at = [&](int i) -> unsigned { return i < n ? src[size_t(i)] : 0; };
  while (p < n && out <= n) {
    // A new control word is opened when a 17th item comes, not after the 16th. A block whose items
    // end on a full group thus has no empty control word behind it.
    if (items == 16) {
      dst[size_t(ctrlPos)] = uint8_t(ctrl >> 8);
      dst[size_t(ctrlPos) + 1] = uint8_t(ctrl);
      ctrlPos = out;
      out += 2;
      ctrl = 0;
      items = 0;
    }
    int r = 0;
    // A run is capped at 4095, so 5000 equal bytes become runs of 4095 and 905.
    while (p + r < n && r < 4095 && src[size_t(p + r)] == src[size_t(p)])
      ++r;
    // From 16 equal bytes on, a run item wins over the table, and the positions it covers are not
    // entered there. With 15 bytes the same data goes through the copy search instead.
    if (r >= 16) {
      // r - 16 is at most 4079 = 0x0FEF, so the first 12 bits of the item are zero. A copy has its
      // distance there, which is never 0, and that tells the two apart. Twenty 'A' give 00 00 04
      // 41.
      dst[size_t(out)] = 0;
      dst[size_t(out) + 1] = uint8_t((r - 16) >> 8);
      dst[size_t(out) + 2] = uint8_t(r - 16);
      dst[size_t(out) + 3] = src[size_t(p)];
      out += 4;
      p += r;
      // Items enter the control word from the low end, with 1 for a copy or run and 0 for a
      // literal.
      ctrl = ctrl << 1 | 1;
    } else {
      const unsigned key = ((at(p) << 4 ^ at(p + 1)) << 4) ^ at(p + 2);
      const unsigned slot = ((key * 40543u) >> 4) & 0xFFF;
      const int q = table[slot];
      // The slot is taken over whether or not a match follows, and positions inside a copy are not
      // entered. Both decide which matches later positions find, so a different table policy would
      // give different bytes.
      table[slot] = p;
      int m = 0;
      // The distance has 12 bits in the item, so 4095 is the furthest a copy can reach.
      if (q >= 0 && p - q < 4096)
        while (m < 18 && p + m < n && src[size_t(p + m)] == src[size_t(q + m)])
          ++m;
      // A copy item costs two bytes, so it starts to pay at three. The length is stored less 3 in
      // four bits, which gives the range 3 to 18.
      if (m >= 3) {
        // In "abcabcabcabcabc" the copy at position 3 has distance 3 and length 12: 3 << 4 | 9 =
        // 0x0039. The source of the copy may overlap its target, as it does here.
        const unsigned item = unsigned(p - q) << 4 | unsigned(m - 3);
        dst[size_t(out)] = uint8_t(item >> 8);
        dst[size_t(out) + 1] = uint8_t(item);
        out += 2;
        p += m;
        ctrl = ctrl << 1 | 1;
      } else {
        dst[size_t(out++)] = src[size_t(p++)];
        ctrl <<= 1;
      }
    }
    ++items;
  }
  // Shifts the bits of a group that is not full up to the top, where the decoder starts reading.
  // Three literals and a copy are 0001 and become 0x1000.
  ctrl <<= 16 - items;
  dst[size_t(ctrlPos)] = uint8_t(ctrl >> 8);
  dst[size_t(ctrlPos) + 1] = uint8_t(ctrl);
  // Longer than n means the input is stored behind the flag 0x80, at n + 1 bytes. Exactly n stays
  // compressed: "abcdeabcde" takes 3 + 5 + 2 = 10 bytes.
  if (out > n) {
    dst[0] = 0x80;
    std::copy(src.begin(), src.end(), dst.begin() + 1);
    out = n + 1;
  }
  dst.resize(size_t(out));
  return dst;
}

// The register is not cut to 16 bits: r << 8 carries old bits into the high half, which never
// feeds back into the table index. Passing the result as r continues the sum over the next piece.
uint32_t ReferenceCRC(const Bytes &data, uint32_t r = 0) {
  for (uint8_t b : data)
    r = CRC16Table[(b ^ (r >> 8)) & 0xFF] ^ (r << 8);
  return r;
}

// The codec is the caller's, so its counters, SkipCRC setting and progress callback apply to this
// call and can be checked afterwards.
Bytes Compress(TLZRW1KH &codec, const Bytes &data) {
  TMemoryStream in(data), out;
  codec.CompressStream(&in, &out);
  return out.Bytes();
}

Bytes Block(TLZRW1KH &codec, const Bytes &src) {
  // The 16 bytes above the input's size give the encoder room to run past n before it falls back
  // to a stored block.
  Bytes dst(src.size() + 16);
  const int L = codec.CompressBlock(src.data(), dst.data(), int(src.size()));
  dst.resize(size_t(L));
  return dst;
}

Bytes Restore(TLZRW1KH &codec, const Bytes &block) {
  // 32768 is the most one block may restore; the decoder throws rather than go beyond it.
  Bytes out(32768);
  const int m = codec.DecompressBlock(block.data(), out.data(), int(block.size()));
  out.resize(size_t(m));
  return out;
}

// ---- worked blocks ----

struct WorkedBlock {
  const char *What;
  Bytes Input;
  Bytes Block;
};

class WorkedBlocks : public ::testing::TestWithParam<WorkedBlock> {};

TEST_P(WorkedBlocks, CompressToTheseBytesAndRestoreTheInput) {
  TLZRW1KH codec;
  const auto &w = GetParam();
  // Holding both encoders against hand-written bytes keeps the reference honest too, since the
  // later tests trust it for data nobody has worked out by hand.
  EXPECT_EQ(Block(codec, w.Input), w.Block) << w.What;
  EXPECT_EQ(ReferenceBlock(w.Input), w.Block) << w.What;
  EXPECT_EQ(Restore(codec, w.Block), w.Input) << w.What;
}

// The case of 4 A, 30 B and 4 A traced: a literal A, a copy of 3 at distance 1 (00 10), a run of
// 30 (00 00 0E 42), a copy of 3 from 33 back (02 10) and a literal A. The item bits 01110 fill up
// to the control word 0x7000.
INSTANTIATE_TEST_SUITE_P(
    Codec, WorkedBlocks,
    ::testing::Values(
        WorkedBlock{"abc five times",
                    B("abcabcabcabcabc"),
                    {0x40, 0x10, 0x00, 0x61, 0x62, 0x63, 0x00, 0x39}},
        WorkedBlock{"twenty A", Repeat('A', 20), {0x40, 0x80, 0x00, 0x00, 0x00, 0x04, 0x41}},
        WorkedBlock{"hello hello hello!",
                    B("hello hello hello!"),
                    {0x40, 0x02, 0x00, 0x68, 0x65, 0x6C, 0x6C, 0x6F, 0x20, 0x00, 0x68, 0x21}},
        WorkedBlock{"4 A, 30 B, 4 A",
                    Cat({Repeat('A', 4), Repeat('B', 30), Repeat('A', 4)}),
                    {0x40, 0x70, 0x00, 0x41, 0x00, 0x10, 0x00, 0x00, 0x0E, 0x42, 0x02, 0x10, 0x41}},
        WorkedBlock{"15 A then Z: an overlapping copy",
                    Cat({Repeat('A', 15), B("Z")}),
                    {0x40, 0x40, 0x00, 0x41, 0x00, 0x1B, 0x5A}},
        WorkedBlock{"16 A then Z: a run",
                    Cat({Repeat('A', 16), B("Z")}),
                    {0x40, 0x80, 0x00, 0x00, 0x00, 0x00, 0x41, 0x5A}},
        WorkedBlock{"5000 A: runs of 4095 and 905",
                    Repeat('A', 5000),
                    {0x40, 0xC0, 0x00, 0x00, 0x0F, 0xEF, 0x41, 0x00, 0x03, 0x79, 0x41}},
        WorkedBlock{"compressed to exactly n bytes stays compressed",
                    B("abcdeabcde"),
                    {0x40, 0x04, 0x00, 0x61, 0x62, 0x63, 0x64, 0x65, 0x00, 0x52}},
        WorkedBlock{"one byte longer than n is stored",
                    B("abcdabcd"),
                    {0x80, 0x61, 0x62, 0x63, 0x64, 0x61, 0x62, 0x63, 0x64}},
        WorkedBlock{"two bytes are stored", {0x78, 0x79}, {0x80, 0x78, 0x79}},
        WorkedBlock{"one byte is stored", {0x78}, {0x80, 0x78}}));

TEST(Codec, EncoderMatchesTheStepByStepAlgorithmOnVariedData) {
  TLZRW1KH codec;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    // Spreads the sizes over 1 to 32768 without repeating a pattern; each fifth seed takes noise,
    // which mostly ends as stored blocks.
    const size_t n = 1 + (seed * 7919) % 32768;
    const Bytes data = seed % 5 == 0 ? RandomBytes(n, seed) : MixedBytes(n, seed);
    const Bytes block = Block(codec, data);
    ASSERT_EQ(block, ReferenceBlock(data)) << "seed " << seed << ", " << n << " bytes";
    ASSERT_EQ(Restore(codec, block), data) << "seed " << seed;
  }
  // The sizes where the encoder's ways part: the byte-by-byte end of a
  // block (the last 18 positions), the stretches of precomputed hash slots
  // (256 positions) and the largest block.
  std::vector<size_t> sizes;
  for (size_t n = 1; n <= 40; ++n)
    sizes.push_back(n);
  for (size_t n : {255u, 256u, 257u, 273u, 274u, 275u, 4095u, 4096u, 4097u, 32767u, 32768u})
    sizes.push_back(n);
  for (size_t n : sizes)
    for (int kind = 0; kind < 3; ++kind) {
      // The third kind opens with a run over half the block, so the encoder leaves a run at a
      // different place for each size.
      const Bytes data = kind == 0   ? MixedBytes(n, uint32_t(n))
                         : kind == 1 ? RandomBytes(n, uint32_t(n))
                                     : Cat({Repeat('x', n / 2), MixedBytes(n - n / 2, 7)});
      const Bytes block = Block(codec, data);
      ASSERT_EQ(block, ReferenceBlock(data)) << "kind " << kind << ", " << n << " bytes";
      ASSERT_EQ(Restore(codec, block), data) << "kind " << kind << ", " << n << " bytes";
    }
}

// The block decoder written out step by step (valid blocks only).
Bytes ReferenceRestore(const Bytes &block) {
  // Follows the items without any check of lengths or distances, so a damaged block would make it
  // read outside the data.
  Bytes out;
  if (block[0] == 0x80) return Bytes(block.begin() + 1, block.end());
  const size_t L = block.size();
  // Control words are stored high byte first, unlike the little-endian length fields of the chunk
  // stream.
  unsigned ctrl = unsigned(block[1]) << 8 | block[2];
  int bits = 16;
  size_t i = 3;
  while (i < L) {
    // The next control word is read just when another item follows, which matches the encoder's
    // late opening of a group.
    if (bits == 0) {
      ctrl = unsigned(block[i]) << 8 | block[i + 1];
      i += 2;
      bits = 16;
    }
    if (!(ctrl & 0x8000)) {
      out.push_back(block[i++]);
    } else {
      // Twelve bits of distance: the first byte and the high half of the second. For 00 39 this is
      // 3, and the low half 9 means a length of 12.
      const size_t d = size_t(block[i]) << 4 | block[i + 1] >> 4;
      if (d == 0) {
        // With distance 0 the high half of the second byte is zero, so the two bytes together are
        // the length less 16.
        out.insert(out.end(), size_t(block[i + 1] << 8 | block[i + 2]) + 16, block[i + 3]);
        i += 4;
      } else {
        // Byte by byte on purpose: out.size() moves with each byte, so a copy longer than its
        // distance repeats what it has just written.
        for (int k = 0; k < (block[i + 1] & 0x0F) + 3; ++k)
          out.push_back(out[out.size() - d]);
        i += 2;
      }
    }
    ctrl <<= 1;
    --bits;
  }
  return out;
}

// A compressed block of the raw items given (IsLiteral[i]: item i is one
// literal byte; else a copy or run item), packed in order with a control word
// before every 16 items.
Bytes PackItems(const Bytes &raw, const std::vector<bool> &IsLiteral) {
  // raw must hold exactly the bytes of the items that IsLiteral describes, since the walk takes
  // item sizes from both and checks neither.
  const int items = int(IsLiteral.size());
  Bytes b{0x40};
  size_t at = 0;
  for (int first = 0; first < items; first += 16) {
    const int n = std::min(16, items - first);
    unsigned ctrl = 0;
    Bytes body;
    for (int j = 0; j < n; ++j) {
      const bool lit = IsLiteral[size_t(first + j)];
      ctrl = ctrl << 1 | (lit ? 0 : 1);
      // A literal takes one byte. Otherwise the 12 distance bits decide: 0 is a run of four bytes,
      // anything else a copy of two.
      const size_t len = lit ? 1 : (raw[at] << 4 | raw[at + 1] >> 4) == 0 ? 4 : 2;
      body.insert(body.end(), raw.begin() + long(at), raw.begin() + long(at + len));
      at += len;
    }
    // The last group may be short; its bits move to the top of the word, as the encoder leaves
    // them.
    ctrl <<= 16 - n;
    b.push_back(uint8_t(ctrl >> 8));
    b.push_back(uint8_t(ctrl));
    b.insert(b.end(), body.begin(), body.end());
  }
  return b;
}

TEST(Codec, DecoderMatchesTheStepByStepAlgorithmOnRandomItems) {
  // Random valid items of every kind (literal stretches, copies at short,
  // overlapping and long distances, runs), so that every branch of the
  // decoder's fast and checked paths meets them at every output position.
  TLZRW1KH codec;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    std::mt19937 g(seed);
    // Each fourth seed aims at a full block of 32768 bytes, the others at a random limit, so
    // blocks also end close to and far from the end of the output.
    const int maxOut = seed % 4 == 0 ? 32768 : int(1 + g() % 32768);
    Bytes raw;
    int items = 0, o = 0;
    std::vector<bool> isLiteral;
    while (true) {
      const unsigned k = g() % 100;
      int len;
      Bytes item;
      // The first item is a literal because a copy needs something already written to refer to.
      if (o == 0 || k < 45) {
        len = 1;
        item = {uint8_t(g())};
      } else if (k < 97) {
        // The distance never passes o, the bytes written so far. Part of the copies stay within 20
        // bytes, where source and target tend to overlap.
        const int d = 1 + int(g() % unsigned(std::min(o, k < 60 ? 20 : 4095)));
        len = 3 + int(g() % 16);
        const unsigned v = unsigned(d) << 4 | unsigned(len - 3);
        item = {uint8_t(v >> 8), uint8_t(v)};
      } else {
        // Lengths reach 16 + 4095 = 4111 on each third seed. The item can hold that although the
        // encoder stops at 4095, so the decoder has to accept it.
        len = 16 + int(g() % (seed % 3 == 0 ? 4096 : 64));
        item = {0x00, uint8_t((len - 16) >> 8), uint8_t(len - 16), uint8_t(g())};
      }
      // An item that would pass the limit ends the block and is dropped, so o remains the exact
      // restored size.
      if (o + len > maxOut) break;
      o += len;
      raw.insert(raw.end(), item.begin(), item.end());
      isLiteral.push_back(len == 1 && item.size() == 1);
      ++items;
    }
    if (items == 0) continue;
    const Bytes block = PackItems(raw, isLiteral);
    // With many literals the control words can push the block above 32769 bytes, the largest
    // length a chunk stream accepts; such a seed is left out.
    if (block.size() > 32769) continue;
    const Bytes expected = ReferenceRestore(block);
    ASSERT_EQ(int(expected.size()), o);
    ASSERT_EQ(Restore(codec, block), expected) << "seed " << seed << ", " << items << " items";
  }
}

TEST(Codec, IncompressibleInputGivesStoredBlocks) {
  TLZRW1KH codec;
  const Bytes jpeg = ReadFile(fs::path(CYCLARA_SOURCE_DIR) / "content/bioabout/auth.jpg");
  ASSERT_EQ(jpeg.size(), 8864u);
  // A JPEG is already compressed, so the encoder finds too few repeats and stores it: the flag
  // 0x80 and then the 8864 bytes unchanged.
  const Bytes block = Block(codec, jpeg);
  ASSERT_EQ(block.size(), jpeg.size() + 1);
  EXPECT_EQ(block[0], 0x80);
  EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), block.begin() + 1));
}

TEST(Codec, HashTableIsEmptiedForEveryBlock) {
  // A block compressed after another one must not refer to it.
  TLZRW1KH codec;
  const Bytes a = MixedBytes(5000, 3);
  Block(codec, a);
  EXPECT_EQ(Block(codec, B("abcabcabcabcabc")),
            (Bytes{0x40, 0x10, 0x00, 0x61, 0x62, 0x63, 0x00, 0x39}));
  // The second block has positions 0 to 14. A larger value could only be left from the 5000-byte
  // block before it, while untouched slots pass as well.
  for (int i = 0; i < 4096; ++i)
    if (codec.HashTable[i] > 14) FAIL() << "slot " << i << " holds " << codec.HashTable[i];
}

// ---- CRC ----

struct CrcCase {
  std::string Data;
  uint32_t Register;
};

class CrcValues : public ::testing::TestWithParam<CrcCase> {};

// The low half is the usual 16-bit CCITT value with start 0, such as 0x31C3 for "123456789". The
// high half holds bits shifted out of it, and since it is stored in the stream as well, it must
// match too.
TEST_P(CrcValues, RegisterHoldsAll32Bits) {
  uint32_t r = 0;
  UpdateCRC(r, GetParam().Data.data(), int64_t(GetParam().Data.size()));
  EXPECT_EQ(r, GetParam().Register);
}

INSTANTIATE_TEST_SUITE_P(Codec, CrcValues,
                         ::testing::Values(CrcCase{"", 0}, CrcCase{"abc", 0x7C749DD6},
                                           CrcCase{"123456789", 0x869031C3}));

TEST(Codec, CrcTableIsCcitt) {
  EXPECT_EQ(CRC16Table[0], 0u);
  EXPECT_EQ(CRC16Table[1], 0x1021u);
  EXPECT_EQ(CRC16Table[255], 0x1EF0u);
}

TEST(Codec, CrcInPiecesEqualsCrcAtOnce) {
  const Bytes data = RandomBytes(1000, 11);
  const uint32_t whole = ReferenceCRC(data);
  // The cuts lie around 8 and 16 bytes and at both ends, where a bulk loop hands over to single
  // bytes. A cut at 0 or 1000 makes one of the calls empty.
  for (size_t cut : {0u, 1u, 2u, 3u, 7u, 8u, 9u, 10u, 17u, 500u, 998u, 999u, 1000u}) {
    uint32_t r = 0;
    UpdateCRC(r, data.data(), int64_t(cut));
    UpdateCRC(r, data.data() + cut, int64_t(data.size() - cut));
    EXPECT_EQ(r, whole) << "cut at " << cut;
  }
  uint32_t r = 0x12345678;
  UpdateCRC(r, data.data(), 0);
  // A negative count is treated like 0 and must leave the register alone.
  UpdateCRC(r, data.data(), -5);
  EXPECT_EQ(r, 0x12345678u);
}

TEST(Codec, CrcInBulkEqualsTheByteStepForEveryLengthAndRegister) {
  // The bulk paths (16-byte table slices, carry-less folding in 16-, 64- and
  // 128-byte strides) start, end and hand over at different lengths and must
  // keep the register's high half exactly as the byte step does.
  const Bytes data = RandomBytes(33000, 5);
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 300; ++n)
    lengths.push_back(n);
  for (size_t n : {1023u, 1024u, 1025u, 4098u, 32766u, 32767u, 32768u, 32769u, 33000u})
    lengths.push_back(n);
  uint32_t seed = 1;
  for (size_t n : lengths)
    for (size_t start : {0u, 1u, 7u}) {
      if (start + n > data.size()) continue;
      // A simple multiplicative step gives a new start register for each case. About a third of
      // the cases start from 0, the value a real stream begins with; the rest have bits set in the
      // high half.
      seed = seed * 1103515245u + 12345u;
      const uint32_t r0 = seed % 3 == 0 ? 0 : seed;
      const Bytes piece(data.begin() + long(start), data.begin() + long(start + n));
      uint32_t r = r0;
      UpdateCRC(r, piece.data(), int64_t(n));
      ASSERT_EQ(r, ReferenceCRC(piece, r0)) << n << " bytes from " << start << ", R " << r0;
    }
  // Constant data shows faults that random bytes can hide, such as a fold that drops the start
  // register: over zeros the result depends on that register alone.
  const Bytes zeros(5000, 0), ones(5000, 0xFF);
  for (const Bytes *d : {&zeros, &ones}) {
    uint32_t r = 0xDEADBEEF;
    UpdateCRC(r, d->data(), int64_t(d->size()));
    EXPECT_EQ(r, ReferenceCRC(*d, 0xDEADBEEF));
  }
}

TEST(Codec, BlockCrcEqualsUpdateCrcBlockByBlock) {
  // Rows of whole blocks are summed and folded at a shorter block, at the end
  // and when the sum is full (1,024 blocks); every row must leave the
  // register as UpdateCRC does, high half included.
  constexpr int64_t W = TBlockCRC::Block;
  // Blocks start at up to 4999 bytes into the data, so W + 5000 bytes leave room for a whole block
  // at any of the starts.
  const Bytes data = RandomBytes(W + 5000, 17);
  // The rows place short and empty blocks before, between and after whole ones, and the last one
  // has 1030 blocks to go past the point where the sum is full.
  const std::vector<std::vector<int64_t>> rows = {{W},
                                                  {W, W},
                                                  {W, W, W},
                                                  {W, 100, W, W, W},
                                                  {5, W, W, 2, W, W, 1},
                                                  {1, 1, W, W, 0, W},
                                                  std::vector<int64_t>(1030, W)};
  for (const uint32_t r0 : {0u, 0xDEADBEEFu})
    for (const auto &row : rows) {
      uint32_t expected = r0, r = r0;
      TBlockCRC sum;
      for (size_t j = 0; j < row.size(); ++j) {
        const uint8_t *block = data.data() + (j * 37) % 5000;
        UpdateCRC(expected, block, row[j]);
        // Add may hold whole blocks back, so r need not match expected until Flush has run. It
        // takes r each time because a short block makes it fold what it holds.
        sum.Add(r, block, row[j]);
      }
      sum.Flush(r);
      EXPECT_EQ(r, expected) << row.size() << " blocks, R " << r0;
    }
}

// ---- chunk streams ----

TEST(Codec, EmptySourceGivesTwelveBytes) {
  TLZRW1KH codec;
  codec.SkipCRC = false;
  // The magic, the ending length and the CRC. The CRC of no data is 0, so SkipCRC makes no
  // difference to these bytes.
  EXPECT_EQ(Compress(codec, {}), Cat({B("LZRW"), Le32(0), Le32(0)}));
  EXPECT_EQ(codec.TotalIn, 0);
  EXPECT_EQ(codec.TotalOut, 0);
}

TEST(Codec, ChunkStreamLayout) {
  TLZRW1KH codec;
  codec.SkipCRC = false;
  const Bytes stream = Compress(codec, B("abcabcabcabcabc"));
  uint32_t crc = 0;
  UpdateCRC(crc, "abcabcabcabcabc", 15);
  EXPECT_EQ(stream, Cat({B("LZRW"),
                         Le32(8),
                         {0x40, 0x10, 0x00, 0x61, 0x62, 0x63, 0x00, 0x39},
                         Le32(0),
                         Le32(crc)}));
  EXPECT_EQ(codec.TotalIn, 15);
  // TotalOut counts the 8 bytes of the block itself. The magic, the length fields and the CRC are
  // left out, 16 bytes here.
  EXPECT_EQ(codec.TotalOut, 8);
  EXPECT_EQ(codec.LastBlockSize, 15);

  TLZRW1KH skipping; // SkipCRC is true after construction: 0 is stored
  // The CRC stands at 4 + 4 + 8 + 4 = 20, behind the magic, the length, the block and the ending
  // length.
  EXPECT_EQ(GetLe32(Compress(skipping, B("abcabcabcabcabc")), 20), 0u);
}

struct SplitCase {
  size_t Size;
  std::vector<int> Blocks; // bytes each block restores
};

class BlockSplits : public ::testing::TestWithParam<SplitCase> {};

TEST_P(BlockSplits, SourceIsCutInto32KiBBlocks) {
  TLZRW1KH codec;
  codec.SkipCRC = false;
  const Bytes data = MixedBytes(GetParam().Size, 5);
  const Bytes stream = Compress(codec, data);
  // Walk the length fields and restore each block on its own.
  std::vector<int> restored;
  // Starts behind the magic. From there the stream is a row of length and block pairs, up to a
  // length of 0 or below.
  size_t at = 4;
  Bytes all;
  for (;;) {
    const auto L = int32_t(GetLe32(stream, at));
    at += 4;
    if (L <= 0) break;
    const Bytes part =
        Restore(codec, Bytes(stream.begin() + long(at), stream.begin() + long(at + size_t(L))));
    restored.push_back(int(part.size()));
    all.insert(all.end(), part.begin(), part.end());
    at += size_t(L);
  }
  EXPECT_EQ(restored, GetParam().Blocks);
  EXPECT_EQ(all, data);
  // Just the four CRC bytes may follow the ending length.
  EXPECT_EQ(at + 4, stream.size());
  EXPECT_EQ(GetLe32(stream, at), ReferenceCRC(data));
  EXPECT_EQ(codec.TotalIn, int32_t(data.size()));
  // 12 bytes of magic, ending length and CRC and 4 bytes of length per block are not counted. With
  // four blocks TotalOut is the stream's size less 28.
  EXPECT_EQ(codec.TotalOut, int32_t(stream.size() - 12 - 4 * restored.size()));

  TMemoryStream in(stream), out;
  TLZRW1KH reader;
  reader.SkipCRC = false;
  reader.DecompressStream(&in, &out);
  EXPECT_EQ(out.Bytes(), data);
  EXPECT_EQ(in.Position(), int64_t(stream.size()));
  EXPECT_EQ(reader.TotalOut, int32_t(data.size()));
  // The counters swap their roles: what the writer counted as block bytes out, the reader counts
  // as block bytes in.
  EXPECT_EQ(reader.TotalIn, codec.TotalOut);
  EXPECT_EQ(reader.LastBlockSize, GetParam().Blocks.back());
}

// The sizes lie on both sides of 32768, and one byte more opens a second block of a single byte.
// 100000 is three full blocks and a rest of 1696.
INSTANTIATE_TEST_SUITE_P(Codec, BlockSplits,
                         ::testing::Values(SplitCase{1, {1}}, SplitCase{32767, {32767}},
                                           SplitCase{32768, {32768}}, SplitCase{32769, {32768, 1}},
                                           SplitCase{100000, {32768, 32768, 32768, 1696}}));

TEST(Codec, DecompressLeavesSourceBehindTheCrcAndAppendsToDest) {
  TLZRW1KH codec;
  const Bytes a = Compress(codec, B("first stream"));
  const Bytes b = Compress(codec, B("second"));
  TMemoryStream in(Cat({a, b, B("tail")})), out;
  // A byte already in the destination shows that restoring goes on from its position and does not
  // clear it.
  out.WriteBuffer("x", 1);
  codec.DecompressStream(&in, &out);
  // Reading must stop right behind the first stream's CRC. Reading ahead would lose the start of
  // the second stream.
  EXPECT_EQ(in.Position(), int64_t(a.size()));
  codec.DecompressStream(&in, &out);
  EXPECT_EQ(out.Bytes(), B("xfirst streamsecond"));
}

// ---- damaged and hostile streams ----

Bytes GoodStream() {
  TLZRW1KH codec;
  codec.SkipCRC = false;
  // The stream's offsets, used by the cases below: magic 0, length 4, block 8, ending length 20,
  // CRC 24. Byte 11 is the first literal, the 'h'.
  return Compress(codec, B("hello hello hello!"));
}

Bytes WithByte(Bytes b, size_t at, uint8_t v) {
  b[at] = v;
  return b;
}

Bytes Stream1(const Bytes &block, uint32_t crc = 0) {
  // The CRC is 0 unless given, which switches the comparison off, so a case fails for the fault in
  // its block and not for a sum that does not fit.
  return Cat({B("LZRW"), Le32(uint32_t(block.size())), block, Le32(0), Le32(crc)});
}

struct BadStream {
  const char *What;
  Bytes Stream;
  std::string Message;
};

class DamagedStreams : public ::testing::TestWithParam<BadStream> {};

TEST_P(DamagedStreams, FailWithAClearMessage) {
  TLZRW1KH codec;
  codec.SkipCRC = false;
  TMemoryStream in(GetParam().Stream), out;
  try {
    codec.DecompressStream(&in, &out);
    FAIL() << GetParam().What << ": no failure";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), GetParam().Message) << GetParam().What;
  }
}

// A compressed block: a control word, then items given as raw bytes.
Bytes Items(uint16_t ctrl, Bytes items) {
  return Cat({{0x40, uint8_t(ctrl >> 8), uint8_t(ctrl)}, items});
}

// Raw items of Count runs of Length bytes each, or copies.
Bytes Runs(int Count, int Length) {
  // Length must be from 16 to 4111 to fit the 12 bits of the item.
  Bytes r;
  for (int i = 0; i < Count; ++i)
    r.insert(r.end(), {0x00, uint8_t((Length - 16) >> 8), uint8_t(Length - 16), 'r'});
  return r;
}
Bytes Copies(int Count, int Distance, int Length) {
  Bytes r;
  // Distance must be from 1 to 4095 and Length from 3 to 18. Distance 1 with length 18 gives
  // 0x001F; distance 0 would turn the item into a run.
  const unsigned item = unsigned(Distance) << 4 | unsigned(Length - 3);
  for (int i = 0; i < Count; ++i)
    r.insert(r.end(), {uint8_t(item >> 8), uint8_t(item)});
  return r;
}
// A compressed block of ItemCount items whose first Literals are literals
// and the rest copy or run items.
Bytes Build(const Bytes &raw, int ItemCount, int Literals = 0) {
  // The literals have to come first in raw, because their place is given by a count alone.
  std::vector<bool> isLiteral(size_t(ItemCount), false);
  std::fill_n(isLiteral.begin(), std::min(Literals, ItemCount), true);
  return PackItems(raw, isLiteral);
}

// Nine runs of 4095 restore 36,855 bytes, where eight would fit with 32,760. A literal and 1830
// copies of 18 make 32,941. In the long block, seven runs of 4095 and one of 4111 reach 32,776,
// just 8 too many. The two copies that reach too far have distance 1 with nothing written, and
// distance 2 behind a single byte.
INSTANTIATE_TEST_SUITE_P(
    Codec, DamagedStreams,
    ::testing::Values(
        BadStream{"wrong magic", Cat({B("LZRX"), Le32(0), Le32(0)}), "LZRW1KH : Wrong format"},
        BadStream{"ends inside the magic", B("LZR"), "Stream read error"},
        BadStream{"ends inside a length", Cat({B("LZRW"), {1, 0}}), "Stream read error"},
        BadStream{"block shorter than its length", Cat({B("LZRW"), Le32(100), Repeat(0x80, 30)}),
                  "LZRW1KH : Problems with reading 30 bytes red!"},
        BadStream{"changed data byte", WithByte(GoodStream(), 11, 'j'), "LZRW1KH : CRC Error!"},
        BadStream{"changed CRC byte", WithByte(GoodStream(), 24, 0x01), "LZRW1KH : CRC Error!"},
        BadStream{"block length above 32769", Cat({B("LZRW"), Le32(32770), Repeat(0, 32770)}),
                  "LZRW1KH : Block length 32770 is out of range!"},
        BadStream{"copy before the block start", Stream1(Items(0x8000, {0x00, 0x10})),
                  "LZRW1KH : Copy reaches before the start of the block!"},
        BadStream{"copy from further back than written", Stream1(Items(0x4000, {'a', 0x00, 0x20})),
                  "LZRW1KH : Copy reaches before the start of the block!"},
        BadStream{"runs restoring more than 32768 bytes", Stream1(Build(Cat({Runs(9, 4095)}), 9)),
                  "LZRW1KH : Block restores more than 32768 bytes!"},
        BadStream{"copies restoring more than 32768 bytes",
                  Stream1(Build(Cat({{'z'}, Copies(1830, 1, 18)}), 1831, 1)),
                  "LZRW1KH : Block restores more than 32768 bytes!"},
        // Long enough blocks take the decoder's unchecked group path, which
        // must catch the same faults.
        BadStream{"copy before the block start inside a long block",
                  Stream1(Build(Cat({Repeat('a', 48), Copies(60, 4095, 18)}), 108, 48)),
                  "LZRW1KH : Copy reaches before the start of the block!"},
        BadStream{"run past 32768 bytes inside a long block",
                  Stream1(Build(Cat({Runs(7, 4095), Runs(1, 4111), Copies(40, 1, 18)}), 48)),
                  "LZRW1KH : Block restores more than 32768 bytes!"},
        BadStream{"run item cut off by the block end", Stream1(Items(0x8000, {0x00, 0x00, 0x05})),
                  "LZRW1KH : Block ends inside an item!"},
        BadStream{"copy item cut off by the block end", Stream1(Items(0x8000, {0x00})),
                  "LZRW1KH : Block ends inside an item!"},
        BadStream{"control word with no item after it",
                  Stream1(Items(0x0000, Cat({Repeat('a', 16), {0x00, 0x00}}))),
                  "LZRW1KH : Block ends inside an item!"},
        BadStream{"ends before its CRC", Cat({B("LZRW"), Le32(2), {0x80, 'a'}, Le32(0), {1, 2}}),
                  "LZRW1KH : Stream ends before its CRC!"},
        BadStream{"ends right after a length", Cat({B("LZRW"), Le32(5)}),
                  "LZRW1KH : Stream ends before its CRC!"}));

TEST(Codec, StoredBlockOfExactly32768BytesIsAccepted) {
  TLZRW1KH codec;
  codec.SkipCRC = false;
  const Bytes data = Repeat('x', 32768);
  // 32769 is the largest length a block may have: the flag byte and 32768 stored bytes.
  TMemoryStream in(Cat({B("LZRW"), Le32(32769), {0x80}, data, Le32(0), Le32(ReferenceCRC(data))})),
      out;
  codec.DecompressStream(&in, &out);
  EXPECT_EQ(out.Bytes(), data);
}

TEST(Codec, RunsRestoringExactly32768BytesAreAccepted) {
  // Eight runs of 4095 and a copy of 8: 32768 bytes.
  TLZRW1KH codec;
  EXPECT_EQ(Restore(codec, Build(Cat({Runs(8, 4095), Copies(1, 1, 8)}), 9)).size(), 32768u);
}

TEST(Codec, WrongMagicWritesNothing) {
  TLZRW1KH codec;
  // These bytes spell LZRX, and what follows is a sound stored block. The check of the magic alone
  // keeps its 'a' out of the destination.
  TMemoryStream in(Cat({{0x4C, 0x5A, 0x52, 0x58}, Le32(2), {0x80, 'a'}, Le32(0), Le32(0)})), out;
  EXPECT_THROW(codec.DecompressStream(&in, &out), ELzrw1KHCompressor);
  EXPECT_EQ(out.Size(), 0);
}

TEST(Codec, StoredZeroCrcAndSkipCrcAcceptAnyData) {
  // The changed literal is also the source of the copy behind it, so one byte turns all three
  // words into "jello".
  Bytes changed = WithByte(GoodStream(), 11, 'j');
  {
    TLZRW1KH codec;
    codec.SkipCRC = false;
    Bytes zeroCrc = changed;
    // A stored CRC of 0 counts as no CRC, even with SkipCRC off. That is how streams written with
    // SkipCRC stay readable for a checking reader.
    std::fill(zeroCrc.end() - 4, zeroCrc.end(), 0);
    TMemoryStream in(zeroCrc), out;
    codec.DecompressStream(&in, &out);
    EXPECT_EQ(out.Bytes(), B("jello jello jello!"));
  }
  {
    // Here the stored CRC is not 0 and no longer fits the data; SkipCRC, which is on after
    // construction, leaves it uncompared.
    TLZRW1KH codec; // SkipCRC
    TMemoryStream in(changed), out;
    codec.DecompressStream(&in, &out);
    EXPECT_EQ(out.Bytes(), B("jello jello jello!"));
  }
}

TEST(Codec, LengthOfMinusOneEndsTheBlocksLikeZero) {
  TLZRW1KH codec;
  codec.SkipCRC = false;
  const Bytes data = B("x");
  // 0xFFFFFFFF read as a signed length is -1. The CRC behind it is still read and compared, so it
  // has to be the right one for "x".
  TMemoryStream in(
      Cat({B("LZRW"), Le32(2), {0x80, 'x'}, Le32(0xFFFFFFFF), Le32(ReferenceCRC(data))})),
      out;
  codec.DecompressStream(&in, &out);
  EXPECT_EQ(out.Bytes(), data);
}

TEST(Codec, MissingStreamsAreRefused) {
  TLZRW1KH codec;
  TMemoryStream s;
  // Each of the four ways to leave out a stream must raise the same message, before anything is
  // read or written.
  for (int op = 0; op < 4; ++op) {
    try {
      if (op == 0) codec.CompressStream(nullptr, &s);
      if (op == 1) codec.CompressStream(&s, nullptr);
      if (op == 2) codec.DecompressStream(nullptr, &s);
      if (op == 3) codec.DecompressStream(&s, nullptr);
      FAIL() << "op " << op;
    } catch (const ELzrw1KHCompressor &e) {
      EXPECT_EQ(e.Message(), "LZRW1KH : Src or Dest Stream is Nil!");
    }
  }
}

// ---- progress ----

TEST(Codec, ProgressAfterEveryBlockRelativeToTheWholeSource) {
  TLZRW1KH codec;
  std::vector<int> seen;
  void *sender = nullptr;
  codec.OnProgress = [&](void *s, int32_t p) {
    sender = s;
    seen.push_back(p);
  };
  // 80000 bytes make blocks of 32768, 32768 and 14464, so three reports are due.
  const Bytes data = MixedBytes(80000, 9);
  const Bytes stream = Compress(codec, data);
  EXPECT_EQ(seen, (std::vector<int>{41, 82, 100})); // 40.96, 81.92, 100
  EXPECT_EQ(sender, &codec);

  // Restoring: the block bytes read over the whole source's size.
  seen.clear();
  // While restoring, the share is taken of the packed stream's size, framing included. The last
  // value therefore comes from TotalIn, which can fall short of the whole.
  TMemoryStream in(stream), out;
  codec.DecompressStream(&in, &out);
  ASSERT_EQ(seen.size(), 3u);
  // Length fields, magic and CRC are not counted.
  EXPECT_EQ(seen.back(), int(std::nearbyint(100.0 * codec.TotalIn / double(stream.size()))));
  EXPECT_GE(codec.ElapsedSeconds, 0.0);
}

TEST(Codec, ProgressRoundsHalvesToEven) {
  // 32768 of 65536 + 32768 * 2... : a source whose first block is exactly
  // 12.5 % reports 12, one of 37.5 % reports 38.
  TLZRW1KH codec;
  std::vector<int> seen;
  codec.OnProgress = [&](void *, int32_t p) { seen.push_back(p); };
  Compress(codec, MixedBytes(262144, 1)); // 8 blocks: 12.5, 25, 37.5, ...
  // Exact halves go to the even neighbour: 12.5 to 12, 37.5 to 38, 62.5 to 62 and 87.5 to 88.
  // Rounding halves up would give 13 and 63.
  EXPECT_EQ(seen, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100}));
}

} // namespace

// ---- streams that lend their memory (TFastMemoryStream) ----

namespace {

TFastMemoryStream &Fill(TFastMemoryStream &s, const Bytes &b) {
  // An empty vector may have a null data pointer, so nothing is written for it. The position is
  // left at the end, and a caller that wants to read has to set it back.
  if (!b.empty()) s.WriteBuffer(b.data(), int64_t(b.size()));
  return s;
}

Bytes Contents(TFastMemoryStream &s) {
  // Takes the bytes from memory, whatever the position is, and leaves the position alone.
  return Bytes(s.Memory(), s.Memory() + s.Size());
}

} // namespace

// The codec reads and writes straight in the memory of such streams: the
// bytes, positions, sizes, capacities and counters must be those of the
// plain way, also where the destination has too little room left for a
// whole block (the last block near a 64 KiB step) and with a prefix before
// the source's position and in the destination.
TEST(Codec, MemoryStreamsGiveTheSameStreamsAsPlainStreams) {
  // The sizes cover an empty source, a part of a block, exactly one block, a size 40 bytes below a
  // 64 KiB step, and sources of several blocks.
  for (const size_t n : {size_t(0), size_t(5000), size_t(32768), size_t(65536 - 40), size_t(100000),
                         size_t(200003)}) {
    SCOPED_TRACE(n);
    for (const bool text : {true, false}) {
      const Bytes data = text ? MixedBytes(n, uint32_t(n)) : RandomBytes(n, uint32_t(n));
      TLZRW1KH plain, direct;
      plain.SkipCRC = direct.SkipCRC = false;
      // The plain streams set the measure: TMemoryStream's bytes are what the lending streams must
      // reproduce.
      const Bytes expected = Compress(plain, data);

      TFastMemoryStream src, dst;
      Fill(src, Cat({B("prefix"), data}));
      // Compression starts at the position, so the six bytes of "prefix" must not appear in the
      // result.
      src.SetPosition(6);
      Fill(dst, B("head"));
      direct.CompressStream(&src, &dst);
      EXPECT_EQ(src.Position(), src.Size());
      EXPECT_EQ(Contents(dst), Cat({B("head"), expected}));
      EXPECT_EQ(direct.TotalIn, plain.TotalIn);
      EXPECT_EQ(direct.TotalOut, plain.TotalOut);
      TFastMemoryStream grown;
      Fill(grown, Cat({B("head"), expected}));
      // The codec asks for room before it knows how long a block gets. The capacity must still end
      // where ordinary writes of the same bytes leave it, with no spare step kept.
      EXPECT_EQ(dst.Capacity(), grown.Capacity());

      TFastMemoryStream packed, back;
      Fill(packed, Cat({B("xx"), expected, B("tail")}));
      // Skips the "xx", and the "tail" behind the CRC must stay unread, so the final position is 2
      // plus the stream's length.
      packed.SetPosition(2);
      Fill(back, B("b"));
      direct.DecompressStream(&packed, &back);
      EXPECT_EQ(packed.Position(), int64_t(2 + expected.size()));
      EXPECT_EQ(Contents(back), Cat({B("b"), data}));
      EXPECT_EQ(direct.TotalOut, int32_t(n));
      TFastMemoryStream restored;
      Fill(restored, Cat({B("b"), data}));
      // The same check for restoring, where the room asked for is that of restored blocks.
      EXPECT_EQ(back.Capacity(), restored.Capacity());
    }
  }
}

TEST(Codec, DamagedStreamInMemoryFailsAndKeepsTheDestination) {
  TLZRW1KH codec;
  codec.SkipCRC = false;
  const Bytes good = Compress(codec, RandomBytes(70000, 7)); // stored blocks
  TFastMemoryStream cut, back;
  // The 100 bytes take the CRC and ending length, 8 bytes, and 92 bytes of the last block, whose
  // length field then promises more than is there.
  Fill(cut, Bytes(good.begin(), good.end() - 100)); // the last block is cut short
  cut.SetPosition(0);
  Fill(back, B("keep"));
  EXPECT_THROW(codec.DecompressStream(&cut, &back), ELzrw1KHCompressor);
  EXPECT_EQ(Bytes(back.Memory(), back.Memory() + 4), B("keep"));
  // 70000 bytes are blocks of 32768, 32768 and 4464. The first two were restored before the fault
  // was met and stay, behind the four bytes of "keep".
  EXPECT_EQ(back.Size(), 4 + 65536); // the two whole blocks before it
}

// The blocks of a chunk stream, in order.
namespace {

std::vector<Bytes> BlocksOf(const Bytes &stream) {
  std::vector<Bytes> r;
  // Skips the magic, and then trusts the length fields, so it is meant for streams the codec has
  // just written.
  for (size_t at = 4;;) {
    const int32_t L = int32_t(GetLe32(stream, at));
    at += 4;
    if (L <= 0) break;
    r.emplace_back(stream.begin() + long(at), stream.begin() + long(at + size_t(L)));
    at += size_t(L);
  }
  return r;
}

} // namespace

// Streams compress several blocks at once, each its own way through the
// encoder (whole fast groups, the careful way near the ends, stored blocks
// leaving early, runs reaching past the fast positions). Every block must be
// the one the step-by-step algorithm gives, whether the source lends its
// memory or not.
TEST(Codec, StreamBlocksMatchTheStepByStepAlgorithm) {
  const size_t K = 32768;
  struct Shape {
    const char *What;
    Bytes Data;
  };
  // Block borders decide what each shape tests, so the sizes are given relative to K. In the third
  // runs shape, for example, 'q' starts 400 bytes before a border and goes on for 4100 bytes
  // behind it, where it has to become a new run in the next block.
  const std::vector<Shape> shapes = {
      {"text blocks", MixedBytes(5 * K + 777, 3)},
      {"noise between text: a stored block among compressed ones",
       Cat({MixedBytes(K, 4), RandomBytes(K, 5), MixedBytes(K, 6), MixedBytes(K / 3, 7)})},
      {"text turning to noise inside a block", Cat({MixedBytes(K / 2, 8), RandomBytes(3 * K, 9)})},
      {"runs reaching the end of the block from the fast positions",
       Cat({MixedBytes(K - 300, 10), Repeat('z', 300), MixedBytes(K - 5000, 11), Repeat(0, 5000),
            MixedBytes(K - 400, 12), Repeat('q', 4500)})},
      {"runs of every kind inside blocks",
       Cat({MixedBytes(1000, 13), Repeat('a', 15), MixedBytes(500, 14), Repeat('b', 16),
            MixedBytes(700, 15), Repeat('c', 4095), Repeat('d', 4096), MixedBytes(3 * K, 16),
            Repeat('e', 9000), MixedBytes(2 * K, 17)})},
      {"a repeated pattern at the longest distance",
       [] {
         // Random bytes hardly repeat within a unit, so the matches lie one unit back, at 4095,
         // the largest distance an item can hold. The first unit of each block has nothing to
         // refer to.
         Bytes r, unit = RandomBytes(4095, 18);
         while (r.size() < 4 * K)
           r.insert(r.end(), unit.begin(), unit.end());
         return r;
       }()},
      {"short last blocks", Cat({MixedBytes(3 * K, 19), B("x")})},
      {"a fifth block alone after four taken together", MixedBytes(4 * K + 1000, 24)},
      {"one block alone", MixedBytes(K - 7, 25)},
      {"a last block just too short for the fast way",
       Cat({MixedBytes(K, 20), MixedBytes(399, 21)})},
      {"a last block just long enough for it", Cat({MixedBytes(K, 22), MixedBytes(401, 23)})},
      {"pictures: noise with a few short repeats and runs, turning to text and back",
       [] {
         // Every 40 bytes a repeat of 3..18 bytes from up to 4,095 back (a
         // group of such literals keeps its copies), and a run now and then.
         Bytes r = RandomBytes(2000, 26);
         // Runs up to two and a quarter blocks; the noise and the run added after the loop fill
         // the third block and enter the fourth.
         for (int i = 0; r.size() < 9 * K / 4; ++i) {
           const Bytes noise = RandomBytes(37, uint32_t(100 + i));
           r.insert(r.end(), noise.begin(), noise.end());
           // (never before the data's start: the first repeats reach back less far)
           const size_t back = std::min(r.size(), 40 + size_t(i * 97 % 4000));
           // The repeat starts at least 40 bytes back and is at most 18 long, so it never reads
           // bytes it has just added.
           const size_t from = r.size() - back, len = 3 + size_t(i % 16);
           for (size_t k = 0; k < len; ++k)
             r.push_back(r[from + k]);
           // Each 150th round adds a run of 16 to 55 bytes, from the shortest length that becomes
           // a run item.
           if (i % 150 == 149) r.insert(r.end(), size_t(16 + i % 40), uint8_t(i));
           if (i == 900) {
             const Bytes text = MixedBytes(5000, 27);
             r.insert(r.end(), text.begin(), text.end());
           }
         }
         // Noise, then a run from the last fast position on past the block's
         // end.
         const Bytes tail = Cat({RandomBytes(3 * K - r.size() - 340, 28), Repeat('r', 4000)});
         // The noise ends 340 bytes before the end of the third block, so the run of 4000 covers
         // those and 3660 bytes of the fourth.
         r.insert(r.end(), tail.begin(), tail.end());
         return r;
       }()},
  };
  for (const auto &shape : shapes) {
    SCOPED_TRACE(shape.What);
    std::vector<Bytes> expected;
    // The reference works on one block at a time. Cutting the data at multiples of K gives what
    // the stream must contain, provided no block refers to the one before it.
    for (size_t at = 0; at < shape.Data.size(); at += K)
      expected.push_back(
          ReferenceBlock(Bytes(shape.Data.begin() + long(at),
                               shape.Data.begin() + long(std::min(at + K, shape.Data.size())))));
    TLZRW1KH codec;
    const Bytes plain = Compress(codec, shape.Data);
    EXPECT_EQ(BlocksOf(plain), expected);
    TFastMemoryStream src, dst;
    Fill(src, shape.Data);
    src.SetPosition(0);
    codec.CompressStream(&src, &dst);
    // Compared with the plain result as a whole, so the length fields and the CRC field are
    // covered as well as the blocks.
    EXPECT_EQ(Contents(dst), plain);
    TMemoryStream packed(plain), back;
    codec.DecompressStream(&packed, &back);
    EXPECT_EQ(back.Bytes(), shape.Data);
  }
}

namespace {

// A read-only stream that lends its bytes: the codec works on them where
// they are.
class TLendingStream : public TStream, public TDirectStream {
public:
  // Data is not copied and has to outlive the stream.
  TLendingStream(const uint8_t *Data, int64_t Size) : FData(Data), FSize(Size) {}
  int64_t Read(void *Buffer, int64_t Count) override {
    // Cut to what is left, and to 0 when the position stands behind the end, so memcpy never gets
    // a negative size.
    const int64_t n = std::max<int64_t>(0, std::min(Count, FSize - FPos));
    std::memcpy(Buffer, FData + FPos, size_t(n));
    FPos += n;
    return n;
  }
  // Reports 0 bytes written, since the stream is read-only.
  int64_t Write(const void *, int64_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    // The position is not clamped: a seek may leave it behind the end, and Read and ReadView have
    // to allow for that.
    FPos = (Origin == TSeekOrigin::soBeginning ? 0
            : Origin == TSeekOrigin::soCurrent ? FPos
                                               : FSize) +
           Offset;
    return FPos;
  }
  void SetSize(int64_t) override {}
  int64_t Size() override { return FSize; }
  const uint8_t *ReadView(int64_t &Count) override {
    // Count is an output: the number of bytes that may be read at the returned address.
    Count = std::max<int64_t>(0, FSize - FPos);
    // The address is held at the end when the position lies behind it, so it never points past the
    // data.
    return FData + std::min(FPos, FSize);
  }
  // A null view means there is no memory to write to directly.
  uint8_t *WriteView(int64_t) override { return nullptr; }
  // The codec has used Count bytes of the view itself, so the position has to follow here.
  void Advance(int64_t Count, bool) override { FPos += Count; }

private:
  const uint8_t *FData;
  int64_t FSize, FPos = 0;
};

} // namespace

// The encoder reads nothing past the source's last byte. The source ends just
// before memory that cannot be read, and its short last block is compressed
// beside two others, in lanes that earlier took full blocks with runs near
// their ends (the run positions of a lane share a table of their own).
TEST(Codec, StreamReadsNothingPastTheSource) {
  const size_t K = 32768, page = size_t(sysconf(_SC_PAGESIZE));
  Bytes data;
  // Each round adds exactly one block: 31768 + 20 + 20 + 960 = 32768. Its two runs end 960 bytes
  // before the block does.
  for (int b = 0; b < 4; ++b)
    data = Cat({data, MixedBytes(K - 1000, uint32_t(40 + b)), Repeat('z', 20), Repeat('y', 20),
                MixedBytes(960, uint32_t(50 + b))});
  // Two more full blocks and a last one of 600 + 30 + 30 + 340 = 1000 bytes, much shorter than the
  // place where the earlier blocks had their runs. The data has 197,608 bytes in all.
  data = Cat({data, MixedBytes(2 * K, 60), MixedBytes(600, 61), Repeat('z', 30), Repeat('y', 30),
              MixedBytes(340, 62)});
  // The data, then 64 KiB that cannot be read.
  const size_t room = (data.size() + page - 1) / page * page, guard = 65536;
  // The room is rounded up to whole pages because protection works on pages. With pages of 4096
  // bytes, 197,608 bytes take 49 pages, or 200,704 bytes.
  void *const map =
      mmap(nullptr, room + guard, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  // A page border, as mprotect needs. The guard starts here, and a read of even one byte past the
  // source would end the test with a fault.
  uint8_t *const end = static_cast<uint8_t *>(map) + room;
  ASSERT_EQ(mprotect(end, guard, PROT_NONE), 0);
  // The data is pushed against the guard; the space left by rounding lies in front of it.
  std::memcpy(end - data.size(), data.data(), data.size());
  TLendingStream src(end - data.size(), int64_t(data.size()));
  TMemoryStream packed;
  TLZRW1KH codec;
  codec.CompressStream(&src, &packed);
  // Not crashing is half of the test. The bytes must also match those of an ordinary stream, so
  // that the encoder does not avoid the border by packing the last block differently.
  EXPECT_EQ(packed.Bytes(), Compress(codec, data));
  munmap(map, room + guard);
}
