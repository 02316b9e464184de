#pragma once
// The checksum of the chunk streams: a 32-bit register driven by the
// CRC-16-CCITT table (polynomial 0x1021, most significant bit first).
//
// One step for a byte b:  R = T[(b ^ (R >> 8)) & 0xFF] ^ (R << 8), in 32 bits.
// The register is never reduced to 16 bits: its low half is CRC-16/XMODEM of
// the data, and bits 16..31 hold the two high bytes shifted out of it. All 32
// bits are stored and compared.
#include <cstdint>
#include <memory>

// T[i]: the CRC-16-CCITT of the single byte i (T[1] = 0x1021, T[255] = 0x1EF0).
extern const uint32_t CRC16Table[256];

// Applies the step above to each of the Count bytes; Count <= 0 changes nothing.
void UpdateCRC(uint32_t &R, const void *Data, int64_t Count);

// UpdateCRC over the blocks of a stream, one after another, with whole blocks
// of 32,768 bytes summed before anything is folded. x^32767 = 1 mod P (see
// ucrc16.cpp), so a block's 262,144 bits move the state on as 8 bits do: the
// bytes of k whole blocks B_0 .. B_(k-1) in a row count as one stretch of
// 32,768 + k - 1 bytes, B_j XORed in at byte j, and from the same starting
// state that stretch leaves the same 16-bit state as the blocks do. A block
// is one XOR into the sum (16 bytes a step), where UpdateCRC would fold it;
// the sum is folded once, when a shorter block or the end comes.
//
// Add(R, Data, Count) stands for UpdateCRC(R, Data, Count); R is up to date
// only after Flush(R). The first whole block of a row goes straight through
// UpdateCRC (a row of one block would only be copied).
class TBlockCRC {
public:
  static constexpr int64_t Block = 32768;
  void Add(uint32_t &R, const uint8_t *Data, int64_t Count);
  void Flush(uint32_t &R);

private:
  // Blocks summed at most before the sum is folded: the sum's bytes past 32
  // KiB.
  static constexpr int64_t MaxBlocks = 1024;
  std::unique_ptr<uint8_t[]> FSum;
  int64_t FBlocks = 0;   // blocks in the sum
  bool FInRow = false;   // the block before was a whole one
  uint8_t FLast[2] = {}; // the last two bytes of the sum's last block
};
