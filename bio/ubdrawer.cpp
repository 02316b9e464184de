#include "bio/ubdrawer.h"

#include <cmath>

double BioCycleValue(double Index, double Age, double Period) {
  constexpr double TwoPi = 6.283185307179586476925286766559;
  const double t = Age + Index;
  return 10.0 * std::sin(t / (Period / TwoPi));
}

void BioSample(TPoints &Points, int32_t &CyclePeriod, int32_t BirthNumber, int32_t StartNumber,
               int32_t Period, int32_t Days) {
  CyclePeriod = Period;
  Points.Clear();
  const int32_t age = StartNumber - BirthNumber;
  for (int32_t i = 0; i <= Days; ++i)
    Points.Add(1, static_cast<double>(i),
               BioCycleValue(static_cast<double>(i), static_cast<double>(age), Period));
}
