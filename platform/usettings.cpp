#include "platform/usettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <limits>

TUserSettings::TUserSettings(std::unique_ptr<QSettings> Settings)
    : FSettings(std::move(Settings)) {}

TUserSettings::~TUserSettings() = default;

std::unique_ptr<TUserSettings> TUserSettings::Open(const QString &Organization,
                                                   const QString &Application) {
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

bool TUserSettings::WriteInt(const QString &Name, int32_t Value) {
  FSettings->setValue(Name, static_cast<int>(Value));
  FSettings->sync();
  return FSettings->status() != QSettings::AccessError;
}

QString TUserSettings::Location() const {
  return FSettings->fileName();
}
