#pragma once
// The generic axes drawer: two axis lines with arrowheads along the bottom and
// left edges of the plot area, ticks at a rounded spacing (1, 2, 5 or 10 times
// a power of ten), numeric labels and an optional grid. It draws in the
// second pass of a standard panel, over the whole panel, so its coordinates
// are panel pixels and the plot area starts at (BorderWidth, BorderWidth).
#include "chart/udrawer.h"

#include <QString>

class TPanelAxes : public TDrawer {
  Q_OBJECT
  Q_PROPERTY(int AxisColor READ AxisColor WRITE SetAxisColor)
  Q_PROPERTY(int GridColor READ GridColor WRITE SetGridColor)
  Q_PROPERTY(bool ShowGrid READ ShowGrid WRITE SetShowGrid)
  Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)

public:
  explicit TPanelAxes(QObject *Owner = nullptr);

  void Draw() override;

  // The tick spacing for the world range A..B: about a tenth of the range,
  // rounded to 1, 2, 5 or 10 times a power of ten.
  static double TickStep(double A, double B);
  // The text of a tick label: "0" for |V| <= 1e-10, otherwise "%.5g" on the
  // horizontal and "%.4g" on the vertical axis.
  static QString XLabel(double V);
  static QString YLabel(double V);

  TColor AxisColor() const { return FAxisColor; }
  void SetAxisColor(TColor C) { FAxisColor = C; }
  TColor GridColor() const { return FGridColor; }
  void SetGridColor(TColor C) { FGridColor = C; }
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool V) { FShowGrid = V; }
  int32_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int32_t V) { FBorderWidth = V; }
  int32_t TickSize() const { return FTickSize; }

protected:
  void DrawXAxis(TBaseOutput *Output, int32_t B, int32_t AW, int32_t AH);
  void DrawYAxis(TBaseOutput *Output, int32_t B, int32_t AW, int32_t AH);

  TColor FAxisColor = 255;
  TColor FGridColor = 8421504;
  int32_t FTickSize = 3;
  bool FShowGrid = true;
  int32_t FBorderWidth = 0;
};
