#pragma once
// The seven biorhythm cycles: each a sine wave of amplitude 10 whose phase is
// the age in days. Standard library only, so the reports can use it without
// the chart.
#include <array>
#include <cstdint>

constexpr int32_t CycleCount = 7;

struct TCycleInfo {
  int32_t Period;         // 23 + 5 * index days
  const char *Name;       // the name in the legend
  const char *DialogText; // the item of the visible-cycles dialog
};

// Indexed 0..6; the index is also the curve's place in the view's array.
inline constexpr std::array<TCycleInfo, CycleCount> Cycles = {{
    {23, "Physical", "23 Day: Physical"},
    {28, "Sensitivity", "28 Day: Sensetivity"},
    {33, "Intellectual", "33 Day: Intellectual"},
    {38, "Intuitional", "38 Day: Intuitional"},
    {43, "Aesthetic", "43 Day: Aesthetic"},
    {48, "Self-awareness", "48 Day: Self-awareness"},
    {53, "Spiritual", "53 Day: Spiritual"},
}};

// Which cycles take part, indexed as Cycles (the visible ones of the chart).
using TCycleSet = std::array<bool, CycleCount>;
// The cycles the chart shows at start-up: Physical, Sensitivity, Intellectual.
inline constexpr TCycleSet DefaultVisibleCycles = {true, true, true, false, false, false, false};
