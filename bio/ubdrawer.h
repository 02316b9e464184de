#pragma once
// The biorhythm engine's cycle table and curve sampling. Seven cycles, each a
// sine wave of amplitude 10 whose phase is the age in days; the curve drawer
// TBioLineDrawer carries the sampling as its CycleValue and Sample.
#include "chart/upoints.h"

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

// The value of a cycle on day Index of the window: 10 * sin((Age + Index) / (Period / 2pi)).
double BioCycleValue(double Index, double Age, double Period);

// Refills Points with Days + 1 samples (none when Days is negative): point i
// is (i, value of day i) with flag 1, the age being StartNumber - BirthNumber
// on the day-number scale. CyclePeriod records the period sampled.
void BioSample(TPoints &Points, int32_t &CyclePeriod, int32_t BirthNumber, int32_t StartNumber,
               int32_t Period, int32_t Days);
