/*
 * Writes the entries as one archive and rebuilds them from one. Saving puts out a main header,
 * then a header and the data per entry, and goes back to fill in figures known only afterwards, so
 * the destination must be seekable. Loading checks counts and lengths before using them and bounds
 * the restored bytes by a budget that takes the earlier entries into account. In compressed form
 * both directions lend a short-lived codec to FCodec, through which ReportProgress turns the
 * codec's per-block calls into an archive-wide percentage.
 */
#include "pack/umultistream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const char *const MsgNotMultiStream = "EMultiStream: This is not MultiStream File";
const char *const MsgMainHeader = "EMultiStream: Error in Main Header";

void PutInt32(uint8_t *p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = uint8_t(u);
  p[1] = uint8_t(u >> 8);
  p[2] = uint8_t(u >> 16);
  p[3] = uint8_t(u >> 24);
}

int32_t GetInt32(const uint8_t *p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24);
}

void WriteMainHeader(TStream &Dest, bool Compressed, int32_t EntryCount, int32_t TotalSize) {
  // Bytes not set below are zero, which fills the reserved area. The length is the same at each
  // call, so a second header can overwrite the first in place.
  uint8_t h[4 + TMultiStream::MainHeaderSize] = {'W', 'M', 'S', 'T'};
  PutInt32(h + 4, TMultiStream::Tag);
  PutInt32(h + 8, Compressed ? 1 : 0);
  PutInt32(h + 12, EntryCount);
  PutInt32(h + 16, TotalSize);
  Dest.WriteBuffer(h, sizeof h);
}

// The bytes of Name the archive keeps: at most 128, cut before a UTF-8
// character that would not fit whole (where the bytes there are not UTF-8,
// simply at 128).
size_t StoredNameLength(const std::string &Name) {
  const size_t max = TMultiStream::MaxNameLength;
  if (Name.size() <= max) return Name.size();
  auto byte = [&](size_t i) { return uint8_t(Name[i]); };
  auto continues = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (!continues(max)) return max;
  // The first byte of the character that the cut would split.
  size_t lead = max - 1;
  // Looks back over bytes 127 to 124 at most, as a UTF-8 character has no more than four bytes.
  while (lead > max - 4 && continues(lead))
    --lead;
  const uint8_t b = byte(lead);
  const size_t length = (b & 0xE0) == 0xC0   ? 2
                        : (b & 0xF0) == 0xE0 ? 3
                        : (b & 0xF8) == 0xF0 ? 4
                                             : 0;
  // With a two-byte character at 127 and 128, 127 + 2 > 128 gives a cut at 127. A lead byte whose
  // character would end before the cut is not valid UTF-8 here, so the name is cut at 128.
  return length > 0 && lead + length > max ? lead : max;
}

void WriteEntryHeader(TStream &Dest, int32_t StoredSize, int32_t UncompressedSize,
                      const std::string &Name) {
  uint8_t h[TMultiStream::EntryHeaderSize] = {};
  PutInt32(h, TMultiStream::Marker);
  PutInt32(h + 4, StoredSize);
  PutInt32(h + 8, UncompressedSize);
  const size_t n = StoredNameLength(Name);
  h[12] = static_cast<uint8_t>(n);
  std::memcpy(h + 13, Name.data(), n);
  Dest.WriteBuffer(h, sizeof h);
}

std::string SubHeaderMessage(int i) {
  return "EMultiStream: Error in SubHeader " + std::to_string(i);
}

