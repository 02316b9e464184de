/*
 * Fits a stored window place onto one of the given areas. KeepOnScreen settles the size first,
 * lets NearestArea choose by the frame of that size, limits the size to the chosen area and moves
 * the frame last, because the shift depends on the final size.
 */
#include "app/uplacement.h"

#include <algorithm>
#include <cstdint>

namespace {

int64_t OverlapArea(const QRect &A, const QRect &B) {
  const QRect Both = A.intersected(B);
  return Both.isEmpty() ? 0 : int64_t(Both.width()) * Both.height();
}

// The squared distance between two rectangles (0 when they touch or overlap).
int64_t Distance2(const QRect &A, const QRect &B) {
  // For non-empty rectangles at most one difference is positive, depending on the side B lies on;
  // 0 wins when the columns overlap.
  const int64_t dx =
      std::max<int64_t>({0, int64_t(B.left()) - A.right(), int64_t(A.left()) - B.right()});
  const int64_t dy =
      std::max<int64_t>({0, int64_t(B.top()) - A.bottom(), int64_t(A.top()) - B.bottom()});
  return dx * dx + dy * dy;
}

// Start moved, as little as needed, so that [Start, Start + Length) lies in
// [Low, High); to Low when it is longer.
int IntoRange(int Start, int Length, int Low, int High) {
  // With Low 0, High 1920 and Length 800, a Start of 1500 becomes 1120. With Length 2000 it
  // becomes -80, and the max brings it back to 0.
  if (int64_t(Start) + Length > High) Start = High - Length;
  return std::max(Start, Low);
}

} // namespace

qsizetype NearestArea(const QRect &Frame, const QList<QRect> &Areas) {
  qsizetype Best = 0;
  int64_t BestOverlap = -1, BestDistance = 0;
  for (qsizetype i = 0; i < Areas.size(); ++i) {
    const int64_t Overlap = OverlapArea(Frame, Areas[i]);
    const int64_t Distance = Overlap > 0 ? 0 : Distance2(Frame, Areas[i]);
    // The initial -1 makes the first area win whatever its overlap. Strict comparisons then keep
    // the earlier area on ties.
    const bool Better = BestOverlap < 0 || Overlap > BestOverlap ||
                        (Overlap == 0 && BestOverlap == 0 && Distance < BestDistance);
    if (Better) {
      Best = i;
      BestOverlap = Overlap;
      BestDistance = Distance;
    }
  }
  return Best;
}

TWindowPlace KeepOnScreen(const TWindowPlace &Place, const QMargins &Frame, const QSize &Minimum,
                          const QList<QRect> &Areas) {
  if (Areas.isEmpty()) return Place;
  const int ExtraW = Frame.left() + Frame.right();
  const int ExtraH = Frame.top() + Frame.bottom();
  QSize Size = Place.Size.expandedTo(Minimum);
  const QRect FrameRect(Place.FramePos, QSize(Size.width() + ExtraW, Size.height() + ExtraH));
  const QRect Area = Areas[NearestArea(FrameRect, Areas)];
  // The minimum is applied last so that it wins over an area too small for it.
  Size = Size.boundedTo(QSize(Area.width() - ExtraW, Area.height() - ExtraH)).expandedTo(Minimum);
  const int X =
      IntoRange(Place.FramePos.x(), Size.width() + ExtraW, Area.left(), Area.left() + Area.width());
  const int Y =
      IntoRange(Place.FramePos.y(), Size.height() + ExtraH, Area.top(), Area.top() + Area.height());
  return {QPoint(X, Y), Size};
}
