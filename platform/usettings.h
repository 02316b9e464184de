#pragma once
// The per-user store of named 32-bit integer values that stands in for the
// registry key HKEY_CURRENT_USER\Software\<Organization>\<Application>.
// On Windows QSettings keeps the values in that very key; elsewhere in the INI
// file <config folder>/<Organization>/<Application>.conf, the config folder
// being $XDG_CONFIG_HOME (or ~/.config) unless QSettings::setPath moved it.
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QSettings;

class TUserSettings {
public:
  ~TUserSettings();
  TUserSettings(const TUserSettings &) = delete;
  TUserSettings &operator=(const TUserSettings &) = delete;

  // Opens the store, creating its folder when it does not exist yet. Gives
  // nothing when the store cannot be reached (the folder cannot be created, or
  // the file exists and cannot be read). A file whose contents are damaged is
  // no failure: whatever cannot be parsed reads as missing, and the next write
  // replaces the file with a clean one.
  static std::unique_ptr<TUserSettings> Open(const QString &Organization,
                                             const QString &Application);

  // The value Name as a 32-bit integer; nothing when it is missing, is not a
  // whole number written in decimal, or lies outside the 32-bit range.
  std::optional<int32_t> ReadInt(const QString &Name);
  // Stores Value under Name and writes the store to disk; false when that failed.
  bool WriteInt(const QString &Name, int32_t Value);
  // Where the values live (the file's path; the registry key on Windows).
  QString Location() const;

private:
  explicit TUserSettings(std::unique_ptr<QSettings> Settings);
  std::unique_ptr<QSettings> FSettings;
};
