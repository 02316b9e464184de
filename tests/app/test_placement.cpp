// KeepOnScreen: a stored window place brought onto the nearest of several
// screens, with and without the window manager's frame.
#include "app/uplacement.h"

#include <gtest/gtest.h>

// How GoogleTest shows a place.
void PrintTo(const TWindowPlace &P, std::ostream *Out) {
  *Out << P.FramePos.x() << "," << P.FramePos.y() << " " << P.Size.width() << "x"
       << P.Size.height();
}

namespace {

// Each row gives a stored place, the frame's margins and the screens' areas. The position is that
// of the frame's corner, while the size leaves the frame out, so the frame's margins take room
// from the area.
TEST(KeepOnScreen, MovesAsLittleAsNeededAndKeepsTheSizeWhereItFits) {
  const QRect Left(0, 0, 1920, 1080), Right(1920, 0, 1280, 1024);
  const QRect LeftOfPrimary(-1280, 0, 1280, 1024);
  const QRect BelowAPanel(0, 30, 1920, 1050); // a panel along the top edge
  // Left, top, right, bottom: this frame adds 2 to the width and 25 to the height.
  const QMargins NoFrame, Openbox(1, 20, 1, 5);
  const QSize Minimum(618, 297);
  struct Case {
    const char *Name;
    TWindowPlace Stored;
    QMargins Frame;
    QList<QRect> Areas;
    TWindowPlace Expected;
  };
  // With the frame, 640x480 takes 642x505, so on 1280x1024 the corner goes no further than
  // 638,519, and the largest size that fits is 1278x999. The minimum wins over the screen: on
  // 600x250 the window stays 618x297 at the corner and hangs over. With no screens the place comes
  // back unchanged.
  const Case Cases[] = {
      {"fits", {{40, 30}, {640, 480}}, NoFrame, {Left}, {{40, 30}, {640, 480}}},
      {"on the second screen",
       {{2000, 100}, {640, 480}},
       NoFrame,
       {Left, Right},
       {{2000, 100}, {640, 480}}},
      {"the second screen is gone",
       {{2000, 100}, {640, 480}},
       NoFrame,
       {Left},
       {{1280, 100}, {640, 480}}},
      {"far beyond both: the nearer one",
       {{5000, 5000}, {640, 480}},
       NoFrame,
       {Left, Right},
       {{2560, 544}, {640, 480}}},
      {"a screen left of the primary one",
       {{-1000, 50}, {640, 480}},
       NoFrame,
       {Left, LeftOfPrimary},
       {{-1000, 50}, {640, 480}}},
      {"across both, mostly on the first",
       {{1500, 10}, {640, 480}},
       NoFrame,
       {Left, Right},
       {{1280, 10}, {640, 480}}},
      {"across both, mostly on the second",
       {{1700, 10}, {640, 480}},
       NoFrame,
       {Left, Right},
       {{1920, 10}, {640, 480}}},
      {"under a panel", {{100, 0}, {640, 480}}, NoFrame, {BelowAPanel}, {{100, 30}, {640, 480}}},
      {"the frame counts",
       {{1000, 900}, {640, 480}},
       Openbox,
       {QRect(0, 0, 1280, 1024)},
       {{638, 519}, {640, 480}}},
      {"larger than the screen",
       {{50, 50}, {4000, 3000}},
       Openbox,
       {QRect(0, 0, 1280, 1024)},
       {{0, 0}, {1278, 999}}},
      {"below the minimum", {{10, 20}, {0, 128}}, NoFrame, {Left}, {{10, 20}, Minimum}},
      {"a screen smaller than the minimum",
       {{300, 300}, {640, 480}},
       NoFrame,
       {QRect(0, 0, 600, 250)},
       {{0, 0}, Minimum}},
      {"no screens at all", {{-5000, 7000}, {640, 480}}, NoFrame, {}, {{-5000, 7000}, {640, 480}}},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(KeepOnScreen(C.Stored, C.Frame, Minimum, C.Areas), C.Expected) << C.Name;
}

// The result is an index into the list, and distance matters only when no area overlaps the
// rectangle.
TEST(NearestArea, MostOverlapThenLeastDistanceThenTheFirst) {
  const QList<QRect> Areas = {QRect(0, 0, 100, 100), QRect(100, 0, 100, 100)};
  EXPECT_EQ(NearestArea(QRect(90, 10, 30, 30), Areas), 1);   // 20 of 30 columns on the second
  EXPECT_EQ(NearestArea(QRect(-50, 500, 10, 10), Areas), 0); // below the first
  EXPECT_EQ(NearestArea(QRect(300, 10, 10, 10), Areas), 1);  // right of the second
  // Columns 95 to 99 lie on the first and 100 to 104 on the second, an equal overlap.
  EXPECT_EQ(NearestArea(QRect(95, 10, 10, 10), Areas), 0);   // half on each: the first
  // An empty list also gives 0, which is no valid index there, so a caller must check for it
  // before using the result.
  EXPECT_EQ(NearestArea(QRect(0, 0, 10, 10), {}), 0);
}

} // namespace