// The entry stream as the codec's destination, refusing to grow beyond a
// budget: a small archive of long runs must not be able to fill the memory.
class TBoundedWriter : public TStream, public TDirectStream {
public:
  // FDirect is null when Target cannot lend its memory. WriteView then declines, and Advance may
  // be called only after a view was granted.
  TBoundedWriter(TStream &Target, int64_t Budget, std::string Refusal)
      : FTarget(Target), FDirect(dynamic_cast<TDirectStream *>(&Target)), FBudget(Budget),
        FRefusal(std::move(Refusal)) {}
  // The codec may restore straight into the target's memory; the budget is
  // checked when the bytes are taken in, as Write does.
  const uint8_t *ReadView(int64_t &Count) override {
    Count = 0;
    return nullptr;
  }
  uint8_t *WriteView(int64_t Count) override {
    return FDirect ? FDirect->WriteView(Count) : nullptr;
  }
  void Advance(int64_t Count, bool Written) override {
    if (Written) {
      // Comparing with the remainder avoids a sum that could overflow. With 100 bytes allowed and
      // 90 taken, 10 more pass and 11 are refused before the target's size takes them in.
      if (Count > FBudget - FWritten) throw EMultiStream(FRefusal);
      FWritten += Count;
    }
    FDirect->Advance(Count, Written);
  }
  int64_t Read(void *Buffer, int64_t Count) override { return FTarget.Read(Buffer, Count); }
  int64_t Write(const void *Buffer, int64_t Count) override {
    if (Count > FBudget - FWritten) throw EMultiStream(FRefusal);
    FWritten += Count;
    return FTarget.Write(Buffer, Count);
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override { return FTarget.Seek(Offset, Origin); }
  void SetSize(int64_t NewSize) override { FTarget.SetSize(NewSize); }
  int64_t Size() override { return FTarget.Size(); }

private:
  TStream &FTarget;
  TDirectStream *FDirect;
  int64_t FBudget;
  int64_t FWritten = 0;
  std::string FRefusal;
};

// Holds the codec of one compressed save or load and forgets it on the way
// out, failures included.
struct TCodecScope {
  TLZRW1KH *&Slot;
  std::unique_ptr<TLZRW1KH> Codec;
  explicit TCodecScope(TLZRW1KH *&S) : Slot(S) {}
  TLZRW1KH &Make() {
    Codec = std::make_unique<TLZRW1KH>();
    Slot = Codec.get();
    return *Codec;
  }
  // This body runs before Codec is destroyed, so Slot is never left pointing to a freed codec.
  ~TCodecScope() { Slot = nullptr; }
};

} // namespace

TMultiStream::TMultiStream() = default;

TMultiStream::~TMultiStream() {
  Clear();
}

void TMultiStream::AddEntry(const std::string &Name) {
  // The stream lives on the heap, so a reference from GetStream survives later additions. One from
  // GetName may not, since the vector moves its strings when it grows.
  FEntries.push_back(TEntry{Name, std::make_unique<TFastMemoryStream>()});
}

void TMultiStream::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EMultiStream("EMultiStream: Entry index " + std::to_string(Index) + " out of range");
}

void TMultiStream::DeleteEntry(int Index) {
  CheckIndex(Index);
  FEntries.erase(FEntries.begin() + Index);
}

void TMultiStream::Clear() {
  FEntries.clear();
}

const std::string &TMultiStream::GetName(int Index) const {
  CheckIndex(Index);
  return FEntries[size_t(Index)].Name;
}

TFastMemoryStream &TMultiStream::GetStream(int Index) const {
  CheckIndex(Index);
  return *FEntries[size_t(Index)].Stream;
}

// Both arguments are ignored, since the codec's percentage covers a single entry. A compressed run
// adds the block just processed here; a raw run has no codec and must add its bytes before
// calling.
void TMultiStream::ReportProgress(void *, int32_t) {
  if (!FProgressActive) return;
  if (FCodec) FBytesProcessed += FCodec->LastBlockSize;
  if (FBytesTotal > 0) {
    const double p = std::nearbyint(double(FBytesProcessed) / double(FBytesTotal) * 100.0);
    // A damaged TotalSize must not drive the figure out of 0..100.
    FCurrentPercent = static_cast<int32_t>(std::clamp(p, 0.0, 100.0));
  }
  if (FCurrentPercent != FLastPercent && OnProgress) OnProgress(this, FCurrentPercent);
  FLastPercent = FCurrentPercent;
}

