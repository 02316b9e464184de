#include "chart/ulastscale.h"

TLastScales::TLastScales() : FArray(std::make_unique<TDArray>(sizeof(TWorldWindow))) {}

TLastScales::~TLastScales() = default;

int32_t TLastScales::Count() const {
  return FArray->Count();
}

void TLastScales::SetCount(int32_t N) {
  // A negative count would leave the array claiming elements it has no room
  // for; no caller asks for one, so it is treated as "keep none".
  FArray->SetCount(N < 0 ? 0 : N);
}

TWorldWindow TLastScales::Get(int32_t Index) const {
  TWorldWindow w;
  FArray->GetItem(Index, &w); // raises EOutofRange "Out of range!" outside 0..Count-1
  return w;
}

void TLastScales::Add(const TWorldWindow &W) {
  FArray->Append(&W);
  if (FArray->Count() > MaxWindows) FArray->Delete(0);
}
