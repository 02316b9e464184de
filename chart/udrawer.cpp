#include "chart/udrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// Mouse state

TShiftState ShiftStateFromQt(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers,
                             bool DoubleClick) {
  TShiftState s;
  if (Modifiers & Qt::ShiftModifier) s.Include(ssShift);
  if (Modifiers & Qt::AltModifier) s.Include(ssAlt);
  if (Modifiers & Qt::ControlModifier) s.Include(ssCtrl);
  if (Buttons & Qt::LeftButton) s.Include(ssLeft);
  if (Buttons & Qt::RightButton) s.Include(ssRight);
  if (Buttons & Qt::MiddleButton) s.Include(ssMiddle);
  if (DoubleClick) s.Include(ssDouble);
  return s;
}

std::optional<TMouseButton> MouseButtonFromQt(Qt::MouseButton Button) {
  switch (Button) {
  case Qt::LeftButton:
    return mbLeft;
  case Qt::RightButton:
    return mbRight;
  case Qt::MiddleButton:
    return mbMiddle;
  default:
    return std::nullopt;
  }
}

// ---------------------------------------------------------------------------
// Arithmetic

bool operator==(const TViewTransform &a, const TViewTransform &b) {
  return std::memcmp(&a, &b, sizeof(TViewTransform)) == 0;
}

int32_t RoundToPixel(double V) {
  if (std::isnan(V)) return INT32_MIN;
  // nearbyint follows the default rounding mode: nearest, halves to even.
  const double r = std::nearbyint(V);
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

namespace {

// The magnitudes of a multiply-divide, with the sign of the result.
struct TMagnitudes {
  bool negative;
  uint64_t a, b, c;
};
TMagnitudes Magnitudes(int64_t A, int64_t B, int64_t C) {
  auto mag = [](int64_t v) { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); };
  return {((A ^ B ^ C) < 0), mag(A), mag(B), mag(C)};
}

// P div C rounded, halves away from zero.
uint64_t RoundedQuotient(uint64_t p, uint64_t c) {
  uint64_t q = p / c;
  const uint64_t r = p % c;
  if (r >= c - r) ++q;
  return q;
}

// The clipping's multiply-divide on differences of two 32-bit values (at most
// 2^32 in magnitude), so far-away points cannot overflow. For operands that
// fit in 32 bits with a quotient that does, it gives MulDivRound's result;
// the clipping never divides by zero, but it would give -1 like MulDivRound.
int64_t MulDivRound64(int64_t A, int64_t B, int64_t C) {
  const TMagnitudes m = Magnitudes(A, B, C);
  if (m.c == 0) return -1;
  const uint64_t q = RoundedQuotient(m.a * m.b, m.c); // the product stays below 2^64
  if (q > uint64_t(INT64_MAX)) return -1;
  return m.negative ? -int64_t(q) : int64_t(q);
}

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

int32_t MulDivRound(int32_t A, int32_t B, int32_t C) {
  const TMagnitudes m = Magnitudes(A, B, C);
  const uint64_t p = m.a * m.b;
  // A quotient of 2^31 or more cannot be returned; this also catches C = 0.
  if (2 * (p >> 32) >= m.c) return -1;
  const uint64_t q = RoundedQuotient(p, m.c);
  if (m.negative) return static_cast<int32_t>(-static_cast<int64_t>(q));
  // Rounding up to 2^31 does not fit either.
  if (q > uint64_t(INT32_MAX)) return -1;
  return static_cast<int32_t>(q);
}

bool ClipLine(int32_t &X1, int32_t &Y1, int32_t &X2, int32_t &Y2, int32_t XMin, int32_t YMin,
              int32_t XMax, int32_t YMax) {
  // Outcode bits: 1 left of XMin, 2 right of XMax, 4 above YMin, 8 below YMax.
  auto xcode = [&](int64_t x) { return (x < XMin ? 1 : 0) + (x > XMax ? 2 : 0); };
  auto ycode = [&](int64_t y) { return (y < YMin ? 4 : 0) + (y > YMax ? 8 : 0); };
  // Worked in 64 bits: the cuts may move a point by more than 32 bits can hold
  // in between, and the results are written back saturated.
  int64_t x1 = X1, y1 = Y1, x2 = X2, y2 = Y2;
  auto store = [&] {
    X1 = Saturate(x1);
    Y1 = Saturate(y1);
    X2 = Saturate(x2);
    Y2 = Saturate(y2);
  };
  int c1 = xcode(x1) + ycode(y1);
  int c2 = xcode(x2) + ycode(y2);
  if (c1 & c2) return false;
  if (c1 == 0 && c2 == 0) return true;

  // Cut against the horizontal edges.
  if (c1 & (4 | 8)) {
    const int64_t e = (c1 & 8) ? YMax : YMin;
    x1 = x1 + MulDivRound64(e - y1, x2 - x1, y2 - y1);
    y1 = e;
    c1 = xcode(x1);
  }
  if (c2 & (4 | 8)) {
    const int64_t e = (c2 & 8) ? YMax : YMin;
    x2 = x2 + MulDivRound64(e - y2, x2 - x1, y2 - y1);
    y2 = e;
    c2 = xcode(x2);
  }
  if (c1 & c2) {
    store();
    return false;
  }
  if (c1 == 0 && c2 == 0) {
    store();
    return true;
  }

  // Cut against the vertical edges.
  if (c1 != 0) {
    const int64_t e = (c1 == 1) ? XMin : XMax;
    y1 = y1 + MulDivRound64(e - x1, y2 - y1, x2 - x1);
    x1 = e;
  }
  if (c2 != 0) {
    const int64_t e = (c2 == 1) ? XMin : XMax;
    y2 = y2 + MulDivRound64(e - x2, y2 - y1, x2 - x1);
    x2 = e;
  }
  store();
  return true;
}

// ---------------------------------------------------------------------------
// TDrawer

TDrawer::TDrawer(QObject *Owner) : QObject(Owner) {}

TDrawer::~TDrawer() {
  if (FCollection) FCollection->Remove(this);
}

void TDrawer::Draw() {
  if (!FDrawLocked && FVisible) FChanged = false;
}

void TDrawer::Paint() {
  Draw();
}

void TDrawer::SetTransform(const TViewTransform &T) {
  if (!(T == FTransform)) FChanged = true;
  FTransform = T;
}

void TDrawer::MouseMove(TShiftState, int32_t, int32_t) {}
void TDrawer::MouseDown(TMouseButton, TShiftState, int32_t, int32_t) {}
void TDrawer::MouseUp(TMouseButton, TShiftState, int32_t, int32_t) {}

void TDrawer::SetFont(const TFont &Value) {
  if (Value.Name() != FFont.Name() || Value.Size() != FFont.Size() ||
      !(Value.Style() == FFont.Style()) || Value.Color() != FFont.Color())
    FChanged = true;
  FFont.Assign(Value);
}

TPoint TDrawer::WorldToPixel(double X, double Y) const {
  return {RoundToPixel((X - FTransform.X0) * FTransform.XScale),
          RoundToPixel((FTransform.Y1 - Y) * FTransform.YScale)};
}

void TDrawer::WorldToPixel(double X, double Y, int32_t &PX, int32_t &PY) const {
  const TPoint p = WorldToPixel(X, Y);
  PX = p.X;
  PY = p.Y;
}

TWorldPoint TDrawer::PixelToWorld(int32_t PX, int32_t PY) const {
  return {PX / FTransform.XScale + FTransform.X0, FTransform.Y1 - PY / FTransform.YScale};
}

void TDrawer::PixelLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (!FOutput) return;
  FOutput->MoveTo(X1, Y1);
  FOutput->LineTo(X2, Y2);
}

