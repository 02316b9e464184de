#pragma once
// The zoom history of a plot panel: the world windows set through
// TDPanel::SetWindow, oldest first, kept in a TDArray of 32-byte elements.
// The history never holds more than 63 windows; adding a 64th drops the
// oldest.
#include "chart/uarrays.h"

#include <cstdint>
#include <memory>

// A world-coordinate rectangle: left, bottom, right, top.
struct TWorldWindow {
  double X0 = 0;
  double Y0 = 0;
  double X1 = 0;
  double Y1 = 0;
};
static_assert(sizeof(TWorldWindow) == 32, "a history element is four doubles");

class TLastScales {
public:
  // The most windows the history keeps.
  static constexpr int32_t MaxWindows = 63;

  TLastScales();
  ~TLastScales();
  TLastScales(const TLastScales &) = delete;
  TLastScales &operator=(const TLastScales &) = delete;

  int32_t Count() const;
  // Keeps the first N windows.
  void SetCount(int32_t N);
  // A copy of window Index; outside 0 .. Count-1 raises EOutofRange "Out of range!".
  TWorldWindow Get(int32_t Index) const;
  // Appends W; when that makes 64 or more, window 0 is dropped.
  void Add(const TWorldWindow &W);

private:
  std::unique_ptr<TDArray> FArray;
};
