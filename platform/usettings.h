#pragma once
// The per-user store of named 32-bit integer values that stands in for the
// registry key HKEY_CURRENT_USER\Software\<Organization>\<Application>.
// On Windows QSettings keeps the values in that very key; elsewhere in the INI
// file <config folder>/<Organization>/<Application>.conf, the config folder
// being $XDG_CONFIG_HOME (or ~/.config) unless QSettings::setPath moved it.
#include <QString>
#include <QStringList>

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
  // nothing when the store cannot be reached: the folder cannot be created,
  // or the file exists and cannot be read. A path of the store's that exists
  // and is not a regular file (a FIFO, a device, a socket, a folder; a link
  // counts as what it points to) counts as a file that cannot be read, before
  // anything opens it: opening a FIFO would wait for a writer for ever. The
  // paths are the file, its lock file beside it (".lock", taken for every
  // write) and the organisation's file the store falls back on (Linux:
  // ~/.config/Tarnwell/Cyclara.conf, Cyclara.conf.lock, ~/.config/Tarnwell.conf).
  // A file whose contents are damaged is no failure: whatever cannot be parsed
  // reads as missing, and the next write replaces the file with a clean one.
  static std::unique_ptr<TUserSettings> Open(const QString &Organization,
                                             const QString &Application);

  // The value Name as a 32-bit integer; nothing when it is missing, is not a
  // whole number written in decimal, or lies outside the 32-bit range.
  std::optional<int32_t> ReadInt(const QString &Name);
  // Stores Value under Name and writes the store to disk; false when that
  // failed. Nothing is written when the file or its lock file has become
  // something other than a regular file since the store was opened: it is
  // neither waited for nor replaced.
  bool WriteInt(const QString &Name, int32_t Value);
  // Removes every value but those named in Names from the store's own file
  // (the values the store falls back on elsewhere stay where they are) and
  // writes it to disk, as WriteInt writes; false when that failed. What is
  // kept keeps its value.
  bool KeepOnly(const QStringList &Names);
  // Where the values live (the file's path; the registry key on Windows).
  QString Location() const;

private:
  explicit TUserSettings(std::unique_ptr<QSettings> Settings);
  // Whether a write may go to the file (always on Windows).
  bool MayWrite() const;
  std::unique_ptr<QSettings> FSettings;
};
