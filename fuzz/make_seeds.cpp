// Writes the fuzzers' seed corpus: chunk streams and WMST archives made by our
// own codec and archive from the program's content and from made-up data.
//   fuzz_seeds CONTENT_DIR OUT_DIR   ->  OUT_DIR/chunkstream/*, OUT_DIR/archive/*,
//                                        OUT_DIR/unpack/*
#include "pack/ulzpack.h"
#include "pack/umultistream.h"
#include "platform/tstream.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void Save(const fs::path &File, TMemoryStream &S) {
  S.SaveToFile(File.string());
}

// Takes the characters alone, with no terminating zero, so an empty string gives no bytes.
std::vector<uint8_t> Text(const std::string &s) {
  return {s.begin(), s.end()};
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: fuzz_seeds CONTENT_DIR OUT_DIR\n";
    return 2;
  }
  const fs::path content = argv[1], out = argv[2];
  fs::create_directories(out / "chunkstream");
  fs::create_directories(out / "archive");
  fs::create_directories(out / "unpack");

  std::vector<std::vector<uint8_t>> samples = {
      {}, Text("hello hello hello!"), Text("abcabcabcabcabc"), std::vector<uint8_t>(5000, 'A')};
  std::vector<uint8_t> mixed;
  // Every seventh piece is a run of one letter, 20 to 49 long (i = 7 gives 27 times 'h'), and the
  // others are table cells that differ only in their number. Stopping at 40000 bytes or more makes
  // the sample span two 32 KiB blocks.
  for (int i = 0; mixed.size() < 40000; ++i) {
    const std::string w = i % 7 == 0 ? std::string(20 + i % 30, char('a' + i % 26))
                                     : "<td>cycle " + std::to_string(i % 97) + "</td>\n";
    mixed.insert(mixed.end(), w.begin(), w.end());
  }
  samples.push_back(mixed);

  int n = 0;
  for (const auto &s : samples)
    for (bool crc : {true, false}) {
      TLZRW1KH codec;
      // Each sample is saved twice, first with SkipCRC off, so even seeds have it off and odd ones
      // on: the third sample becomes seed4 and seed5.
      codec.SkipCRC = !crc;
      TMemoryStream in(s), o;
      codec.CompressStream(&in, &o);
      Save(out / "chunkstream" / ("seed" + std::to_string(n++) + ".lzrw"), o);
    }

  // The program's content folders as archives, compressed and raw.
  n = 0;
  for (const char *folder : {"bioabout", "report", "biohelp"})
    for (bool compressed : {true, false}) {
      TMultiStream m;
      m.Compressed = compressed;
      std::vector<fs::path> files;
      for (const auto &e : fs::recursive_directory_iterator(content / folder))
        if (e.is_regular_file()) files.push_back(e.path());
      // Directory iteration has no fixed order; sorting gives the same entry order on every run.
      std::sort(files.begin(), files.end());
      for (const auto &f : files) {
        // Relative to the content folder, so the name keeps its top folder: report/a.html is
        // stored as report\a.html.
        std::string name = fs::relative(f, content).string();
        for (auto &c : name)
          if (c == '/') c = '\\';
        m.AddEntry(name);
        TMemoryStream data;
        data.LoadFromFile(f.string());
        // The entry just added is the last one, hence Count() - 1.
        m.GetStream(m.Count() - 1).CopyFrom(data, 0);
      }
      TMemoryStream o;
      m.SaveToStream(o);
      Save(out / "archive" / ("seed" + std::to_string(n++) + ".pwh"), o);
    }
  // An archive without entries; saved before the copying below, it becomes a seed for the unpack
  // too.
  TMultiStream empty;
  TMemoryStream o;
  empty.SaveToStream(o);
  Save(out / "archive" / "empty.pwh", o);

  // For the unpack: the archives above, and names the unpack must refuse or
  // take apart with care.
  for (const auto &e : fs::directory_iterator(out / "archive"))
    fs::copy_file(e.path(), out / "unpack" / e.path().filename());
  // Each inner list becomes one archive. Among them are paths that climb out (a\..\..\b ends one
  // level above the start), absolute and drive paths, a name used as both file and folder in
  // either order, a repeated name and an empty one.
  const std::vector<std::vector<std::string>> names = {
      {"site\\index.html", "site\\pics\\a.jpg", "site/z.html"},
      {"..\\evil.html"},
      {"a\\..\\..\\b"},
      {"C:\\web\\index.html"},
      {"\\\\server\\share"},
      {"/etc/passwd"},
      {"dir\\"},
      {"a", "a\\b"},
      {"a\\b", "a"},
      {"same.html", "same.html", "same/./other.html"},
      {"", "named.html"},
      {"dot\\.\\d.txt", "\\lead\\x"}};
  n = 0;
  for (const auto &list : names) {
    TMultiStream m;
    // Alternates as the lists go by: names0 is compressed, names1 raw.
    m.Compressed = n % 2 == 0;
    for (const auto &name : list) {
      m.AddEntry(name);
      // The content is the entry's own name, so the unnamed entry is also empty.
      m.GetStream(m.Count() - 1).WriteBuffer(name.data(), int64_t(name.size()));
    }
    TMemoryStream a;
    m.SaveToStream(a);
    // The prefix "names" keeps these apart from the seed files copied into the same folder.
    Save(out / "unpack" / ("names" + std::to_string(n++) + ".pwh"), a);
  }
  return 0;
}
