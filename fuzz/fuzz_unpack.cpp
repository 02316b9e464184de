// Fuzzes unpacking an archive into a folder: the name checks and the files
// they let through. Whatever the archive, the unpack either writes every
// named entry below the target folder (the last entry of a path winning)
// and nothing else, or refuses and writes no file at all; nothing ever
// appears beside the target folder.
#include "fuzz/fuzzload.h"
#include "pack/umultistream.h"
#include "pack/uwpacker.h"
#include "platform/tstream.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A private folder of this process (in memory where the system has one);
// the target folder is made anew inside it for every input. Never destroyed,
// so that the clean-up at exit still knows its name.
const fs::path &Work() {
  static const fs::path *const w = [] {
    std::error_code ec;
    const std::string base =
        fs::is_directory("/dev/shm", ec) ? "/dev/shm" : fs::temp_directory_path().string();
    std::string name = base + "/cyclara-fuzz-unpack-XXXXXX";
    if (!mkdtemp(name.data())) std::abort();
    return new fs::path(name);
  }();
  static const bool cleaned = [] {
    return std::atexit([] {
             std::error_code e;
             fs::remove_all(*w, e);
           }) == 0;
  }();
  (void)cleaned;
  return *w;
}

std::string Contents(const fs::path &File) {
  std::ifstream f(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Every file below Root, by path.
std::map<std::string, std::string> FilesBelow(const fs::path &Root) {
  std::map<std::string, std::string> r;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(Root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::file_status st = it->symlink_status();
    if (fs::is_symlink(st)) std::abort(); // unpacking makes no links
    if (fs::is_regular_file(st)) r[it->path().string()] = Contents(it->path());
  }
  return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  TMultiStream archive;
  if (!LoadFuzzArchive(archive, Data, Size, 1 << 20, 1 << 18)) return 0;
  const fs::path target = Work() / "target";
  std::error_code ec;
  fs::remove_all(target, ec);
  fs::create_directory(target);
  bool unpacked = true;
  std::vector<std::string> paths;
  try {
    paths = TWWWPackCreator::UnpackTargets(target.string(), archive);
    TWWWPackCreator::UnpackArchive(target.string(), archive);
  } catch (const Exception &) {
    unpacked = false;
  }
  const std::map<std::string, std::string> files = FilesBelow(target);
  if (!unpacked) {
    if (!files.empty()) std::abort(); // refused, yet something was written
  } else {
    std::map<std::string, std::string> expected;
    for (int i = 0; i < archive.Count(); ++i) {
      if (paths[size_t(i)].empty()) continue;
      TFastMemoryStream &s = archive.GetStream(i);
      const std::string path = fs::path(paths[size_t(i)]).lexically_normal().string();
      if (path.compare(0, target.string().size() + 1, target.string() + "/") != 0) std::abort();
      expected[path] = std::string(reinterpret_cast<const char *>(s.Memory()), size_t(s.Size()));
    }
    if (files != expected) std::abort();
  }
  // Nothing beside the target.
  for (const auto &e : fs::directory_iterator(Work()))
    if (e.path() != target) std::abort();
  return 0;
}
