/*
 * Checks a growable array of fixed-size raw elements, its typed integer form, and a point list
 * built on three parallel arrays. Elements go in and out by address, and the element size set at
 * construction, by loading or by Assign decides how many bytes move. Capacity is derived from the
 * count, and the saved byte image serves both to pin the stream format and to compare whole
 * arrays. The point list relies on its three arrays having equal counts, so points have to be
 * added through its own Add.
 */
#include "chart/uarrays.h"
#include "chart/upoints.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Saved(TDArray &a) {
  TMemoryStream s;
  a.SaveToStream(s);
  return s.Bytes();
}

// Capacity is (count / 64 + 1) * 64, so it stays above the count: 63 gives 64, but 64 already
// gives 128. The steps end at 0 so that the 64 appends below start from an empty array.
TEST(DArray, CapacityFollowsTheCountInStepsOf64BothWays) {
  TDArray a(8);
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 64);
  const std::pair<int32_t, int32_t> steps[] = {
      {63, 64}, {64, 128}, {127, 128}, {128, 192}, {0, 64}};
  for (auto [count, cap] : steps) {
    a.SetCount(count);
    EXPECT_EQ(a.Capacity(), cap) << count;
  }
  for (int i = 0; i < 64; ++i) {
    double v = i;
    a.Append(&v);
  }
  EXPECT_EQ(a.Count(), 64);
  EXPECT_EQ(a.Capacity(), 128);
  a.Clear();
  EXPECT_EQ(a.Capacity(), 64);
}

// Appending 200 elements crosses the capacity steps at 64, 128 and 192, and SetCount(70) then
// shrinks to 128. The first 70 values must survive both directions.
TEST(DArray, GrowingKeepsTheElements) {
  TDArray a(4);
  for (int32_t i = 0; i < 200; ++i)
    a.Append(&i);
  a.SetCount(70);
  for (int32_t i = 0; i < 70; ++i) {
    int32_t v = -1;
    a.GetItem(i, &v);
    ASSERT_EQ(v, i);
  }
}

TEST(DArray, CheckedAccessOutsideTheCountRaisesAndTouchesNothing) {
  TDArray a(4);
  int32_t one = 1;
  a.Append(&one);
  // Index 1 equals the count and lies within the capacity of 64, so the check has to use the
  // count. The 77 below reveals any write made before the exception.
  for (int32_t index : {-1, 1, 64}) {
    int32_t dest = 77;
    try {
      a.GetItem(index, &dest);
      FAIL() << "no exception for " << index;
    } catch (const EOutofRange &e) {
      EXPECT_EQ(e.Message(), "Out of range!");
    }
    EXPECT_EQ(dest, 77);
    int32_t v = 5;
    EXPECT_THROW(a.SetItem(index, &v), EOutofRange);
  }
  int32_t v = 0;
  a.GetItem(0, &v);
  EXPECT_EQ(v, 1);
}

// Deletes the first, middle and last element; for the last one there is no tail to move.
TEST(DArray, DeleteMovesTheTailDown) {
  struct {
    int32_t index;
    std::vector<int32_t> left;
  } cases[] = {{0, {20, 30}}, {1, {10, 30}}, {2, {10, 20}}};
  for (const auto &c : cases) {
    TDArray a(4);
    for (int32_t v : {10, 20, 30})
      a.Append(&v);
    a.Delete(c.index);
    ASSERT_EQ(a.Count(), 2);
    for (int32_t i = 0; i < 2; ++i)
      EXPECT_EQ(*static_cast<int32_t *>(a.ItemPtr(i)), c.left[i]);
  }
}

TEST(DArray, StreamFormatIsByteExact) {
  // An empty array still writes its 8-byte header: the count, then the element size, both 32-bit
  // little-endian. Capacity is not stored.
  TDArray doubles(8);
  EXPECT_EQ(Saved(doubles), (std::vector<uint8_t>{0, 0, 0, 0, 8, 0, 0, 0}));

  TDArray ints(4);
  for (int32_t v : {1, -1})
    ints.Append(&v);
  const std::vector<uint8_t> bytes{2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Saved(ints), bytes);

  // Created for 8-byte elements on purpose: loading must replace the element size with the 4 found
  // in the header.
  TDArray loaded(8);
  TMemoryStream in(bytes);
  loaded.LoadFromStream(in);
  EXPECT_EQ(loaded.ElementSize(), 4);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(*static_cast<int32_t *>(loaded.ItemPtr(0)), 1);
  EXPECT_EQ(*static_cast<int32_t *>(loaded.ItemPtr(1)), -1);
  EXPECT_EQ(Saved(loaded), bytes);
}

