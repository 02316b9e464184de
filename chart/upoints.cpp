/*
 * Keeps a point series in three arrays that grow and empty together, so one index means the same
 * point in each.
 */
#include "chart/upoints.h"

TPoints::TPoints()
    : FX(std::make_unique<TDArray>(8)), FY(std::make_unique<TDArray>(8)),
      FFlags(std::make_unique<TIntegerArray>()) {}

TPoints::~TPoints() {
  // Freed flags first, then x, then y.
  FFlags.reset();
  FX.reset();
  FY.reset();
}

void TPoints::Clear() {
  FX->SetCount(0);
  FY->SetCount(0);
  FFlags->SetCount(0);
}

void TPoints::Add(int32_t Flag, double X, double Y) {
  FX->Append(&X);
  FY->Append(&Y);
  FFlags->Add(Flag);
}

int32_t TPoints::Count() {
  const int32_t n = FX->Count();
  // The arrays are also handed out for direct change, so their lengths are compared on each call.
  if (n != FY->Count() || FFlags->Count() != FY->Count()) throw EImpossibleCondition();
  return n;
}

TPointRec TPoints::GetPoint(int32_t Index) {
  // Count also checks the arrays against each other before anything is read; with 3 points, index
  // 3 throws.
  if (Index < 0 || Index >= Count()) throw EOutofRange();
  TPointRec r;
  FX->GetItem(Index, &r.X);
  FY->GetItem(Index, &r.Y);
  r.Flag = FFlags->GetItem(Index);
  return r;
}
