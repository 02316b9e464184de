/*
 * Builds byte strings, seeded test data, files and whole archives, so that a test can spell out
 * expected bytes and compare them with what the codec and the archive class produce. Small pieces
 * are made by B, Repeat and Le32 and joined by Cat; RandomBytes and MixedBytes give longer inputs
 * that depend on nothing but length and seed. MakeArchive runs TMultiStream itself, so its result
 * proves a layout only where a test holds it against bytes written out by hand.
 */
#pragma once
// Helpers shared by the pack tests: byte strings, temporary folders, files.
#include "pack/umultistream.h"
#include "pack/uwpacker.h"
#include "platform/tstream.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace packtest {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// A literal becomes a std::string that ends at its first NUL, so zero bytes have to come from
// Repeat, Le32 or a braced list.
inline Bytes B(const std::string &s) {
  return Bytes(s.begin(), s.end());
}

inline Bytes Repeat(uint8_t b, size_t n) {
  return Bytes(n, b);
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes r;
  for (const auto &p : parts)
    r.insert(r.end(), p.begin(), p.end());
  return r;
}

// Lowest byte first: 0x0ABCDEF0 becomes F0 DE BC 0A.
inline Bytes Le32(uint32_t v) {
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// Unchecked: at + 3 must lie inside b.
inline uint32_t GetLe32(const Bytes &b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

inline Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 g(seed);
  Bytes r(n);
  for (auto &b : r)
    b = uint8_t(g());
  return r;
}

// Text-like data with repeats at all distances, runs and noise: exercises
// every item kind of the codec.
inline Bytes MixedBytes(size_t n, uint32_t seed) {
  std::mt19937 g(seed);
  const std::vector<std::string> words = {"the ", "cycle ", "<p>",       "</td>", "biorhythm ",
                                          "day ", "\n",     "physical ", "of ",   "a"};
  Bytes r;
  while (r.size() < n) {
    const unsigned k = g() % 100;
    if (k < 60) {
      const auto &w = words[g() % words.size()];
      r.insert(r.end(), w.begin(), w.end());
    } else if (k < 70) {
      r.insert(r.end(), 1 + g() % 40, uint8_t(g()));
    } else if (k < 80 && r.size() > 10) {
      // Distances go up to 5000, past the 4095 a copy item can express, so some repeats are out of
      // the encoder's reach.
      const size_t d = 1 + g() % std::min<size_t>(r.size(), 5000);
      const size_t len = 1 + g() % 30;
      for (size_t i = 0; i < len; ++i)
        r.push_back(r[r.size() - d]);
    } else {
      r.push_back(uint8_t(g()));
    }
  }
  // The last piece may overshoot n and is cut here.
  r.resize(n);
  return r;
}

inline Bytes ReadFile(const fs::path &p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path &p, const Bytes &b) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}

// Every regular file below Root, as paths relative to it.
inline std::vector<std::string> FilesBelow(const fs::path &Root) {
  std::vector<std::string> r;
  if (!fs::exists(Root)) return r;
  for (const auto &e : fs::recursive_directory_iterator(Root))
    if (e.is_regular_file()) r.push_back(fs::relative(e.path(), Root).string());
  // Directory iteration has no fixed order; sorting makes the list comparable.
  std::sort(r.begin(), r.end());
  return r;
}

// Remembers what a pack creator reported.
class RecordingReporter : public TPackReporter {
public:
  void Report(const std::string &Text, const std::string &Detail) override {
    Texts.push_back(Text);
    Details.push_back(Detail);
  }
  std::vector<std::string> Texts, Details;
};

struct Entry {
  std::string Name;
  Bytes Data;
};

// An archive of the given entries, made by TMultiStream itself.
inline Bytes MakeArchive(const std::vector<Entry> &Entries, bool Compressed = true,
                         bool CheckCRC = true) {
  TMultiStream a;
  a.Compressed = Compressed;
  a.Check_CRC = CheckCRC;
  for (const auto &e : Entries) {
    a.AddEntry(e.Name);
    // AddEntry appends, so the new entry is the one at Count() - 1.
    a.GetStream(a.Count() - 1).WriteBuffer(e.Data.data(), int64_t(e.Data.size()));
  }
  TMemoryStream out;
  a.SaveToStream(out);
  return out.Bytes();
}

} // namespace packtest
