#include "chart/udrawer.h"

#include <vector>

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

// ---------------------------------------------------------------------------
// TDrawPassState

TDrawPassState::TDrawPassState(TGColl &Coll)
    : FColl(Coll), FTransform(Coll.Transform()), FOutput(Coll.Output()), FBWColors(Coll.BWColors()),
      FLayer(Coll.Layer()) {
  for (int32_t i = 0; i < Coll.Count(); ++i) {
    TDrawer *d = Coll.GetDrawer(i);
    FDrawers.push_back({d, d->FOutput, d->FBWColors, d->FChanged, d->FTransform});
  }
}

TDrawPassState::~TDrawPassState() {
  FColl.SetTransform(FTransform);
  FColl.SetOutput(FOutput);
  FColl.SetBWColors(FBWColors);
  FColl.SetLayer(FLayer);
  // Only the drawers still listed: one that left meanwhile may be gone.
  for (int32_t i = 0; i < FColl.Count(); ++i) {
    TDrawer *d = FColl.GetDrawer(i);
    for (const TDrawerState &s : FDrawers)
      if (s.Drawer == d) {
        d->FOutput = s.Output;
        d->FBWColors = s.BWColors;
        d->FChanged = s.Changed;
        d->FTransform = s.Transform;
        break;
      }
  }
}
