#pragma once
// Growable arrays of fixed-size elements. TDArray stores raw elements of any
// byte size in one contiguous block and never interprets them; its capacity
// follows the count both ways in steps of 64 elements. TIntegerArray is a
// typed wrapper for 32-bit integers.
#include "platform/exception.h"
#include "platform/tstream.h"

#include <cstdint>
#include <memory>

CYCLARA_EXCEPTION(EOutofRange, Exception, "Out of range!");
CYCLARA_EXCEPTION(EImpossibleCondition, Exception, "Ack!");
// A stored array whose header cannot describe an array.
CYCLARA_EXCEPTION(EArrayFormat, Exception, "Invalid array data in stream");

class TAbstractArray {
public:
  virtual ~TAbstractArray() = default;

  // The virtual operations, in the order of the virtual table.
  virtual void *ItemPtr(int32_t Index) = 0;
  virtual void SetCount(int32_t NewCount) = 0;
  virtual void Create(int32_t ElementSize) = 0;
  virtual void Assign(TAbstractArray *Source) = 0;
  virtual void SetItem(int32_t Index, const void *Value) = 0;
  virtual void GetItem(int32_t Index, void *Value) = 0;
  virtual void Append(const void *Value) = 0;
  virtual void Clear() = 0;
  virtual void Delete(int32_t Index) = 0;
  virtual void SaveToStream(TStream &Stream) = 0;
  virtual void LoadFromStream(TStream &Stream) = 0;

  int32_t Count() const { return FCount; }
  int32_t ElementSize() const { return FElementSize; }

protected:
  int32_t FElementSize = 0;
  int32_t FCount = 0;
};

class TDArray : public TAbstractArray {
public:
  explicit TDArray(int32_t ElementSize) { TDArray::Create(ElementSize); }
  ~TDArray() override = default;
  TDArray(const TDArray &) = delete;
  TDArray &operator=(const TDArray &) = delete;

  void *ItemPtr(int32_t Index) override {
    return FData.get() + static_cast<ptrdiff_t>(Index) * FElementSize;
  }
  void SetCount(int32_t NewCount) override;
  void Create(int32_t ElementSize) override;
  void Assign(TAbstractArray *Source) override;
  void SetItem(int32_t Index, const void *Value) override;
  void GetItem(int32_t Index, void *Value) override;
  void Append(const void *Value) override;
  void Clear() override;
  void Delete(int32_t Index) override;
  void SaveToStream(TStream &Stream) override;
  // Replaces the array with the stream's. A header with a negative count or a
  // non-positive element size raises EArrayFormat and leaves the array as it
  // was; a stream that ends early raises the stream's read error.
  void LoadFromStream(TStream &Stream) override;

  // Sizes the block for NewCount elements: (NewCount div 64 + 1) * 64.
  void AdjustCapacity(int32_t NewCount);
  int32_t Capacity() const { return FCapacity; }

private:
  int32_t FCapacity = 0;
  std::unique_ptr<uint8_t[]> FData;
};

class TIntegerArray {
public:
  TIntegerArray() : FArray(std::make_unique<TDArray>(4)) {}
  int32_t Count() const { return FArray->Count(); }
  void SetCount(int32_t N) { FArray->SetCount(N); }
  int32_t GetItem(int32_t Index) {
    int32_t v;
    FArray->GetItem(Index, &v);
    return v;
  }
  void Add(int32_t Value) { FArray->Append(&Value); }
  TDArray &Array() { return *FArray; }

private:
  std::unique_ptr<TDArray> FArray;
};
