#pragma once
// A polyline drawer: draws its point series in world coordinates, with an
// optional marker at every point after the first. A point with flag 0 lifts
// the pen; segments wholly outside the drawing area only move the pen.
#include "chart/ulinebase.h"
#include "chart/upoints.h"

#include <memory>

class TLine : public TLineBase {
  Q_OBJECT
  Q_PROPERTY(int LineWidth READ LineWidth WRITE SetLineWidth)
  Q_PROPERTY(int LineColor READ LineColor WRITE SetLineColor)
  Q_PROPERTY(int MarkerStyle READ MarkerStyle WRITE SetMarkerStyle)
  Q_PROPERTY(int MarkerSize READ MarkerSize WRITE SetMarkerSize)
  Q_PROPERTY(int MarkerColor READ MarkerColor WRITE SetMarkerColor)

public:
  explicit TLine(QObject *Owner = nullptr);
  ~TLine() override;

  void Draw() override;

  TPoints &Points() { return *FPoints; }
  // Stored only: lines are drawn with the output's pen as it is.
  int32_t LineWidth() const { return FLineWidth; }
  void SetLineWidth(int32_t V) { FLineWidth = V; }
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor V) { FLineColor = V; }
  int32_t MarkerStyle() const { return FMarkerStyle; }
  void SetMarkerStyle(int32_t V) { FMarkerStyle = V; }
  // Half-size in pixels; below 1 no marker is drawn.
  int32_t MarkerSize() const { return FMarkerSize; }
  void SetMarkerSize(int32_t V) { FMarkerSize = V; }
  TColor MarkerColor() const { return FMarkerColor; }
  void SetMarkerColor(TColor V) { FMarkerColor = V; }

protected:
  std::unique_ptr<TPoints> FPoints;
  int32_t FLineWidth = 0;
  TColor FLineColor = 0;
  int32_t FMarkerStyle = 0;
  int32_t FMarkerSize = 0;
  TColor FMarkerColor = 0;
};
