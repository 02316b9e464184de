#include "web/uprivdir.h"

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

QString MakePrivateFolder(const QString &TempFolder, const QString &Prefix) {
  // QTemporaryDir makes the folder atomically with a random name and, on
  // POSIX systems, the mode 0700.
  QTemporaryDir Dir(QDir(TempFolder).filePath(Prefix + QStringLiteral("XXXXXX")));
  if (!Dir.isValid()) return QString();
  Dir.setAutoRemove(false);
  const QString Path = QDir::cleanPath(Dir.path());
  std::error_code Ec;
  fs::permissions(Path.toStdString(), fs::perms::owner_all, fs::perm_options::replace, Ec);
  return Path;
}

namespace {

// Removes P (already known not to be a symbolic link when it is a folder).
bool RemoveEntry(const fs::path &P) {
  std::error_code Ec;
  const fs::file_status S = fs::symlink_status(P, Ec);
  if (Ec) return false;
  if (fs::is_directory(S)) {
    // A read-only folder keeps its entries; its owner may open it up first.
    fs::permissions(P, fs::perms::owner_all, fs::perm_options::add, Ec);
    bool All = true;
    fs::directory_iterator It(P, Ec), End;
    if (Ec) return false;
    for (; It != End; It.increment(Ec)) {
      if (Ec) return false;
      All = RemoveEntry(It->path()) && All;
    }
    if (!All) return false;
  }
  // A file, a link (never followed) or an emptied folder.
  return fs::remove(P, Ec) && !Ec;
}

} // namespace

bool RemoveFolderTree(const QString &Folder) {
  if (Folder.isEmpty()) return false;
  const fs::path Root = fs::path(QDir::cleanPath(Folder).toStdString());
  std::error_code Ec;
  // A root that is itself a link is only unlinked.
  RemoveEntry(Root);
  return !fs::exists(fs::symlink_status(Root, Ec));
}
