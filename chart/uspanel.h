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

  void Paint() override;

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
  // Fills the four border bands around the plot area in panel coordinates.
  void DrawBorderFrame();

  std::unique_ptr<TPanelAxes> FAxes;
  // Supplied and owned by TStdPanel.
  TBitmapOutput *FBitmapOutput = nullptr;
};
