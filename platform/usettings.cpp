#include "platform/usettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <limits>
#include <utility>
#include <vector>

#ifndef Q_OS_WIN
#include <QFile>
#include <QUuid>
#include <cerrno>
#include <sys/stat.h>
#endif

namespace {

#ifndef Q_OS_WIN

// The folder QSettings keeps the user's files in: $XDG_CONFIG_HOME (or
// ~/.config), unless QSettings::setPath moved it. QSettings reads its files
// while it is being made and has no way to tell beforehand where they are, so
// a store for a fresh random name, of which there is no file, tells the
// folder without opening anything of ours.
QString UserFolder() {
  const QString Probe =
      QStringLiteral("cyclara-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QSettings Settings(QSettings::NativeFormat, QSettings::UserScope, Probe);
  return QFileInfo(Settings.fileName()).absolutePath();
}

// Whether Path does not exist or is a regular file (a link to one included):
// anything else would block open() (a FIFO) or must not be replaced by a
// write. A path that cannot be looked at counts as unusable too.
bool IsFileOrMissing(const QString &Path) {
  struct stat St {};
  if (::stat(QFile::encodeName(Path).constData(), &St) != 0) return errno == ENOENT;
  return S_ISREG(St.st_mode);
}

// The store's file and its lock file, which every write takes.
bool MayWriteTo(const QString &File) {
  return IsFileOrMissing(File) && IsFileOrMissing(File + QStringLiteral(".lock"));
}

#endif

} // namespace

TUserSettings::TUserSettings(std::unique_ptr<QSettings> Settings)
    : FSettings(std::move(Settings)) {}

TUserSettings::~TUserSettings() = default;

std::unique_ptr<TUserSettings> TUserSettings::Open(const QString &Organization,
                                                   const QString &Application) {
#ifndef Q_OS_WIN
  // Every file the store opens as it is made (its own and the organisation's
  // it falls back on) and the lock file its writes take.
  const QDir Folder(UserFolder());
  if (!MayWriteTo(Folder.filePath(Organization + QLatin1Char('/') + Application +
                                  QStringLiteral(".conf"))) ||
      !IsFileOrMissing(Folder.filePath(Organization + QStringLiteral(".conf"))))
    return nullptr;
#endif
  auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                              Organization, Application);
  if (settings->status() == QSettings::AccessError) return nullptr;
#ifndef Q_OS_WIN
  // "Create the key": the folder that holds the file must exist, or no value
  // could ever be written.
  const QFileInfo file(settings->fileName());
  if (!QDir().mkpath(file.absolutePath())) return nullptr;
  if (file.exists() && !file.isFile()) return nullptr;
#endif
  return std::unique_ptr<TUserSettings>(new TUserSettings(std::move(settings)));
}

std::optional<int32_t> TUserSettings::ReadInt(const QString &Name) {
  const QVariant value = FSettings->value(Name);
  if (!value.isValid()) return std::nullopt;
  qlonglong n = 0;
  switch (value.typeId()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
    // The registry's own integer types (REG_DWORD, REG_QWORD) on Windows.
    if (value.typeId() == QMetaType::ULongLong &&
        value.toULongLong() > static_cast<qulonglong>(std::numeric_limits<int32_t>::max()))
      return std::nullopt;
    n = value.toLongLong();
    break;
#ifndef Q_OS_WIN
  case QMetaType::QString: {
    // An INI file holds every value as text; a whole decimal number is an
    // integer value, anything else is a value of another type.
    bool ok = false;
    n = value.toString().trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    break;
  }
#endif
  default:
    return std::nullopt;
  }
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(n);
}

bool TUserSettings::MayWrite() const {
#ifdef Q_OS_WIN
  return true;
#else
  return MayWriteTo(FSettings->fileName());
#endif
}

bool TUserSettings::WriteInt(const QString &Name, int32_t Value) {
  if (!MayWrite()) return false;
  FSettings->setValue(Name, static_cast<int>(Value));
  FSettings->sync();
  return FSettings->status() != QSettings::AccessError;
}

bool TUserSettings::KeepOnly(const QStringList &Names) {
  if (!MayWrite()) return false;
  // The store's own values of those names, not those it falls back on; then
  // the file emptied and the kept ones put back. Emptying takes every key
  // with it, also those of broken lines whose names do not read back as they
  // were written.
  FSettings->setFallbacksEnabled(false);
  std::vector<std::pair<QString, QVariant>> Kept;
  for (const QString &Name : Names)
    if (const QVariant Value = FSettings->value(Name); Value.isValid())
      Kept.emplace_back(Name, Value);
  FSettings->setFallbacksEnabled(true);
  FSettings->clear();
  for (const auto &[Name, Value] : Kept)
    FSettings->setValue(Name, Value);
  FSettings->sync();
  return FSettings->status() != QSettings::AccessError;
}

QString TUserSettings::Location() const {
  return FSettings->fileName();
}
