#pragma once
// Byte streams: the one interface through which arrays, codecs and archives
// read and write bytes, over memory blocks and files. Standard library only.
#include "platform/exception.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class EStreamError : public Exception {
public:
  using Exception::Exception;
};
CYCLARA_EXCEPTION(EReadError, EStreamError, "Stream read error");
CYCLARA_EXCEPTION(EWriteError, EStreamError, "Stream write error");
class EFOpenError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
  virtual ~TStream() = default;

  // Reads up to Count bytes into Buffer; returns how many were read (0 at end).
  virtual int64_t Read(void *Buffer, int64_t Count) = 0;
  // Writes up to Count bytes; returns how many were written.
  virtual int64_t Write(const void *Buffer, int64_t Count) = 0;
  // Moves the position; returns the new position from the beginning.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  // Sets the stream's size; the position is kept unless it lies beyond it.
  virtual void SetSize(int64_t NewSize) = 0;

  virtual int64_t Size();
  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }

  // Reads exactly Count bytes or raises EReadError (the bytes that were there
  // have been consumed by then).
  void ReadBuffer(void *Buffer, int64_t Count);
  // Writes exactly Count bytes or raises EWriteError.
  void WriteBuffer(const void *Buffer, int64_t Count);
  // Copies Count bytes from Source at its position (Count 0: all of Source
  // from its beginning). Returns the number of bytes copied.
  int64_t CopyFrom(TStream &Source, int64_t Count);

  // Little-endian integers, the byte order of every stored format.
  void WriteInt32(int32_t Value);
  int32_t ReadInt32();
  void WriteUInt16(uint16_t Value);
  uint16_t ReadUInt16();
  void WriteByte(uint8_t Value) { WriteBuffer(&Value, 1); }
  uint8_t ReadByte() {
    uint8_t b;
    ReadBuffer(&b, 1);
    return b;
  }
};

// A stream over a growable block of memory it owns.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> Bytes) : FData(std::move(Bytes)) {}

  int64_t Read(void *Buffer, int64_t Count) override;
  int64_t Write(const void *Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }

  uint8_t *Memory() { return FData.data(); }
  const std::vector<uint8_t> &Bytes() const { return FData; }
  void Clear() {
    FData.clear();
    FPosition = 0;
  }
  void LoadFromFile(const std::string &FileName);
  void SaveToFile(const std::string &FileName);

private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// A stream over a file on disk.
class TFileStream : public TStream {
public:
  enum TMode { fmOpenRead, fmOpenWrite, fmOpenReadWrite, fmCreate };
  // Raises EFOpenError ("Cannot open file "<name>". <reason>") when the file
  // cannot be opened or created.
  TFileStream(const std::string &FileName, TMode Mode);
  // Closes a file still open without a word: whoever writes calls Close.
  ~TFileStream() override;
  TFileStream(const TFileStream &) = delete;
  TFileStream &operator=(const TFileStream &) = delete;

  int64_t Read(void *Buffer, int64_t Count) override;
  int64_t Write(const void *Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  const std::string &FileName() const { return FFileName; }

  // Flushes what is still buffered and closes the file. A write that the
  // system refuses only now (a full disk, a quota) raises EWriteError with
  // the system's reason: the file is then incomplete. Closing twice does
  // nothing.
  void Close();

protected:
  // For descendants that open the file themselves.
  explicit TFileStream(std::string FileName) : FFileName(std::move(FileName)) {}
  std::FILE *FFile = nullptr;
  std::string FFileName;
};

// A file written whole or not at all. The bytes go to a new temporary file
// beside FileName (created exclusively, so nothing planted there is followed);
// Commit closes it, reporting a failed flush or close, and only then renames
// it over FileName. Without a successful Commit the temporary file is removed
// and an earlier file of that name stays as it was. An existing file is
// replaced, not written through: a hard link to it keeps the old bytes; the
// new file takes over its permission bits.
class TAtomicFileStream : public TFileStream {
public:
  // Raises EFOpenError when the temporary file cannot be created.
  explicit TAtomicFileStream(const std::string &FileName);
  ~TAtomicFileStream() override;

  // Raises EWriteError when the bytes could not all be written or the file
  // cannot be put in place; the target is then untouched.
  void Commit();

private:
  std::string FTempName;
  bool FCommitted = false;
};
