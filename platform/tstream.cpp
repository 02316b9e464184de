/*
 * Moves bytes between callers and either a growing memory block or a stdio file. The base class
 * builds exact-length transfers, chunked copying and little-endian integers on the virtual Read,
 * Write and Seek, so descendants supply raw transfer, positioning and resizing. Stdio buffers file
 * writes, so a failure may surface only in Close, which must run before the output counts as
 * written. The atomic variant fills a temporary file and needs Commit as its last step;
 * destruction without it discards the bytes.
 */
#include "platform/tstream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#ifdef _WIN32
#include <io.h>
// Windows has a 32-bit long, so plain fseek and ftell could not address files past 2 GiB.
#define fseeko _fseeki64
#define ftello _ftelli64
#define ftruncate _chsize_s
#define fileno _fileno
using off_t = int64_t;
#else
#include <unistd.h>
#endif

// Measures by seeking to the end and back, so it moves the position for a moment and suits only
// seekable streams.
int64_t TStream::Size() {
  const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  const int64_t end = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return end;
}

void TStream::ReadBuffer(void *Buffer, int64_t Count) {
  if (Count <= 0) return;
  auto *p = static_cast<uint8_t *>(Buffer);
  int64_t done = 0;
  // Read may return fewer bytes than asked before the end, so partial results are gathered until
  // Count is reached; only a zero or negative result is a failure.
  while (done < Count) {
    const int64_t n = Read(p + done, Count - done);
    if (n <= 0) throw EReadError();
    done += n;
  }
}

void TStream::WriteBuffer(const void *Buffer, int64_t Count) {
  if (Count <= 0) return;
  // Unlike ReadBuffer this does not retry: a short write already counts as a failure.
  if (Write(Buffer, Count) != Count) throw EWriteError();
}

int64_t TStream::CopyFrom(TStream &Source, int64_t Count) {
  // A caller passing a computed length must handle zero itself, since zero here rewinds Source and
  // copies everything.
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  // At most 64 KiB is held at once: 150000 bytes go as 65536, 65536 and 18928.
  std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(Count, 1 << 16)));
  int64_t left = Count;
  while (left > 0) {
    const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(buf.size()));
    Source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    left -= n;
  }
  return Count;
}

void TStream::WriteInt32(int32_t Value) {
  const auto v = static_cast<uint32_t>(Value);
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  WriteBuffer(b, 4);
}

int32_t TStream::ReadInt32() {
  uint8_t b[4];
  ReadBuffer(b, 4);
  // Widening to unsigned before shifting keeps a top byte of 0x80 or more out of the sign bit of
  // an int. Bytes 04 03 02 01 give 0x01020304.
  return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                              uint32_t(b[3]) << 24);
}

void TStream::WriteUInt16(uint16_t Value) {
  const uint8_t b[2] = {uint8_t(Value), uint8_t(Value >> 8)};
  WriteBuffer(b, 2);
}

