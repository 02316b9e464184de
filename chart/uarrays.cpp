/*
 * Stores elements as raw bytes in one block whose capacity follows from the count alone. SetCount,
 * Append, Clear and Delete resize through AdjustCapacity, which keeps the contents; Assign and
 * LoadFromStream can also change the element size, so they start a fresh block.
 */
#include "chart/uarrays.h"

#include <cstring>

void TDArray::Create(int32_t ElementSize) {
  FElementSize = ElementSize;
  FCount = 0;
  FCapacity = 64;
  FData = std::make_unique<uint8_t[]>(static_cast<size_t>(64) * ElementSize);
}

void TDArray::AdjustCapacity(int32_t NewCount) {
  // One slot is always spare: 63 elements get 64 places, 64 get 128.
  const int32_t newCap = (NewCount / 64 + 1) * 64;
  if (newCap == FCapacity) return;
  const size_t newBytes = static_cast<size_t>(newCap) * FElementSize;
  const size_t oldBytes = static_cast<size_t>(FCapacity) * FElementSize;
  std::unique_ptr<uint8_t[]> block;
  try {
    // Allocating before the old block is released leaves data and capacity intact when memory runs
    // out.
    block = std::make_unique<uint8_t[]>(newBytes);
  } catch (const std::bad_alloc &) {
    throw EOutOfMemory();
  }
  std::memcpy(block.get(), FData.get(), std::min(newBytes, oldBytes));
  FData = std::move(block);
  FCapacity = newCap;
}

// Places beyond the old capacity start as zero, but places regained within the same block keep
// their earlier bytes.
void TDArray::SetCount(int32_t NewCount) {
  AdjustCapacity(NewCount);
  FCount = NewCount;
}

void TDArray::Assign(TAbstractArray *Source) {
  if (!Source) return;
  const int32_t size = Source->ElementSize();
  const int32_t count = Source->Count();
  Clear();
  FElementSize = size;
  // Clear leaves a block sized for the old element size, so a new one is made here by
  // AdjustCapacity's rule.
  FCapacity = (count / 64 + 1) * 64;
  FData = std::make_unique<uint8_t[]>(static_cast<size_t>(FCapacity) * size);
  FCount = count;
  if (count > 0) std::memcpy(FData.get(), Source->ItemPtr(0), static_cast<size_t>(count) * size);
}

void TDArray::SetItem(int32_t Index, const void *Value) {
  if (Index < 0 || Index >= FCount) throw EOutofRange();
  std::memcpy(ItemPtr(Index), Value, static_cast<size_t>(FElementSize));
}

void TDArray::GetItem(int32_t Index, void *Value) {
  if (Index < 0 || Index >= FCount) throw EOutofRange();
  std::memcpy(Value, ItemPtr(Index), static_cast<size_t>(FElementSize));
}

void TDArray::Append(const void *Value) {
  ++FCount;
  AdjustCapacity(FCount);
  SetItem(FCount - 1, Value);
}

void TDArray::Clear() {
  SetCount(0);
}

void TDArray::Delete(int32_t Index) {
  if (Index + 1 < FCount)
    std::memmove(ItemPtr(Index), ItemPtr(Index + 1),
                 static_cast<size_t>(FCount - Index - 1) * FElementSize);
  // This can also shrink the block: going from 64 elements to 63 halves the capacity.
  SetCount(FCount - 1);
}

void TDArray::SaveToStream(TStream &Stream) {
  Stream.WriteInt32(FCount);
  Stream.WriteInt32(FElementSize);
  for (int32_t i = 0; i < FCount; ++i)
    Stream.WriteBuffer(ItemPtr(i), FElementSize);
}

void TDArray::LoadFromStream(TStream &Stream) {
  const int32_t count = Stream.ReadInt32();
  const int32_t size = Stream.ReadInt32();
  if (count < 0 || size <= 0)
    throw EArrayFormat("Invalid array data in stream: count " + std::to_string(count) +
                       ", element size " + std::to_string(size));
  // The limit covers the whole block, spare slots included, in 64 bits: with 4-byte elements,
  // 536870847 pass and 536870848 do not. Both checks precede Clear, so a rejected header costs no
  // data.
  if (static_cast<int64_t>(count / 64 + 1) * 64 * size > INT32_MAX)
    throw EArrayFormat("Invalid array data in stream: " + std::to_string(count) + " elements of " +
                       std::to_string(size) + " bytes is too large");
  Clear();
  FElementSize = size;
  FCapacity = 0; // forces a block of the new element size
  AdjustCapacity(count);
  FCount = count;
  for (int32_t i = 0; i < count; ++i)
    Stream.ReadBuffer(ItemPtr(i), size);
}
