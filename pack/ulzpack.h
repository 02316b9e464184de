#pragma once
// The LZRW1-KH codec: a byte stream becomes one self-delimiting chunk stream
// and back.
//
// Chunk stream (integers little-endian):
//   "LZRW" | { length L (1..32769, int32) | block of L bytes } | 0 | CRC (uint32)
// A reader stops at any length of 0 or below. The CRC register (see ucrc16.h)
// covers every restored byte; a stored 0 means "no CRC".
//
// Block, restoring n bytes (1..32768):
//   0x80, the n bytes as they are                         (stored)
//   0x40, control word, items...                          (compressed)
// Control words are 16-bit big-endian and consumed from the top bit down, one
// bit per item; after every 16 items a new control word precedes the next
// item. Bit 0: a literal byte. Bit 1: a two-byte big-endian copy item
// (distance D = upper 12 bits, 1..4095; length = lower 4 bits + 3) or, when
// those 12 bits are 0, a four-byte run item 00, (count - 16) as 16-bit
// big-endian, byte value.
#include "pack/udirectstream.h"
#include "platform/exception.h"
#include "platform/tstream.h"

#include <cstdint>
#include <functional>
#include <memory>

class TLaneEncoder;

// Progress callback: Sender is the reporting object, Percent 0..100.
using TProgressEvent = std::function<void(void *Sender, int32_t Percent)>;

// The codec's failures; the message says what went wrong.
class ELzrw1KHCompressor : public Exception {
public:
  using Exception::Exception;
};

class TLZRW1KH {
public:
  // Largest input of one block, and the largest block a reader accepts.
  static constexpr int MaxBlockInput = 32768;
  static constexpr int MaxBlockLength = MaxBlockInput + 1;
  // Room CompressBlock may use beyond n bytes of input.
  static constexpr int CompressSlack = 16;
  static constexpr int BufferSize = MaxBlockInput + CompressSlack; // 32,784

  TLZRW1KH();
  ~TLZRW1KH();
  TLZRW1KH(const TLZRW1KH &) = delete;
  TLZRW1KH &operator=(const TLZRW1KH &) = delete;

  bool SkipCRC = true;  // no CRC computed (0 stored) and none verified
  int32_t TotalIn = 0;  // payload bytes read by the last stream operation
  int32_t TotalOut = 0; // payload bytes written by the last stream operation
  double ElapsedSeconds = 0;
  TProgressEvent OnProgress;
  int16_t *HashTable = nullptr; // 4096 slots: last block position seen, -1 empty
  int32_t LastBlockSize = 0;    // uncompressed size of the block just processed

  // Reads Source from its position to its end; writes one chunk stream to Dest.
  void CompressStream(TStream *Source, TStream *Dest);
  // Reads one chunk stream at Source's position (leaving Source just behind its
  // CRC) and writes the restored bytes to Dest.
  void DecompressStream(TStream *Source, TStream *Dest);

  // Compresses Src[0..n-1] (1 <= n <= 32768) into Dst (room for n + 16 bytes);
  // returns the block length.
  uint16_t CompressBlock(const uint8_t *Src, uint8_t *Dst, int n);
  // Restores the block Src[0..L-1] into Dst (room for 32768 bytes); returns the
  // number of bytes restored. Rejects blocks that would read or write outside
  // those bounds with ELzrw1KHCompressor.
  uint16_t DecompressBlock(const uint8_t *Src, uint8_t *Dst, int L);
  // Looks up the 3 bytes at p in HashTable and enters p there; a match of
  // 3..18 bytes at most 4095 bytes back gives true, its position and length.
  bool FindMatch(const uint8_t *Src, int p, int n, int &MatchPos, int &MatchLen);

private:
  // What every stream operation does first: the arguments checked, the
  // counters cleared, the source's size noted for the progress figure.
  void StartStream(TStream *Source, TStream *Dest);
  // Counts one block (in 64 bits; the public counters wrap at 2 GiB), sets
  // LastBlockSize and reports the progress.
  void CountBlock(int64_t BlockIn, int64_t BlockOut, int32_t BlockSize);
  int64_t FTotalIn = 0, FTotalOut = 0, FSourceSize = 0;

  // The block buffers of the stream functions, made at first need and kept
  // (uninitialised: every byte read from them was written first).
  uint8_t *InBuffer();
  uint8_t *OutBuffer();
  std::unique_ptr<uint8_t[]> FIn, FOut;
  // The interleaved encoder of CompressStream, made at first need.
  std::unique_ptr<TLaneEncoder> FLanes;
};
