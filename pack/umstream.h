#pragma once
// TFastMemoryStream: the store of an archive entry. One contiguous block that
// grows in whole steps of 64 KiB, never byte by byte, so a page of a few
// kilobytes needs no reallocation at all. Sizes are 32-bit as in the format.
#include "pack/udirectstream.h"
#include "platform/tstream.h"

#include <cstdint>

class TFastMemoryStream : public TStream, public TDirectStream {
public:
  static constexpr int32_t Step = 65536;

  TFastMemoryStream();
  ~TFastMemoryStream() override;
  TFastMemoryStream(const TFastMemoryStream &) = delete;
  TFastMemoryStream &operator=(const TFastMemoryStream &) = delete;

  int64_t Read(void *Buffer, int64_t Count) override;
  int64_t Write(const void *Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  // Size = NewSize, Capacity = (NewSize div 64 KiB + 1) x 64 KiB; the position
  // is left where it is.
  void SetSize(int64_t NewSize) override;
  int64_t Size() override { return FSize; }

  // Reads lend the bytes from the position on; writes get room only where
  // Write would not have to grow the block, so the capacity stays the same.
  const uint8_t *ReadView(int64_t &Count) override;
  uint8_t *WriteView(int64_t Count) override;
  void Advance(int64_t Count, bool Written) override;

  uint8_t *Memory() const { return FMemory; }
  int32_t Capacity() const { return FCapacity; }

private:
  void Reallocate(int64_t NewCapacity);

  uint8_t *FMemory = nullptr;
  int32_t FSize = 0;
  int32_t FCapacity = 0;
  int32_t FPosition = 0;
};
