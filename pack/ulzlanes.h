#pragma once
// TLaneEncoder: compresses up to four blocks at once.
//
// Every item of a block waits for a chain of loads (the hash slot, the table
// entry, the candidate's bytes) whose outcome decides where the next item
// starts, so one block alone keeps the processor waiting. Blocks are
// independent, so the encoder takes the items of up to four blocks in turn
// in one thread, without branches on the data, and the processor works on one
// block while another waits. Where a lane meets literals alone (pictures,
// packed data), it goes on by itself one item at a time with branches, which
// are then right nearly every time. Each result is byte for byte the block
// TLZRW1KH::CompressBlock gives.
#include <cstddef>
#include <cstdint>
#include <memory>

class TLaneEncoder {
public:
  static constexpr int MaxLanes = 4;
  static constexpr int MaxInput = 32768;
  // True where the interleaved way is built (it needs SSE2); elsewhere the
  // caller compresses one block at a time with TLZRW1KH::CompressBlock.
  static const bool Available;

  TLaneEncoder();
  ~TLaneEncoder();
  TLaneEncoder(const TLaneEncoder &) = delete;
  TLaneEncoder &operator=(const TLaneEncoder &) = delete;

  // Compresses Src[k][0..N[k]-1] (1 <= N[k] <= 32768) for k < Count
  // (1..MaxLanes). Block k is then at Block(k), Length(k) bytes long. Where
  // Crc is given, the blocks' bytes are also run through it in their order
  // (as UpdateCRC would), on processors that allow it along the pass that
  // reads them first.
  // Ahead, AheadCount: bytes that the next call will take, fetched into the
  // cache meanwhile (by prefetch hints: nothing is read from there).
  void Encode(int Count, const uint8_t *const Src[], const int N[], uint32_t *Crc = nullptr,
              const uint8_t *Ahead = nullptr, size_t AheadCount = 0);
  const uint8_t *Block(int k) const;
  uint16_t Length(int k) const { return FLength[k]; }
  // Room for 32768 bytes of input of lane k, for callers whose source does
  // not lend its memory.
  uint8_t *InputBuffer(int k);

  struct TArena;
  struct TLane;

private:
  TArena *Arenas();
  std::unique_ptr<TArena[]> FArena;
  uint16_t FLength[MaxLanes] = {};
};