void TMultiStream::SaveToStream(TStream &Dest) {
  FBytesProcessed = 0;
  FCurrentPercent = 0;
  FLastPercent = 0;
  int64_t total = 0;
  for (const auto &e : FEntries)
    total += e.Stream->Size();
  FBytesTotal = total;
  if (!Compressed) {
    // The raw form starts Dest over from 0, whereas the compressed form begins wherever Dest
    // stands.
    Dest.SetSize(total);
    Dest.SetPosition(0);
  }
  const int64_t base = Dest.Position();
  FProgressActive = static_cast<bool>(OnProgress);
  if (FProgressActive) OnProgress(this, 0);
  WriteMainHeader(Dest, Compressed, Count(), 0);

  int64_t sum = 0;
  TCodecScope scope(FCodec);
  if (Compressed) {
    TLZRW1KH &codec = scope.Make();
    codec.OnProgress = [this](void *Sender, int32_t Percent) { ReportProgress(Sender, Percent); };
    codec.SkipCRC = !Check_CRC;
    for (auto &e : FEntries) {
      TFastMemoryStream &s = *e.Stream;
      // CompressStream starts at the stream's position, so without the rewind only the rest of the
      // entry would be packed.
      s.SetPosition(0);
      sum += s.Size();
      const int64_t p0 = Dest.Position();
      const uint8_t placeholder[EntryHeaderSize] = {};
      // The stored size is known only after compressing, so 144 zero bytes hold the place until
      // the real header, of equal length, replaces them. Going to p1 afterwards puts Dest back
      // behind the chunk stream.
      Dest.WriteBuffer(placeholder, sizeof placeholder);
      codec.CompressStream(&s, &Dest);
      s.SetPosition(0);
      const int64_t p1 = Dest.Position();
      Dest.SetPosition(p0);
      WriteEntryHeader(Dest, codec.TotalOut, static_cast<int32_t>(s.Size()), e.Name);
      Dest.SetPosition(p1);
    }
  } else {
    // Each entry is stored whole, from its first byte.
    for (auto &e : FEntries) {
      TFastMemoryStream &s = *e.Stream;
      const auto size = static_cast<int32_t>(s.Size());
      sum += size;
      WriteEntryHeader(Dest, size, size, e.Name);
      Dest.WriteBuffer(s.Memory(), size);
      FBytesProcessed += size;
      ReportProgress(this, 0);
      s.SetPosition(0);
    }
  }
  const int64_t end = Dest.Position();
  Dest.SetPosition(base);
  WriteMainHeader(Dest, Compressed, Count(), static_cast<int32_t>(sum));
  Dest.SetPosition(end);
  FProgressActive = false;
  if (OnDone) OnDone(this);
}

void TMultiStream::LoadFromStream(TStream &Source) {
  FLastPercent = 0;
  // The old entries go before the magic is looked at, so even a refused source leaves the list
  // empty.
  Clear();
  char magic[4];
  Source.ReadBuffer(magic, 4);
  if (std::memcmp(magic, "WMST", 4) != 0) throw EMultiStream(MsgNotMultiStream);
  uint8_t h[MainHeaderSize];
  Source.ReadBuffer(h, sizeof h);
  // h starts behind the magic, so offsets are 4 below those of the archive layout: EntryCount, at
  // 12 there, is at 8 here.
  const int32_t tag = GetInt32(h);
  const int32_t flag = GetInt32(h + 4);
  const int32_t entryCount = GetInt32(h + 8);
  FBytesTotal = GetInt32(h + 12);
  FCurrentPercent = 0;
  FBytesProcessed = 0;
  FProgressActive = static_cast<bool>(OnProgress);
  if (FProgressActive) OnProgress(this, 0);
  if (tag != Tag || (flag != 0 && flag != 1) || entryCount < 0) throw EMultiStream(MsgMainHeader);
  CheckEntryCount(entryCount);
  Compressed = flag == 1;
  TCodecScope scope(FCodec);
  if (Compressed) {
    TLZRW1KH &codec = scope.Make();
    codec.OnProgress = [this](void *Sender, int32_t Percent) { ReportProgress(Sender, Percent); };
    codec.SkipCRC = !Check_CRC;
  }
  int64_t restored = 0;
  for (int i = 0; i < entryCount; ++i) {
    uint8_t eh[EntryHeaderSize];
    Source.ReadBuffer(eh, sizeof eh);
    if (GetInt32(eh) != Marker) throw EMultiStream(SubHeaderMessage(i));
    const int nameLength = eh[12];
    // The length byte can say up to 255, but eh has only 131 bytes behind it; the limit of 128
    // keeps the string inside eh.
    CheckNameLength(i, nameLength);
    // Added before its data is read, so a failure further down leaves this entry in the list,
    // perhaps with only part of its bytes.
    AddEntry(std::string(reinterpret_cast<const char *>(eh + 13), size_t(nameLength)));
    TFastMemoryStream &s = *FEntries.back().Stream;
    s.SetPosition(0);
    std::string refusal;
    const int64_t budget = Budget(i, restored, refusal);
    if (Compressed) {
      TBoundedWriter w(s, budget, refusal);
      // The chunk stream marks its own end, so the sizes in eh are not consulted; w throws once
      // the budget would be passed.
      FCodec->DecompressStream(&Source, &w);
    } else {
      const int32_t stored = GetInt32(eh + 4);
      if (stored < 0) throw EMultiStream(SubHeaderMessage(i));
      if (stored > budget) throw EMultiStream(refusal);
      if (stored > 0) s.CopyFrom(Source, stored); // CopyFrom takes 0 as "everything"
      FBytesProcessed += stored;
      ReportProgress(this, 0);
    }
    restored += s.Size();
  }
  FProgressActive = false;
  if (OnDone) OnDone(this);
}

