#pragma once
// What the archive fuzz targets share: the input loaded as an archive.
#include "pack/umultistream.h"
#include "platform/tstream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Loads Data as an archive into Archive under the given limits (small ones
// keep every run quick: the sanitizer's realloc always copies); the first
// reserved byte of the main header picks whether CRCs are checked. Says
// whether it loaded.
inline bool LoadFuzzArchive(TMultiStream &Archive, const uint8_t *Data, size_t Size,
                            int64_t MaxTotal, int64_t MaxEntry) {
  Archive.MaxTotalSize = MaxTotal;
  Archive.MaxEntrySize = MaxEntry;
  Archive.Check_CRC = !(Size > 20 && (Data[20] & 1));
  TMemoryStream in(std::vector<uint8_t>(Data, Data + Size));
  try {
    Archive.LoadFromStream(in);
  } catch (const Exception &) {
    return false;
  }
  return true;
}
