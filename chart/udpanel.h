#pragma once
// The plot panel: a widget that shows a rectangle of world coordinates (its
// world window) filled by an ordered collection of drawers. It turns its pixel
// size and the window into the shared world-to-pixel transform, renders the
// drawers through an off-screen drawing output and copies the finished picture
// to the screen in one block.
//
// The screen itself is an image of the widget's size with a canvas on it (the
// panel's canvas). Paint() composes into the output and copies the result onto
// that image; paintEvent only shows the image. On a screen whose device pixel
// ratio is not 1 a descendant may also hand over a picture drawn at that
// ratio (SetHiDpiScreen), which paintEvent then shows instead, pixel for
// device pixel. The rubber-band rectangle, the
// pan line and the printed mouse position are drawn straight onto the screen
// image (with a not-XOR pen for the first two, so drawing them again erases
// them) and stay there until the next paint covers them.
//
// With ScaleAllowed set the mouse zooms, goes back through the history of
// windows and pans:
//   left drag                         zoom to the rectangle (a click: 0.1 x 0.1 around the point)
//   right click                       back to the previous window
//   Shift+Ctrl+left click             back to the first window of the history
//   Ctrl+right click                  zoom out to 1.5 times the size about the centre
//   Alt+left drag                     pan (on release, or while moving with ImmediateDrag)
// The held keys and buttons are compared as a whole set, so Shift+left drags
// do not zoom.
//
// The panel can be written to and read from a stream of its properties and
// its drawer list (SaveToStream / LoadFromStream, format in docs/chart.md);
// after reading, Loaded() looks the drawers up among its owner's components.
#include "chart/udrawer.h"
#include "chart/ulastscale.h"
#include "platform/tcanvas.h"
#include "platform/tstream.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class TDPanel;

using TMouseEvent = std::function<void(TDPanel *Sender, TMouseButton Button, TShiftState Shift,
                                       int32_t X, int32_t Y)>;
using TMouseMoveEvent =
    std::function<void(TDPanel *Sender, TShiftState Shift, int32_t X, int32_t Y)>;

// The panel's colour when nothing else is set: the usual face colour of
// buttons and panels.
constexpr TColor clBtnFace = 0xF0F0F0;

class TDPanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool OutputAllowed READ OutputAllowed WRITE SetOutputAllowed)
  Q_PROPERTY(bool ImmediateDrag READ ImmediateDrag WRITE SetImmediateDrag)
  Q_PROPERTY(bool MaintainAspect READ MaintainAspect WRITE SetMaintainAspect)
  Q_PROPERTY(bool PrintMouseCoords READ PrintMouseCoords WRITE SetPrintMouseCoords)
  Q_PROPERTY(bool BWColors READ BWColors WRITE SetBWColors)
  Q_PROPERTY(bool ScaleAllowed READ ScaleAllowed WRITE SetScaleAllowed)
  Q_PROPERTY(double X0 READ X0 WRITE SetX0)
  Q_PROPERTY(double Y0 READ Y0 WRITE SetY0)
  Q_PROPERTY(double X1 READ X1 WRITE SetX1)
  Q_PROPERTY(double Y1 READ Y1 WRITE SetY1)
  Q_PROPERTY(int Color READ Color WRITE SetColor)

