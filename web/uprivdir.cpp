#include "web/uprivdir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

namespace {

// Prefix followed by the six letters or digits a private folder's name ends in.
bool IsPrivateFolderName(const QString &Name, const QStringList &Prefixes) {
  for (const QString &Prefix : Prefixes) {
    if (Name.size() != Prefix.size() + 6 || !Name.startsWith(Prefix)) continue;
    bool Random = true;
    for (qsizetype i = Prefix.size(); i < Name.size(); ++i) {
      const char16_t C = Name[i].unicode();
      Random =
          Random && ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'));
    }
    if (Random) return true;
  }
  return false;
}

} // namespace

QStringList RemoveLeftoverFolders(const QString &TempFolder, const QStringList &Prefixes) {
  QStringList Removed;
#ifndef Q_OS_WIN
  const QByteArray Base = QFile::encodeName(QDir::cleanPath(TempFolder));
  DIR *Dir = Base.isEmpty() ? nullptr : ::opendir(Base.constData());
  if (!Dir) return Removed;
  QStringList Candidates;
  while (const dirent *Entry = ::readdir(Dir)) {
    const QString Name = QFile::decodeName(Entry->d_name);
    if (!IsPrivateFolderName(Name, Prefixes)) continue;
    // The entry itself, not what a link points to: a folder of this user's
    // that the user alone may enter.
    struct stat St {};
    if (::fstatat(::dirfd(Dir), Entry->d_name, &St, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(St.st_mode) || St.st_uid != ::geteuid() || (St.st_mode & (S_IRWXG | S_IRWXO)))
      continue;
    Candidates.append(QFile::decodeName(Base + '/' + Entry->d_name));
  }
  ::closedir(Dir);
  for (const QString &Folder : Candidates)
    if (RemoveFolderTree(Folder)) Removed.append(Folder);
#else
  Q_UNUSED(TempFolder);
  Q_UNUSED(Prefixes);
#endif
  return Removed;
}
