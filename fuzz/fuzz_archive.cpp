// Fuzzes the WMST archive loader: any input either loads or fails with an
// exception of ours, within the archive's limits; an archive that loads saves
// and loads again to the same names and contents.
#include "fuzz/fuzzload.h"
#include "pack/umultistream.h"
#include "pack/uwpacker.h"
#include "platform/tstream.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  TMultiStream m;
  if (!LoadFuzzArchive(m, Data, Size, 8 << 20, 4 << 20)) return 0;
  for (int i = 0; i < m.Count(); ++i)
    (void)TWWWPackCreator::RefusalOf(m.GetName(i));

  TMemoryStream saved;
  m.SaveToStream(saved);
  saved.SetPosition(0);
  TMultiStream again;
  again.LoadFromStream(saved);
  if (again.Count() != m.Count()) std::abort();
  for (int i = 0; i < m.Count(); ++i) {
    TFastMemoryStream &a = m.GetStream(i), &b = again.GetStream(i);
    if (m.GetName(i) != again.GetName(i) || a.Size() != b.Size()) std::abort();
    if (!std::equal(a.Memory(), a.Memory() + a.Size(), b.Memory())) std::abort();
  }
  return 0;
}
