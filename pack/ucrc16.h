#pragma once
// The checksum of the chunk streams: a 32-bit register driven by the
// CRC-16-CCITT table (polynomial 0x1021, most significant bit first).
//
// One step for a byte b:  R = T[(b ^ (R >> 8)) & 0xFF] ^ (R << 8), in 32 bits.
// The register is never reduced to 16 bits: its low half is CRC-16/XMODEM of
// the data, and bits 16..31 hold the two high bytes shifted out of it. All 32
// bits are stored and compared.
#include <cstdint>

// T[i]: the CRC-16-CCITT of the single byte i (T[1] = 0x1021, T[255] = 0x1EF0).
extern const uint32_t CRC16Table[256];

// Applies the step above to each of the Count bytes; Count <= 0 changes nothing.
void UpdateCRC(uint32_t &R, const void *Data, int64_t Count);