void TMultiStream::CheckEntryCount(int64_t EntryCount) const {
  if (EntryCount > MaxEntryCount)
    throw EMultiStream("EMultiStream: Too many entries (" + std::to_string(EntryCount) +
                       ", at most " + std::to_string(MaxEntryCount) + ")");
}

void TMultiStream::CheckNameLength(int Index, int64_t Length) const {
  if (Length > MaxNameLength)
    throw EMultiStream("EMultiStream: Name too long in SubHeader " + std::to_string(Index));
}

int64_t TMultiStream::Budget(int Index, int64_t Restored, std::string &Refusal) const {
  // The nearer of the two bounds, and its message.
  const int64_t leftInTotal = MaxTotalSize - Restored;
  // With the default limits, 900 MiB already restored leave 124 MiB, so the archive's bound
  // applies. After 768 MiB exactly 256 MiB are left, and the tie goes to the entry's bound.
  if (MaxEntrySize <= leftInTotal) {
    Refusal = "EMultiStream: Entry " + std::to_string(Index) + " restores more than " +
              std::to_string(MaxEntrySize) + " bytes";
    return MaxEntrySize;
  }
  Refusal = "EMultiStream: Archive restores more than " + std::to_string(MaxTotalSize) + " bytes";
  return leftInTotal;
}

void TMultiStream::CheckLoadable(const std::vector<std::string> &Names,
                                 const std::vector<int64_t> &Sizes) const {
  // Sizes must hold one element per name. The checks run in the loader's order and through its own
  // helpers, so a changed limit reaches both.
  CheckEntryCount(int64_t(Names.size()));
  int64_t restored = 0;
  for (size_t i = 0; i < Names.size(); ++i) {
    CheckNameLength(int(i), int64_t(Names[i].size()));
    std::string refusal;
    if (Sizes[i] > Budget(int(i), restored, refusal)) throw EMultiStream(refusal);
    restored += Sizes[i];
  }
}

void TMultiStream::SaveToFile(const std::string &FileName) {
  // Written whole or not at all: a failure (a full disk, say) leaves an
  // earlier archive of that name as it was.
  TAtomicFileStream f(FileName);
  // Headers are patched by seeking back, so the bytes are final only when this returns; Commit has
  // to come after it.
  SaveToStream(f);
  f.Commit();
}

void TMultiStream::SaveEntryToFile(int Index, const std::string &FileName) {
  // Comes first so that a bad index throws before the file stream is opened.
  TFastMemoryStream &s = GetStream(Index);
  TAtomicFileStream f(FileName);
  f.WriteBuffer(s.Memory(), s.Size());
  f.Commit();
}
