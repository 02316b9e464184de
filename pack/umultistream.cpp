#include "pack/umultistream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
  uint8_t h[4 + TMultiStream::MainHeaderSize] = {'W', 'M', 'S', 'T'};
  PutInt32(h + 4, TMultiStream::Tag);
  PutInt32(h + 8, Compressed ? 1 : 0);
  PutInt32(h + 12, EntryCount);
  PutInt32(h + 16, TotalSize);
  Dest.WriteBuffer(h, sizeof h);
}

void WriteEntryHeader(TStream &Dest, int32_t StoredSize, int32_t UncompressedSize,
                      const std::string &Name) {
  uint8_t h[TMultiStream::EntryHeaderSize] = {};
  PutInt32(h, TMultiStream::Marker);
  PutInt32(h + 4, StoredSize);
  PutInt32(h + 8, UncompressedSize);
  const size_t n = std::min<size_t>(Name.size(), TMultiStream::MaxNameLength);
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
  ~TCodecScope() { Slot = nullptr; }
};

} // namespace

TMultiStream::TMultiStream() = default;

TMultiStream::~TMultiStream() {
  Clear();
}

void TMultiStream::AddEntry(const std::string &Name) {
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
      s.SetPosition(0);
      sum += s.Size();
      const int64_t p0 = Dest.Position();
      const uint8_t placeholder[EntryHeaderSize] = {};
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
  Clear();
  char magic[4];
  Source.ReadBuffer(magic, 4);
  if (std::memcmp(magic, "WMST", 4) != 0) throw EMultiStream(MsgNotMultiStream);
  uint8_t h[MainHeaderSize];
  Source.ReadBuffer(h, sizeof h);
  const int32_t tag = GetInt32(h);
  const int32_t flag = GetInt32(h + 4);
  const int32_t entryCount = GetInt32(h + 8);
  FBytesTotal = GetInt32(h + 12);
  FCurrentPercent = 0;
  FBytesProcessed = 0;
  FProgressActive = static_cast<bool>(OnProgress);
  if (FProgressActive) OnProgress(this, 0);
  if (tag != Tag || (flag != 0 && flag != 1) || entryCount < 0) throw EMultiStream(MsgMainHeader);
  if (entryCount > MaxEntryCount)
    throw EMultiStream("EMultiStream: Too many entries (" + std::to_string(entryCount) +
                       ", at most " + std::to_string(MaxEntryCount) + ")");
  Compressed = flag == 1;
  TCodecScope scope(FCodec);
  if (Compressed) {
    TLZRW1KH &codec = scope.Make();
    codec.OnProgress = [this](void *Sender, int32_t Percent) { ReportProgress(Sender, Percent); };
    codec.SkipCRC = !Check_CRC;
  }
  const std::string tooLargeTotal =
      "EMultiStream: Archive restores more than " + std::to_string(MaxTotalSize) + " bytes";
  int64_t restored = 0;
  for (int i = 0; i < entryCount; ++i) {
    uint8_t eh[EntryHeaderSize];
    Source.ReadBuffer(eh, sizeof eh);
    if (GetInt32(eh) != Marker) throw EMultiStream(SubHeaderMessage(i));
    const int nameLength = eh[12];
    if (nameLength > MaxNameLength)
      throw EMultiStream("EMultiStream: Name too long in SubHeader " + std::to_string(i));
    AddEntry(std::string(reinterpret_cast<const char *>(eh + 13), size_t(nameLength)));
    TFastMemoryStream &s = *FEntries.back().Stream;
    s.SetPosition(0);
    const std::string tooLargeEntry = "EMultiStream: Entry " + std::to_string(i) +
                                      " restores more than " + std::to_string(MaxEntrySize) +
                                      " bytes";
    const int64_t budgetTotal = MaxTotalSize - restored;
    const bool entryBound = MaxEntrySize <= budgetTotal;
    const int64_t budget = entryBound ? MaxEntrySize : budgetTotal;
    const std::string &refusal = entryBound ? tooLargeEntry : tooLargeTotal;
    if (Compressed) {
      TBoundedWriter w(s, budget, refusal);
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

void TMultiStream::SaveToFile(const std::string &FileName) {
  try {
    TFileStream f(FileName, TFileStream::fmCreate);
    SaveToStream(f);
  } catch (const EFOpenError &) {
    throw;
  } catch (...) {
    // A half-written archive is worse than none.
    std::remove(FileName.c_str());
    throw;
  }
}

void TMultiStream::SaveEntryToFile(int Index, const std::string &FileName) {
  TFastMemoryStream &s = GetStream(Index);
  TFileStream f(FileName, TFileStream::fmCreate);
  f.WriteBuffer(s.Memory(), s.Size());
}
