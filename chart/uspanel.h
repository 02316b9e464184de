#pragma once
// The standard plot panel: a plot panel with a border of BorderWidth pixels
// around its plot area for an axes drawer it owns. It paints in two passes
// into an off-screen bitmap output: pass 0 (the ordinary drawers) inside the
// plot area, pass 1 (the axes) over the whole panel, and copies the picture to
// the screen in one block. Mouse coordinates reach the plot panel's handling
// relative to the plot area.
#include "chart/uaxedraw.h"
#include "chart/udpanel.h"
#include "chart/uoutput_canvas.h"

#include <memory>

class TStandartPanel : public TDPanel {
  Q_OBJECT
  Q_PROPERTY(bool AxisVisible READ AxisVisible WRITE SetAxisVisible)
  Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)

public:
  explicit TStandartPanel(QWidget *Owner = nullptr);
  ~TStandartPanel() override;

  // Composes the picture in the bitmap output and copies it onto the screen
  // image; on a screen whose device pixel ratio is not 1 the picture at that
  // ratio (PictureAt) is what the screen shows.
  void Paint() override;
  // The panel's picture for a panel of Width x Height painted onto Output
  // instead of its own bitmap (an export, a printed page): the two passes of
  // Paint(), in black and white when BlackAndWhite (or BWColors) is set. The
  // screen, the panel's own output and what the passes hand the drawers stay
  // as they were. Output starts with the font of the panel's own output, so
  // drawers that write in the output's current font write as in the next
  // screen paint. False when nothing is painted (no size, or a plot area of
  // 10 pixels or less beside visible axes).
  bool PaintOnto(TBaseOutput &Output, int32_t Width, int32_t Height, bool BlackAndWhite);
  // The panel's picture at its size for a screen of device pixel ratio Ratio:
  // an image of Ratio times as many pixels each way (rounded up) that says
  // Ratio as its device pixel ratio. At a ratio of 1 these are the very
  // pixels of the screen image; at any other the same drawers draw through a
  // painter output (uoutput_painter) scaled by Ratio, so text comes at the
  // true resolution of the screen and every line, marker and box keeps its
  // size as seen at 1, lines Ratio pixels wide and smoothed. A null image
  // when nothing is painted.
  QImage PictureAt(double Ratio);

  // Shift the event by the border so the plot panel sees plot-area coordinates.
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

  bool AxisVisible() const { return FAxisVisible; }
  void SetAxisVisible(bool V) { FAxisVisible = V; }
  int32_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int32_t V) { FBorderWidth = V; }
  TPanelAxes &Axes() { return *FAxes; }
  TBitmapOutput *BitmapOutput() const { return FBitmapOutput; }

protected:
  // The two passes onto O for a panel of W x H; false when nothing is painted.
  bool PaintPasses(TBaseOutput &O, int32_t W, int32_t H);
  // Fills the four border bands around the plot area of O in panel coordinates.
  void DrawBorderFrame(TBaseOutput &O);

  std::unique_ptr<TPanelAxes> FAxes;
  // Supplied and owned by TStdPanel.
  TBitmapOutput *FBitmapOutput = nullptr;
};