uint16_t TStream::ReadUInt16() {
  uint8_t b[2];
  ReadBuffer(b, 2);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

// ---- TMemoryStream ----

int64_t TMemoryStream::Read(void *Buffer, int64_t Count) {
  // Negative when the position was moved past the end; the clamp below then reads nothing and
  // leaves the position alone.
  const int64_t avail = Size() - FPosition;
  const int64_t n = std::max<int64_t>(0, std::min(Count, avail));
  if (n > 0) std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void *Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  const int64_t end = FPosition + Count;
  // Growing fills any gap with zeros: with 4 bytes stored and the position at 10, writing 2 bytes
  // gives size 12 and zeros at 4 to 9.
  if (end > Size()) FData.resize(static_cast<size_t>(end));
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = 0;
  if (Origin == TSeekOrigin::soCurrent) base = FPosition;
  if (Origin == TSeekOrigin::soEnd) base = Size();
  FPosition = std::max<int64_t>(0, base + Offset);
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  FData.resize(static_cast<size_t>(std::max<int64_t>(0, NewSize)));
  if (FPosition > Size()) FPosition = Size();
}

void TMemoryStream::LoadFromFile(const std::string &FileName) {
  TFileStream f(FileName, TFileStream::fmOpenRead);
  const int64_t n = f.Size();
  // Read into a local block first, so a failed read leaves the present contents and position
  // intact.
  std::vector<uint8_t> data(static_cast<size_t>(n));
  f.ReadBuffer(data.data(), n);
  FData = std::move(data);
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::string &FileName) {
  TAtomicFileStream f(FileName);
  f.WriteBuffer(FData.data(), Size());
  f.Commit();
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string &FileName, TMode Mode) : FFileName(FileName) {
  const char *m = "rb";
  switch (Mode) {
  case fmOpenRead:
    m = "rb";
    break;
  case fmOpenWrite:
  case fmOpenReadWrite:
    // Needs an existing file and keeps its contents, whereas "w+b" creates the file or empties it.
    m = "r+b";
    break;
  case fmCreate:
    m = "w+b";
    break;
  }
  FFile = std::fopen(FileName.c_str(), m);
  if (!FFile) throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
}

TFileStream::~TFileStream() {
  if (FFile) std::fclose(FFile);
}

void TFileStream::Close() {
  if (!FFile) return;
  std::FILE *const f = FFile;
  // Cleared before anything can throw, so the destructor never closes the same handle again.
  FFile = nullptr;
  // A write refused earlier leaves the error flag set; a buffered one is
  // refused by the flush; some file systems refuse only when the file is
  // closed.
  int error = std::ferror(f) ? EIO : 0;
  errno = 0;
  if (std::fflush(f) != 0 && !error) error = errno ? errno : EIO;
  errno = 0;
  if (std::fclose(f) != 0 && !error) error = errno ? errno : EIO;
  if (error) throw EWriteError("Cannot write file \"" + FFileName + "\". " + std::strerror(error));
}

// ---- TAtomicFileStream ----

namespace {

// A name for a temporary file in the folder of FileName.
std::string TemporaryBeside(const std::string &FileName) {
  static std::mt19937_64 random{std::random_device{}()};
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
  // The same folder keeps the later rename within one directory; a bare file name gives an empty
  // folder and thus a relative name.
  const std::filesystem::path folder = std::filesystem::path(FileName).parent_path();
  return (folder / (".cyclara-" + std::string(suffix) + ".tmp")).string();
}

} // namespace

TAtomicFileStream::TAtomicFileStream(const std::string &FileName) : TFileStream(FileName) {
  int error = 0;
  for (int attempt = 0; attempt < 8 && !FFile; ++attempt) {
    FTempName = TemporaryBeside(FileName);
    // "x": created here and now, or not at all (no file or link planted
    // under that name is opened).
    FFile = std::fopen(FTempName.c_str(), "wb+x");
    error = errno;
    // Only a name collision is worth another random name; other errors would just repeat.
    if (!FFile && error != EEXIST) break;
  }
  if (!FFile) throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(error));
}

TAtomicFileStream::~TAtomicFileStream() {
  if (FCommitted) return;
  if (FFile) {
    std::fclose(FFile);
    FFile = nullptr;
  }
  // Also reached after a failed Commit, where Close has already cleared FFile but the temporary
  // file may remain.
  std::remove(FTempName.c_str());
}

void TAtomicFileStream::Commit() {
  namespace fs = std::filesystem;
  // Must precede the rename, so that a failed flush or close throws while the target is still the
  // old file.
  Close();
  std::error_code ec;
  const fs::file_status old = fs::status(FFileName, ec);
  if (!ec && fs::is_regular_file(old)) fs::permissions(FTempName, old.permissions(), ec);
  // Overwrites ec, so failing to copy the permissions does not stop the replacement.
  fs::rename(FTempName, FFileName, ec);
  if (ec) throw EWriteError("Cannot write file \"" + FFileName + "\". " + ec.message());
  FCommitted = true;
}

int64_t TFileStream::Read(void *Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  return static_cast<int64_t>(std::fread(Buffer, 1, static_cast<size_t>(Count), FFile));
}

int64_t TFileStream::Write(const void *Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  errno = 0;
  const size_t n = std::fwrite(Buffer, 1, static_cast<size_t>(Count), FFile);
  // The system's reason is known only now.
  if (n < static_cast<size_t>(Count) && errno)
    throw EWriteError("Cannot write file \"" + FFileName + "\". " + std::strerror(errno));
  return static_cast<int64_t>(n);
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                     : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                        : SEEK_END;
  if (fseeko(FFile, static_cast<off_t>(Offset), whence) != 0) return ftello(FFile);
  return ftello(FFile);
}

void TFileStream::SetSize(int64_t NewSize) {
  // Buffered bytes must reach the file before it is resized, or a later flush could write them
  // beyond the new end.
  std::fflush(FFile);
  if (ftruncate(fileno(FFile), static_cast<off_t>(NewSize)) != 0) throw EWriteError();
  if (ftello(FFile) > NewSize) fseeko(FFile, static_cast<off_t>(NewSize), SEEK_SET);
}
