#pragma once
// TMultiStream: an ordered list of named entries, each holding its bytes in a
// TFastMemoryStream, saved as one "WMST" archive and loaded back.
//
// Archive (integers little-endian, signed 32-bit):
//   0   "WMST"
//   4   Tag 0x0ABCDEF0
//   8   CompressedFlag: 1 = entries are LZRW1-KH chunk streams, 0 = raw
//   12  EntryCount
//   16  TotalSize: the entries' uncompressed sizes added up (progress only)
//   20  64 reserved zero bytes
//   84  EntryCount times an entry header and the entry's data
// Entry header (144 bytes):
//   0   Marker 0x0F0FF00F
//   4   StoredSize: raw: the data bytes that follow; compressed: the codec's
//       TotalOut (the block lengths added up, not the chunk stream's length)
//   8   UncompressedSize: the entry's size (compressed archives)
//   12  name: a length byte 0..128 and that many characters, zero-filled; a
//       longer name is cut to 128 bytes, or fewer where the cut would split a
//       UTF-8 character
//   141 3 reserved bytes
// A compressed entry's data is one whole chunk stream, which ends itself.
#include "pack/ulzpack.h"
#include "pack/umstream.h"
#include "platform/exception.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class EMultiStream : public Exception {
public:
  using Exception::Exception;
};

using TNotifyEvent = std::function<void(void *Sender)>;

class TMultiStream {
public:
  static constexpr int32_t Tag = 0x0ABCDEF0;
  static constexpr int32_t Marker = 0x0F0FF00F;
  static constexpr int MainHeaderSize = 80; // behind the magic
  static constexpr int EntryHeaderSize = 144;
  static constexpr int MaxNameLength = 128;

  TMultiStream();
  ~TMultiStream();
  TMultiStream(const TMultiStream &) = delete;
  TMultiStream &operator=(const TMultiStream &) = delete;

  bool Compressed = false;
  bool Check_CRC = true;
  std::string SaveFileName, LoadFileName; // kept for the caller only
  TProgressEvent OnProgress;              // archive-wide percent, Sender = this
  TNotifyEvent OnDone;                    // after every successful save and load

  // Limits for archives read from outside: an archive beyond them is refused
  // with an EMultiStream message before it can take the memory.
  int32_t MaxEntryCount = 65536;
  int64_t MaxEntrySize = 256ll << 20;  // restored bytes of one entry
  int64_t MaxTotalSize = 1024ll << 20; // restored bytes of the whole archive

  int Count() const { return static_cast<int>(FEntries.size()); }
  void AddEntry(const std::string &Name);
  void DeleteEntry(int Index);
  void Clear();
  const std::string &GetName(int Index) const;
  TFastMemoryStream &GetStream(int Index) const;

  void SaveToStream(TStream &Dest);
  // Replaces all entries by those of the archive at Source's position. A load
  // that fails part-way keeps the entries read so far.
  void LoadFromStream(TStream &Source);
  // Writes the archive whole or not at all (TAtomicFileStream): an earlier
  // file of that name is replaced only by a complete archive.
  void SaveToFile(const std::string &FileName);
  // Writes the entry's whole content, whatever its stream's position (which
  // stays), whole or not at all as SaveToFile does.
  void SaveEntryToFile(int Index, const std::string &FileName);

  // Raises the EMultiStream that LoadFromStream would raise, under the
  // limits above, for an archive of entries with these names and sizes, so
  // that a writer can refuse before it reads or writes anything. A name is
  // refused above MaxNameLength bytes (the archive would keep only its
  // start).
  void CheckLoadable(const std::vector<std::string> &Names,
                     const std::vector<int64_t> &Sizes) const;

private:
  struct TEntry {
    std::string Name;
    std::unique_ptr<TFastMemoryStream> Stream;
  };

  void CheckIndex(int Index) const;
  // The loader's limits, one place each.
  void CheckEntryCount(int64_t EntryCount) const;
  void CheckNameLength(int Index, int64_t Length) const;
  // The bytes entry Index may restore after Restored bytes of the entries
  // before it, and the refusal beyond them.
  int64_t Budget(int Index, int64_t Restored, std::string &Refusal) const;
  void ReportProgress(void *Sender, int32_t Percent);

  std::vector<TEntry> FEntries;
  bool FProgressActive = false;
  int64_t FBytesProcessed = 0;
  int64_t FBytesTotal = 0;
  int32_t FCurrentPercent = 0;
  int32_t FLastPercent = 0;
  TLZRW1KH *FCodec = nullptr; // only during a compressed save or load
};
