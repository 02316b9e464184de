// The zoom history: copies in, copies out, oldest first, never more than 63.
#include "chart/ulastscale.h"

#include <gtest/gtest.h>

namespace {

TWorldWindow Win(double i) {
  return {i, i + 0.25, i + 1, i + 2};
}

void ExpectWindow(const TWorldWindow &w, double i) {
  EXPECT_DOUBLE_EQ(w.X0, i);
  EXPECT_DOUBLE_EQ(w.Y0, i + 0.25);
  EXPECT_DOUBLE_EQ(w.X1, i + 1);
  EXPECT_DOUBLE_EQ(w.Y1, i + 2);
}

TEST(LastScales, NewHistoryIsEmptyAndGetRaisesOutOfRange) {
  TLastScales h;
  EXPECT_EQ(h.Count(), 0);
  try {
    h.Get(0);
    FAIL() << "Get(0) on an empty history must raise";
  } catch (const EOutofRange &e) {
    EXPECT_STREQ(e.what(), "Out of range!");
  }
}

TEST(LastScales, KeepsWindowsOldestFirstAndRejectsIndicesOutside) {
  TLastScales h;
  for (int i = 0; i < 3; ++i)
    h.Add(Win(i));
  ASSERT_EQ(h.Count(), 3);
  for (int i = 0; i < 3; ++i)
    ExpectWindow(h.Get(i), i);
  EXPECT_THROW(h.Get(3), EOutofRange);
  EXPECT_THROW(h.Get(-1), EOutofRange);
}

// Adding beyond the limit drops the oldest windows one by one.
TEST(LastScales, NeverHoldsMoreThan63Windows) {
  struct Case {
    int added;
    int count;
    int first; // index of the window (in adding order) now at position 0
  };
  const Case cases[] = {{62, 62, 0}, {63, 63, 0}, {64, 63, 1}, {70, 63, 7}, {200, 63, 137}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.added);
    TLastScales h;
    for (int i = 0; i < c.added; ++i)
      h.Add(Win(i));
    ASSERT_EQ(h.Count(), c.count);
    ExpectWindow(h.Get(0), c.first);
    ExpectWindow(h.Get(c.count - 1), c.added - 1);
  }
}

TEST(LastScales, SetCountKeepsTheFirstWindows) {
  TLastScales h;
  for (int i = 0; i < 5; ++i)
    h.Add(Win(i));
  h.SetCount(2);
  ASSERT_EQ(h.Count(), 2);
  ExpectWindow(h.Get(1), 1);
  EXPECT_THROW(h.Get(2), EOutofRange);
  h.Add(Win(9));
  ExpectWindow(h.Get(2), 9);
  h.SetCount(-1); // never a negative count
  EXPECT_EQ(h.Count(), 0);
}

} // namespace