// The streams end after the header, so getting EArrayFormat instead of a read error shows that the
// header is judged before elements are read. The last one asks for 2147483647 * 8 bytes, a product
// that does not fit in 32 bits.
TEST(DArray, LoadOfABadHeaderRaisesAndLeavesTheArrayAsItWas) {
  const std::vector<std::vector<uint8_t>> headers = {
      {0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0}, // count -1
      {1, 0, 0, 0, 0, 0, 0, 0},             // element size 0
      {1, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF}, // element size -8
      {0xFF, 0xFF, 0xFF, 0x7F, 8, 0, 0, 0}, // far too large
  };
  for (const auto &h : headers) {
    TDArray a(8);
    double v = 2.5;
    a.Append(&v);
    TMemoryStream in(h);
    EXPECT_THROW(a.LoadFromStream(in), EArrayFormat);
    ASSERT_EQ(a.Count(), 1);
    EXPECT_EQ(a.ElementSize(), 8);
    EXPECT_EQ(*static_cast<double *>(a.ItemPtr(0)), 2.5);
  }
}

TEST(DArray, LoadOfATruncatedStreamRaisesTheStreamReadError) {
  TDArray a(4);
  // The header promises 3 elements of 4 bytes, but 4 of those 12 bytes follow. The second stream
  // ends inside the header itself.
  TMemoryStream in(std::vector<uint8_t>{3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0});
  EXPECT_THROW(a.LoadFromStream(in), EReadError);
  TMemoryStream shortHeader(std::vector<uint8_t>{3, 0});
  EXPECT_THROW(a.LoadFromStream(shortHeader), EReadError);
}

TEST(DArray, AssignTakesSizeCountAndContents) {
  // These counts lie on both sides of the capacity steps: 64, 64, 128 and 192 are expected.
  for (int32_t count : {0, 5, 64, 130}) {
    TDArray src(2);
    for (int32_t i = 0; i < count; ++i) {
      int16_t v = static_cast<int16_t>(i * 3);
      src.Append(&v);
    }
    TDArray dst(8);
    dst.Assign(&src);
    EXPECT_EQ(dst.ElementSize(), 2);
    EXPECT_EQ(dst.Count(), count);
    EXPECT_EQ(dst.Capacity(), (count / 64 + 1) * 64);
    EXPECT_EQ(Saved(dst), Saved(src));
  }
  TDArray keep(4);
  int32_t v = 9;
  keep.Append(&v);
  // Assigning from null is a no-op, not a clear.
  keep.Assign(nullptr);
  EXPECT_EQ(keep.Count(), 1);
}

TEST(IntegerArray, TypedAccessAndRange) {
  TIntegerArray a;
  a.Add(7);
  a.Add(-3);
  EXPECT_EQ(a.Count(), 2);
  EXPECT_EQ(a.GetItem(1), -3);
  EXPECT_THROW(a.GetItem(2), EOutofRange);
  a.SetCount(1);
  EXPECT_EQ(a.Count(), 1);
}

TEST(Points, AddGetAndRange) {
  TPoints p;
  // The flag comes first, then x and y.
  p.Add(1, 0.0, 5.0);
  EXPECT_EQ(p.Count(), 1);
  const TPointRec r = p.GetPoint(0);
  EXPECT_EQ(r.X, 0.0);
  EXPECT_EQ(r.Y, 5.0);
  EXPECT_EQ(r.Flag, 1);
  try {
    p.GetPoint(1);
    FAIL();
  } catch (const EOutofRange &e) {
    EXPECT_EQ(e.Message(), "Out of range!");
  }
  EXPECT_THROW(p.GetPoint(-1), EOutofRange);
}

TEST(Points, ClearShrinksAllThreeArrays) {
  TPoints p;
  for (int i = 0; i < 100; ++i)
    p.Add(i % 2, i, -i);
  EXPECT_EQ(p.GetX(99), 99.0);
  EXPECT_EQ(p.GetY(99), -99.0);
  p.Clear();
  EXPECT_EQ(p.Count(), 0);
  EXPECT_EQ(p.XArray().Capacity(), 64);
  EXPECT_EQ(p.YArray().Capacity(), 64);
  EXPECT_EQ(p.Flags().Array().Capacity(), 64);
}

// Appending to the x array directly leaves counts of 2, 1 and 1. Count compares the arrays instead
// of trusting one of them, so the mismatch surfaces as an exception.
TEST(Points, UnequalCountsAreAnImpossibleCondition) {
  TPoints p;
  p.Add(1, 1, 1);
  double extra = 2;
  p.XArray().Append(&extra);
  try {
    p.Count();
    FAIL();
  } catch (const EImpossibleCondition &e) {
    EXPECT_EQ(e.Message(), "Ack!");
  }
}

} // namespace
