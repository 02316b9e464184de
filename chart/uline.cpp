/*
 * Paints a point series in two passes: first the connected segments, then the markers, which thus
 * lie on top of the line. Each pass computes the pixel positions from the current transform and
 * puts back the pen colour it found.
 */
#include "chart/uline.h"

TLine::TLine(QObject *Owner) : TLineBase(Owner), FPoints(std::make_unique<TPoints>()) {}

TLine::~TLine() = default;

void TLine::Draw() {
  // Returning before the base call leaves Changed as it was while drawing is locked.
  if (FDrawLocked) return;
  TDrawer::Draw();
  if (!FVisible || !FOutput) return;
  TPoints &pts = *FPoints;
  const int32_t count = pts.Count();
  if (count == 0) return;
  const int32_t W = FTransform.Width, H = FTransform.Height;

  TPoint prev = WorldToPixel(pts.GetX(0), pts.GetY(0));
  FOutput->MoveTo(prev.X, prev.Y);

  const TColor savedPen = FOutput->GetPenColor();
  FOutput->SetPenColor(FBWColors ? clBlack : FLineColor);
  for (int32_t i = 1; i < count; ++i) {
    const TPoint cur = WorldToPixel(pts.GetX(i), pts.GetY(i));
    if (pts.Flags().GetItem(i) == 0) {
      FOutput->MoveTo(cur.X, cur.Y);
    } else {
      // The clip only decides whether the segment shows at all; a visible
      // segment is drawn whole so that its pixels do not depend on the cut.
      TPoint a = prev, b = cur;
      // A hidden segment still moves the pen, so the next visible one starts from the right point.
      if (ClipLine(a.X, a.Y, b.X, b.Y, 0, 0, W, H))
        FOutput->LineTo(cur.X, cur.Y);
      else
        FOutput->MoveTo(cur.X, cur.Y);
    }
    prev = cur;
  }
  FOutput->SetPenColor(savedPen);

  if (FMarkerStyle == 0) return;
  const TColor savedMarkerPen = FOutput->GetPenColor();
  FOutput->SetPenColor(FBWColors ? clBlack : FMarkerColor);
  FOutput->MoveTo(prev.X, prev.Y);
  // Flags are not consulted here: a point that lifted the pen gets its marker too.
  for (int32_t i = 1; i < count; ++i) {
    const TPoint p = WorldToPixel(pts.GetX(i), pts.GetY(i));
    DrawMarkerAt(p.X, p.Y, FMarkerStyle, FMarkerSize);
  }
  FOutput->SetPenColor(savedMarkerPen);
}
