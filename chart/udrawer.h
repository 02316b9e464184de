#pragma once
// Drawers and their collection. A drawer is a component (a QObject with an
// owner) that paints itself through a drawing output, converting world
// coordinates (doubles, y up) to pixel coordinates of its drawing area
// (integers, y down) with the transform its collection hands it. TGColl is
// the ordered collection of one plot panel: it holds the shared transform,
// runs the draw passes and forwards mouse events to the drawers that want them.
//
// The units it builds on come with it: the mouse types (umouse), the
// transform and pixel arithmetic (utransform) and the line clipping (uclip).
#include "chart/uarrays.h"
#include "chart/uclip.h"
#include "chart/umouse.h"
#include "chart/uoutput_base.h"
#include "chart/utransform.h"
#include "platform/exception.h"
#include "platform/tcanvas.h"

#include <QObject>

#include <cstdint>
#include <vector>

CYCLARA_EXCEPTION(ENilPassed, Exception, "Invalid drawer passed");

class TGColl;
class TDPanel;

class TDrawer : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(bool BWColors READ BWColors WRITE SetBWColors)
  Q_PROPERTY(int Color READ Color WRITE SetColor)
  Q_PROPERTY(bool ReceivesEvents READ ReceivesEvents WRITE SetReceivesEvents)
  Q_PROPERTY(bool Changed READ Changed)

public:
  // Owner (may be none) destroys the drawer with itself.
  explicit TDrawer(QObject *Owner = nullptr);
  // Leaves the collection that lists the drawer.
  ~TDrawer() override;

  // The virtual operations, in the order of the virtual table.
  // Paints onto the output; the base only clears Changed while drawing is unlocked and visible.
  virtual void Draw();
  virtual void Paint();
  // Copies T; Changed becomes true when T differs from the current block.
  virtual void SetTransform(const TViewTransform &T);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  bool BWColors() const { return FBWColors; }
  void SetBWColors(bool V) { FBWColors = V; }
  TColor Color() const { return FColor; }
  void SetColor(TColor C) { FColor = C; }
  TFont &Font() { return FFont; }
  // Changed becomes true when name, size, style set or colour differ; then copies all of Value.
  void SetFont(const TFont &Value);
  bool ReceivesEvents() const { return FReceivesEvents; }
  void SetReceivesEvents(bool V) { FReceivesEvents = V; }
  bool Changed() const { return FChanged; }
  // The draw pass the drawer belongs to (0 or 1).
  uint8_t Layer() const { return FLayer; }
  void SetLayer(uint8_t L) { FLayer = L; }
  bool DrawLocked() const { return FDrawLocked; }
  const TViewTransform &Transform() const { return FTransform; }
  TBaseOutput *Output() const { return FOutput; }
  TGColl *Collection() const { return FCollection; }

  TPoint WorldToPixel(double X, double Y) const;
  void WorldToPixel(double X, double Y, int32_t &PX, int32_t &PY) const;
  TWorldPoint PixelToWorld(int32_t PX, int32_t PY) const;
  // MoveTo(X1, Y1), LineTo(X2, Y2) on the output, unclipped.
  void PixelLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // The world segment, clipped to the drawing area 0..Width-1 x 0..Height-1.
  void WorldLine(double X1, double Y1, double X2, double Y2);
  void LockDrawing() { FDrawLocked = true; }
  void UnlockDrawing() { FDrawLocked = false; }

protected:
  TColor FColor = clBlack;
  TFont FFont;
  bool FReceivesEvents = false;
  bool FChanged = true;
  bool FBWColors = false;
  TViewTransform FTransform;
  bool FVisible = true;
  bool FDrawLocked = true;
  uint8_t FLayer = 0;
  TBaseOutput *FOutput = nullptr;
  TGColl *FCollection = nullptr;

private:
  friend class TGColl;
  friend class TDrawPassState;
};

// The ordered drawer list of one plot panel; it refers to its drawers but does not own them.
class TGColl {
public:
  // Owner is the panel's owner; it is not used further.
  explicit TGColl(QObject *Owner = nullptr);
  // Detaches the drawers still listed; they are not destroyed.
  ~TGColl();
  TGColl(const TGColl &) = delete;
  TGColl &operator=(const TGColl &) = delete;

  // Appends Drawer (ENilPassed for none). A drawer listed in another
  // collection is taken out of that one first.
  void Add(TDrawer *Drawer);
  // Takes Drawer out of the list (every entry of it); nothing when absent.
  void Remove(TDrawer *Drawer);
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  // EOutofRange "Out of range" outside 0 .. Count - 1.
  TDrawer *GetDrawer(int32_t Index) const;
  // One draw pass over the visible drawers of the current layer, in list order.
  void DrawAll();
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

  // The shared world window, scales and pixel size; the panel writes it before each pass.
  TViewTransform &Transform() { return FTransform; }
  const TViewTransform &Transform() const { return FTransform; }
  void SetTransform(const TViewTransform &T) { FTransform = T; }
  TBaseOutput *Output() const { return FOutput; }
  void SetOutput(TBaseOutput *O) { FOutput = O; }
  bool BWColors() const { return FBWColors; }
  void SetBWColors(bool V) { FBWColors = V; }
  uint8_t Layer() const { return FLayer; }
  void SetLayer(uint8_t L) { FLayer = L; }

private:
  std::vector<TDrawer *> FList;
  TViewTransform FTransform;
  TBaseOutput *FOutput = nullptr;
  bool FBWColors = false;
  uint8_t FLayer = 0;
};

// Keeps what draw passes hand a collection and the drawers it lists (the
// transform, the output, the black-and-white flag, and with them a drawer's
// Changed flag) and puts all of it back when it goes, also when drawing
// fails. A pass onto a surface of its own (an export, a printed page) thus
// leaves the panel's painting as it was: the drawers do not keep pointing at
// an output that is about to go away, nor keep a black-and-white flag the
// screen does not have.
class TDrawPassState {
public:
  explicit TDrawPassState(TGColl &Coll);
  ~TDrawPassState();
  TDrawPassState(const TDrawPassState &) = delete;
  TDrawPassState &operator=(const TDrawPassState &) = delete;

private:
  struct TDrawerState {
    TDrawer *Drawer;
    TBaseOutput *Output;
    bool BWColors;
    bool Changed;
    TViewTransform Transform;
  };
  TGColl &FColl;
  TViewTransform FTransform;
  TBaseOutput *FOutput;
  bool FBWColors;
  uint8_t FLayer;
  std::vector<TDrawerState> FDrawers;
};