public:
  // Owner (may be none) is the parent widget; it owns the panel.
  explicit TDPanel(QWidget *Owner = nullptr);
  ~TDPanel() override;

  // The panel's paint operation: renders every drawer of the current layer
  // and copies the picture onto the screen image. Descendants replace it;
  // Redraw, the size change and panning all call it.
  virtual void Paint();
  // Paints at once (not through an invalidation) and shows the result.
  void Redraw();
  // Makes the transform for a drawing area of Width x Height and runs one
  // draw pass onto Output; KeepBackground leaves the output uncleared.
  void RenderTo(TBaseOutput *Output, int32_t Width, int32_t Height, bool KeepBackground);
  // With ScaleAllowed: normalises the window, stores it, records it in the
  // history and redraws; otherwise nothing.
  void SetWindow(double XA, double YA, double XB, double YB);
  void SetWindow(const TWorldWindow &W) { SetWindow(W.X0, W.Y0, W.X1, W.Y1); }
  // With ScaleAllowed: SetWindow to the world rectangle under two plot-area pixels.
  void ZoomToPixels(int32_t PX1, int32_t PY1, int32_t PX2, int32_t PY2);
  // The rubber-band outline on the screen: clear brush, red pen, not-XOR.
  void DrawZoomFrame(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);

  // The mouse handling of the panel, fed by Qt's mouse events. X and Y are
  // the coordinates the panel (or its descendant) passes on.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

  // The "Drawers" value: a list of the drawers' component names in collection order.
  void WriteDrawers(TStream &Stream);
  // Reads the "Drawers" value into the list of names that Loaded() resolves.
  void ReadDrawers(TStream &Stream);
  // After reading: appends the drawers named in the stream, found among the
  // owner's components, and makes the loaded window the first of the history.
  virtual void Loaded();
  // The panel's properties and drawer list in the form-stream format of docs/chart.md.
  void SaveToStream(TStream &Stream);
  // Reads what SaveToStream wrote, then runs Loaded(). A malformed stream or
  // an unknown property raises EReadError.
  void LoadFromStream(TStream &Stream);

  bool OutputAllowed() const { return FOutputAllowed; }
  void SetOutputAllowed(bool V) { FOutputAllowed = V; }
  bool ImmediateDrag() const { return FImmediateDrag; }
  void SetImmediateDrag(bool V) { FImmediateDrag = V; }
  bool MaintainAspect() const { return FMaintainAspect; }
  void SetMaintainAspect(bool V) { FMaintainAspect = V; }
  bool PrintMouseCoords() const { return FPrintMouseCoords; }
  void SetPrintMouseCoords(bool V) { FPrintMouseCoords = V; }
  bool BWColors() const { return FBWColors; }
  void SetBWColors(bool V) { FBWColors = V; }
  bool ScaleAllowed() const { return FScaleAllowed; }
  void SetScaleAllowed(bool V) { FScaleAllowed = V; }
  // The world window in the collection's transform; the setters change one
  // value only: no check, no history entry, no repaint.
  double X0() const { return FDrawers->Transform().X0; }
  double Y0() const { return FDrawers->Transform().Y0; }
  double X1() const { return FDrawers->Transform().X1; }
  double Y1() const { return FDrawers->Transform().Y1; }
  void SetX0(double V) { FDrawers->Transform().X0 = V; }
  void SetY0(double V) { FDrawers->Transform().Y0 = V; }
  void SetX1(double V) { FDrawers->Transform().X1 = V; }
  void SetY1(double V) { FDrawers->Transform().Y1 = V; }
  TColor Color() const { return FColor; }
  void SetColor(TColor C) { FColor = C; }

  const TMouseEvent &OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent E) { FOnMouseDown = std::move(E); }
  const TMouseMoveEvent &OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent E) { FOnMouseMove = std::move(E); }

  TGColl &Drawers() { return *FDrawers; }
  TLastScales &LastScales() { return *FLastScales; }
  const QStringList &DrawerNames() const { return FDrawerNames; }
  // The output the base paint renders through (not owned).
  TBaseOutput *Output() const { return FOutput; }
  void SetOutput(TBaseOutput *O) { FOutput = O; }
  bool Busy() const { return FBusy; }
  bool Ready() const { return FReady; }

  // The panel's canvas: the screen image of the widget's size.
  TCanvas &Canvas();
  // The screen image as it stands, all painting finished.
  const QImage &ScreenImage();
  // The picture shown on a screen whose device pixel ratio is not 1, drawn at
  // that ratio (TStandartPanel); a null image while the screen image itself
  // is what is shown (at a ratio of 1, before the first such paint, and from
  // a drawing straight onto the screen image until the next paint).
  const QImage &HiDpiScreenImage() const { return FScreenDrawnOn ? FNoImage : FHiDpiScreen; }

protected:
  // Moves the world window by the drag from (AX, AY) to (X, Y) and repaints.
  void PanBy(int32_t AX, int32_t AY, int32_t X, int32_t Y);
  // Asks Qt to show the screen image (the picture is already composed).
  void ShowScreen();
  // The picture to show instead of the screen image on a screen of the
  // image's device pixel ratio, until the next paint or drawing on the
  // screen image; a null image shows the screen image.
  void SetHiDpiScreen(QImage Image);
  // Whether Paint() hands over pictures at the screen's ratio (SetHiDpiScreen):
  // then a paint event on such a screen without a current one paints afresh.
  virtual bool PaintsAtDeviceRatio() const { return false; }
  // Something was drawn straight onto the screen image: show that one.
  void ScreenDrawnOn() { FScreenDrawnOn = true; }

  void paintEvent(QPaintEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseDoubleClickEvent(QMouseEvent *Event) override;
  void mouseMoveEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;

  bool FOutputAllowed = true;
  bool FImmediateDrag = false;
  bool FBusy = false;
  TMouseEvent FOnMouseDown;
  TMouseMoveEvent FOnMouseMove;
  bool FMaintainAspect = false;
  bool FPrintMouseCoords = false;
  bool FBWColors = false;
  int32_t FLastBandX = -1, FLastBandY = -1;
  int32_t FZoomStartX = -1, FZoomStartY = -1;
  int32_t FDragStartX = -1, FDragStartY = -1;
  int32_t FLastDragX = -1, FLastDragY = -1;
  bool FScaleAllowed = false;
  std::unique_ptr<TDrawer> FCoordDrawer;
  std::unique_ptr<TLastScales> FLastScales;
  QStringList FDrawerNames;
  std::unique_ptr<TGColl> FDrawers;
  TBaseOutput *FOutput = nullptr;
  bool FReady = false;
  bool FAxisVisible = false;
  int32_t FBorderWidth = 0;
  TColor FColor = clBtnFace;
  // The screen image holds a composed picture (not just the panel colour).
  bool FScreenComposed = false;

private:
  // The Qt mouse events the panel handles; a double click is a press.
  enum class TMouseEventKind { Press, DoubleClick, Move, Release };
  // Runs one of the mouse handlers for a Qt event; an error raised inside
  // (the back-to-first gesture with an empty history) ends that handler and
  // is logged, since it cannot travel through Qt's event loop.
  void HandleMouse(QMouseEvent *Event, TMouseEventKind Kind);
  void MakeXY(int32_t X, int32_t Y, int32_t &x, int32_t &y) const;

  QImage FScreen;
  TCanvas FScreenCanvas;
  QImage FHiDpiScreen;
  bool FScreenDrawnOn = false;
  const QImage FNoImage;
  bool FInPaintEvent = false;
};
