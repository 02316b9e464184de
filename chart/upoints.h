#pragma once
// A point series: three parallel arrays of x values, y values and integer
// flags. The flag travels with the point; line drawers join a point to the one
// before it when its flag is nonzero.
#include "chart/uarrays.h"

struct TPointRec {
  double X;
  double Y;
  int32_t Flag;
};

class TPoints {
public:
  TPoints();
  ~TPoints();
  TPoints(const TPoints &) = delete;
  TPoints &operator=(const TPoints &) = delete;

  void Clear();
  void Add(int32_t Flag, double X, double Y);
  // The number of points; raises EImpossibleCondition when the three arrays disagree.
  int32_t Count();
  // Checked read of point Index (EOutofRange outside 0 .. Count - 1).
  TPointRec GetPoint(int32_t Index);
  // Unchecked fast accessors for drawing loops.
  double GetX(int32_t Index) { return *static_cast<const double *>(FX->ItemPtr(Index)); }
  double GetY(int32_t Index) { return *static_cast<const double *>(FY->ItemPtr(Index)); }

  TDArray &XArray() { return *FX; }
  TDArray &YArray() { return *FY; }
  TIntegerArray &Flags() { return *FFlags; }

private:
  std::unique_ptr<TDArray> FX;
  std::unique_ptr<TDArray> FY;
  std::unique_ptr<TIntegerArray> FFlags;
};
