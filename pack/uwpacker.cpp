#include "pack/uwpacker.h"

#include "pack/umultistream.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char *const MsgError = PackErrorMessage;

#ifdef _WIN32
constexpr char Sep = '\\';
bool IsSep(char c) {
  return c == '\\' || c == '/';
}
#else
constexpr char Sep = '/';
bool IsSep(char c) {
  return c == '/';
}
#endif

std::string WithoutTrailingSep(std::string s) {
  if (!s.empty() && IsSep(s.back())) s.pop_back();
  return s;
}

// Both kinds of slash separate the components of an entry name, since either
// would separate on one platform or the other.
bool IsEntrySep(char c) {
  return c == '\\' || c == '/';
}

// The components of an entry name; empty components are dropped.
std::vector<std::string> EntryComponents(const std::string &Name) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : Name) {
    if (IsEntrySep(c)) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

} // namespace

void TConsoleReporter::Report(const std::string &Text, const std::string &Detail) {
  FReports.emplace_back(Text, Detail);
}

int TConsoleReporter::Finish(bool Succeeded) {
  std::ostream &out = Succeeded ? std::cout : std::cerr;
  for (const auto &[text, detail] : FReports) {
    out << text << '\n';
    if (!detail.empty()) out << "  (" << detail << ")\n";
  }
  out.flush();
  FReports.clear();
  return Succeeded ? 0 : 1;
}

TWWWPackCreator::TWWWPackCreator(TPackReporter &Reporter, TResourceOpener Opener)
    : FReporter(Reporter), FOpener(std::move(Opener)) {}

void TWWWPackCreator::ListFiles(std::vector<std::string> &List, const std::string &Folder,
                                const std::string &Prefix) {
  const std::string dir = WithoutTrailingSep(Folder);
  // The file system's own order differs between file systems (and is not even
  // stable on some); name order makes archives the same wherever they are made.
  std::vector<fs::directory_entry> entries;
  for (const auto &e : fs::directory_iterator(dir.empty() ? std::string(1, Sep) : dir))
    entries.push_back(e);
  std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
    return a.path().filename().string() < b.path().filename().string();
  });
  for (const auto &e : entries) {
    const std::string name = e.path().filename().string();
    // A linked folder is not followed: it may lead back up the tree.
    if (e.is_directory() && !e.is_symlink())
      ListFiles(List, dir + Sep + name, Prefix + name + "\\");
    else if (e.is_regular_file())
      List.push_back(Prefix + name);
  }
}

void TWWWPackCreator::ForceFolders(const std::string &Path) {
  size_t start = Path.find(":\\");
  start = start == std::string::npos ? 1 : start + 2;
  for (size_t i = start; i < Path.size(); ++i) {
    if (!IsSep(Path[i])) continue;
    std::error_code ec; // a folder that exists or cannot be made is passed over
    fs::create_directory(Path.substr(0, i + 1), ec);
  }
}

std::string TWWWPackCreator::RefusalOf(const std::string &EntryName) {
  const std::string quoted = "entry \"" + EntryName + "\"";
  if (EntryName.find('\0') != std::string::npos) return quoted + " contains a NUL character";
  if (EntryName.find(':') != std::string::npos) return quoted + " holds a drive letter or colon";
  // One leading backslash is the format's own form of a name relative to the
  // target; a leading slash (an absolute path here) or two leading separators
  // (a network path) are not.
  if (!EntryName.empty() && EntryName[0] == '/') return quoted + " is an absolute path";
  if (EntryName.size() >= 2 && EntryName[0] == '\\' && EntryName[1] == '\\')
    return quoted + " is an absolute network path";
  const auto parts = EntryComponents(EntryName);
  for (const auto &p : parts)
    if (p == "..") return quoted + " leads out of the target folder";
  if (parts.empty() || parts.back() == "." || IsEntrySep(EntryName.back()))
    return quoted + " names no file";
  return "";
}

bool TWWWPackCreator::PackFolder(const std::string &ArchiveFile, const std::string &Folder) {
  try {
    TMultiStream archive;
    archive.Compressed = true;
    const std::string D = WithoutTrailingSep(Folder);
    std::vector<std::string> names;
    ListFiles(names, D, "\\");
    std::string entryBase = D;
    std::replace(entryBase.begin(), entryBase.end(), Sep, '\\');
    std::vector<std::string> entryNames, diskPaths;
    std::vector<int64_t> sizes;
    for (const auto &r : names) {
      entryNames.push_back(entryBase + r);
      std::string diskPath = D + r;
      std::replace(diskPath.begin() + std::ptrdiff_t(D.size()), diskPath.end(), '\\', Sep);
      sizes.push_back(int64_t(fs::file_size(diskPath)));
      diskPaths.push_back(std::move(diskPath));
    }
    // Nothing is read or written for an archive that could not be loaded.
    archive.CheckLoadable(entryNames, sizes);
    for (size_t i = 0; i < entryNames.size(); ++i) {
      archive.AddEntry(entryNames[i]);
      TFileStream f(diskPaths[i], TFileStream::fmOpenRead);
      TFastMemoryStream &entry = archive.GetStream(archive.Count() - 1);
      entry.CopyFrom(f, 0);
      sizes[i] = entry.Size(); // a file may have grown meanwhile
    }
    archive.CheckLoadable(entryNames, sizes);
    archive.SaveToFile(ArchiveFile);
  } catch (const std::exception &e) {
    FReporter.Report(MsgError, e.what());
    return false;
  }
  FReporter.Report("Done, saved into: " + ArchiveFile, "");
  return true;
}

