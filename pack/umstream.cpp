/*
 * Holds a growing run of bytes in one heap block obtained with realloc, with size and position
 * kept apart. The constructor, Write and SetSize go through Reallocate with a capacity above the
 * size they need, and Read and Write copy at the position. ReadView and WriteView instead lend a
 * pointer into the block, and Advance then does the bookkeeping that a copy would have done. A
 * reallocation may move the block, which ends the life of such pointers.
 */
#include "pack/umstream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

TFastMemoryStream::TFastMemoryStream() {
  Reallocate(Step);
}

TFastMemoryStream::~TFastMemoryStream() {
  std::free(FMemory);
}

void TFastMemoryStream::Reallocate(int64_t NewCapacity) {
  // Sizes and positions are 32-bit: a block beyond 2 GiB cannot be addressed.
  if (NewCapacity > std::numeric_limits<int32_t>::max()) throw EOutOfMemory();
  // The result goes to p first: when realloc fails the old block is still allocated, so FMemory
  // must keep pointing to it.
  void *p = std::realloc(FMemory, static_cast<size_t>(NewCapacity));
  if (!p) throw EOutOfMemory();
  FMemory = static_cast<uint8_t *>(p);
  FCapacity = static_cast<int32_t>(NewCapacity);
}

int64_t TFastMemoryStream::Read(void *Buffer, int64_t Count) {
  const int64_t n = std::max<int64_t>(0, std::min<int64_t>(Count, int64_t(FSize) - FPosition));
  if (n > 0) std::memcpy(Buffer, FMemory + FPosition, static_cast<size_t>(n));
  FPosition += static_cast<int32_t>(n);
  return n;
}

int64_t TFastMemoryStream::Write(const void *Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  const int64_t end = int64_t(FPosition) + Count;
  if (end > FSize) {
    // The growth rule counts from the size; a position set beyond the size
    // (no caller does that) counts from the position, the gap zero-filled.
    const int64_t need = std::max<int64_t>(int64_t(FSize) + Count, end);
    // A need of 65535 still fits the first 65536 bytes; 65536 gives (1 + 1) * 65536 = 131072, so
    // at least one byte stays spare.
    if (need >= FCapacity) Reallocate(std::max<int64_t>((need / Step + 1) * Step, Step));
    if (FPosition > FSize) std::memset(FMemory + FSize, 0, size_t(FPosition - FSize));
  }
  std::memcpy(FMemory + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = static_cast<int32_t>(end);
  if (FPosition > FSize) FSize = FPosition;
  return Count;
}

int64_t TFastMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = 0;
  if (Origin == TSeekOrigin::soCurrent) base = FPosition;
  if (Origin == TSeekOrigin::soEnd) base = FSize;
  const int64_t pos = std::clamp<int64_t>(base + Offset, 0, std::numeric_limits<int32_t>::max());
  FPosition = static_cast<int32_t>(pos);
  return FPosition;
}

void TFastMemoryStream::SetSize(int64_t NewSize) {
  NewSize = std::max<int64_t>(0, NewSize);
  Reallocate((NewSize / Step + 1) * Step);
  FSize = static_cast<int32_t>(NewSize);
}

const uint8_t *TFastMemoryStream::ReadView(int64_t &Count) {
  Count = std::max<int64_t>(0, int64_t(FSize) - FPosition);
  return FMemory + std::min(FPosition, FSize);
}

uint8_t *TFastMemoryStream::WriteView(int64_t Count) {
  // Write grows the block when size + count reaches the capacity.
  if (Count <= 0 || FPosition > FSize || int64_t(FSize) + Count >= FCapacity) return nullptr;
  return FMemory + FPosition;
}

void TFastMemoryStream::Advance(int64_t Count, bool Written) {
  // No bounds are checked here: Count must lie within what the preceding view lent.
  FPosition = static_cast<int32_t>(FPosition + Count);
  if (Written && FPosition > FSize) FSize = FPosition;
}
