#include "pack/ucrc16.h"

#include <array>

namespace {

constexpr uint16_t CrcOfByte(unsigned b) {
  unsigned c = b << 8;
  for (int k = 0; k < 8; ++k)
    c = (c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1;
  return static_cast<uint16_t>(c);
}

// Slice[k][b]: the 16-bit CRC state after the byte b followed by k zero bytes,
// starting from 0. Because the CRC is linear, sixteen bytes at once are the XOR
// of sixteen such lookups (the state folded into the first two bytes).
constexpr std::array<std::array<uint16_t, 256>, 16> MakeSlices() {
  std::array<std::array<uint16_t, 256>, 16> s{};
  for (unsigned b = 0; b < 256; ++b)
    s[0][b] = CrcOfByte(b);
  for (int k = 1; k < 16; ++k)
    for (unsigned b = 0; b < 256; ++b) {
      const unsigned prev = s[k - 1][b];
      s[k][b] = static_cast<uint16_t>(s[0][(prev >> 8) & 0xFF] ^ (prev << 8));
    }
  return s;
}

constexpr auto Slice = MakeSlices();

} // namespace

const uint32_t CRC16Table[256] = {
#define ROW(i)                                                                                     \
  Slice[0][i], Slice[0][i + 1], Slice[0][i + 2], Slice[0][i + 3], Slice[0][i + 4],                 \
      Slice[0][i + 5], Slice[0][i + 6], Slice[0][i + 7]
    ROW(0),   ROW(8),   ROW(16),  ROW(24),  ROW(32),  ROW(40),  ROW(48),  ROW(56),
    ROW(64),  ROW(72),  ROW(80),  ROW(88),  ROW(96),  ROW(104), ROW(112), ROW(120),
    ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
    ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};

void UpdateCRC(uint32_t &R, const void *Data, int64_t Count) {
  if (Count <= 0) return;
  const auto *p = static_cast<const uint8_t *>(Data);
  uint32_t r = R;
  // The high half of the register never feeds back into the low half: after
  // two byte steps it is made of the low half alone. So all but the last two
  // bytes may run through the 16-bit state sixteen bytes at a time, and the
  // last two bytes through the full 32-bit step.
  if (Count > 2) {
    uint32_t c = r & 0xFFFF;
    int64_t n = Count - 2;
    while (n >= 16) {
      c = Slice[15][p[0] ^ (c >> 8)] ^ Slice[14][p[1] ^ (c & 0xFF)] ^ Slice[13][p[2]] ^
          Slice[12][p[3]] ^ Slice[11][p[4]] ^ Slice[10][p[5]] ^ Slice[9][p[6]] ^
          Slice[8][p[7]] ^ Slice[7][p[8]] ^ Slice[6][p[9]] ^ Slice[5][p[10]] ^
          Slice[4][p[11]] ^ Slice[3][p[12]] ^ Slice[2][p[13]] ^ Slice[1][p[14]] ^
          Slice[0][p[15]];
      p += 16;
      n -= 16;
    }
    while (n > 0) {
      c = (Slice[0][(*p++ ^ (c >> 8)) & 0xFF] ^ (c << 8)) & 0xFFFF;
      --n;
    }
    // Only the high bytes of R that the two last steps shift out are lost.
    r = (r & 0xFFFF0000u) | c;
    Count = 2;
  }
  for (int64_t i = 0; i < Count; ++i)
    r = CRC16Table[(p[i] ^ (r >> 8)) & 0xFF] ^ (r << 8);
  R = r;
}