std::vector<std::string> TWWWPackCreator::UnpackTargets(const std::string &Folder,
                                                        const TMultiStream &Archive) {
  const std::string D = WithoutTrailingSep(Folder);
  std::vector<std::string> targets(size_t(Archive.Count()));
  // The relative paths (components joined by '/') of the files so far and of
  // the folders they need: a file and a folder of the same path conflict.
  std::set<std::string> files, folders;
  for (int i = 0; i < Archive.Count(); ++i) {
    const std::string &name = Archive.GetName(i);
    if (name.empty()) continue;
    const std::string why = RefusalOf(name);
    if (!why.empty()) throw EStreamError("Refused " + why);
    const std::string quoted = "Refused entry \"" + name + "\": ";
    const auto parts = EntryComponents(name);
    std::string path = D, relative;
    for (size_t k = 0; k < parts.size(); ++k) {
      const bool last = k + 1 == parts.size();
      path += Sep;
      path += parts[k];
      if (parts[k] != ".") {
        if (!relative.empty()) relative += '/';
        relative += parts[k];
        if (!last && files.count(relative))
          throw EStreamError(quoted + "an earlier entry makes " + relative + " a file");
        if (last && folders.count(relative))
          throw EStreamError(quoted + "an earlier entry makes it a folder");
      }
      // What is on disk already: a symbolic link could carry the file
      // anywhere, and a file cannot hold a folder nor a folder be a file.
      std::error_code ec;
      const fs::file_status st = fs::symlink_status(path, ec);
      if (fs::is_symlink(st))
        throw EStreamError(quoted + "it passes through the symbolic link " + path);
      if (!last && fs::exists(st) && !fs::is_directory(st))
        throw EStreamError(quoted + path + " is a file, not a folder");
      if (last && fs::is_directory(st)) throw EStreamError(quoted + path + " is a folder");
    }
    files.insert(relative);
    for (size_t at = relative.find('/'); at != std::string::npos; at = relative.find('/', at + 1))
      folders.insert(relative.substr(0, at));
    targets[size_t(i)] = path;
  }
  return targets;
}

void TWWWPackCreator::UnpackArchive(const std::string &Folder, TMultiStream &Archive) {
  // An empty target would make every name a path from the root.
  if (Folder.empty()) throw EStreamError("No target folder given");
  // Every name is checked before the first file is written.
  const std::vector<std::string> targets = UnpackTargets(Folder, Archive);
  for (int i = 0; i < Archive.Count(); ++i) {
    if (targets[size_t(i)].empty()) continue;
    ForceFolders(targets[size_t(i)]);
    // Each file whole or not at all: files written before a failure stay,
    // complete.
    Archive.SaveEntryToFile(i, targets[size_t(i)]);
  }
}

bool TWWWPackCreator::UnpackStream(const std::string &Folder, TStream &Source) {
  try {
    TMultiStream archive;
    archive.LoadFromStream(Source);
    UnpackArchive(Folder, archive);
  } catch (const std::exception &e) {
    FReporter.Report(MsgError, e.what());
    return false;
  }
  return true;
}

bool TWWWPackCreator::UnpackFile(const std::string &Folder, const std::string &ArchiveFile) {
  std::unique_ptr<TFileStream> f;
  try {
    f = std::make_unique<TFileStream>(ArchiveFile, TFileStream::fmOpenRead);
  } catch (const std::exception &e) {
    FReporter.Report("Failed to read from " + ArchiveFile, e.what());
    return false;
  }
  return UnpackStream(Folder, *f);
}

bool TWWWPackCreator::UnpackResource(const std::string &Folder, const std::string &ResourceName) {
  std::unique_ptr<TStream> s;
  if (FOpener) {
    try {
      s = FOpener(ResourceName);
    } catch (const std::exception &) {
      s.reset();
    }
  }
  if (!s) {
    FReporter.Report("Failed to read from resource " + ResourceName, "");
    return false;
  }
  return UnpackStream(Folder, *s);
}