void TDrawer::WorldLine(double X1, double Y1, double X2, double Y2) {
  if (!FOutput) return;
  TPoint a = WorldToPixel(X1, Y1), b = WorldToPixel(X2, Y2);
  if (ClipLine(a.X, a.Y, b.X, b.Y, 0, 0, FTransform.Width - 1, FTransform.Height - 1)) {
    FOutput->MoveTo(a.X, a.Y);
    FOutput->LineTo(b.X, b.Y);
  }
}

// ---------------------------------------------------------------------------
// TGColl

TGColl::TGColl(QObject *) {
  FList.reserve(128);
}

TGColl::~TGColl() {
  for (TDrawer *d : FList)
    if (d->FCollection == this) d->FCollection = nullptr;
}

void TGColl::Add(TDrawer *Drawer) {
  if (!Drawer) throw ENilPassed();
  // A drawer knows only one collection; leaving it listed in another would
  // leave that one pointing at it after it is freed.
  if (Drawer->FCollection && Drawer->FCollection != this) Drawer->FCollection->Remove(Drawer);
  FList.push_back(Drawer);
  Drawer->FCollection = this;
}

void TGColl::Remove(TDrawer *Drawer) {
  if (!Drawer) return;
  if (Drawer->FCollection == this) Drawer->FCollection = nullptr;
  // Every entry goes: once the drawer no longer refers to this collection, an
  // entry left behind could outlive the drawer.
  std::erase(FList, Drawer);
}

TDrawer *TGColl::GetDrawer(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EOutofRange("Out of range");
  return FList[static_cast<size_t>(Index)];
}

void TGColl::DrawAll() {
  // By index, so a drawer that leaves the list while drawing cannot break the walk.
  for (size_t i = 0; i < FList.size(); ++i) {
    TDrawer *d = FList[i];
    if (!d->FVisible || d->FLayer != FLayer) continue;
    d->UnlockDrawing();
    d->FBWColors = FBWColors;
    d->FOutput = FOutput;
    struct Relock {
      TDrawer *d;
      ~Relock() { d->LockDrawing(); }
    };
    // Locked again even when drawing fails.
    Relock relock{d};
    d->SetTransform(FTransform);
    d->Draw();
  }
}

namespace {
// Hands a mouse event to every drawer of List that receives events, each
// given Transform first. By index, like the draw pass, so a drawer that
// leaves the list meanwhile cannot break the walk.
template <typename F>
void ForEachReceiver(const std::vector<TDrawer *> &List, const TViewTransform &Transform, F Call) {
  for (size_t i = 0; i < List.size(); ++i) {
    TDrawer *d = List[i];
    if (!d->ReceivesEvents()) continue;
    d->SetTransform(Transform);
    Call(d);
  }
}
} // namespace

void TGColl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  ForEachReceiver(FList, FTransform, [&](TDrawer *d) { d->MouseMove(Shift, X, Y); });
}

void TGColl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  ForEachReceiver(FList, FTransform, [&](TDrawer *d) { d->MouseDown(Button, Shift, X, Y); });
}

void TGColl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  ForEachReceiver(FList, FTransform, [&](TDrawer *d) { d->MouseUp(Button, Shift, X, Y); });
}
