#pragma once
// TRegData keeps the program's few per-user settings as named 32-bit integer
// values under the key Software\Tarnwell\Cyclara of the current user. It never
// reports an error: a value that cannot be read reads as -1 (so a stored -1 is
// indistinguishable from a missing value), a value that cannot be written is
// lost silently. It knows no value names and no defaults; those belong to the
// main window.
#include "platform/usettings.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class TRegData {
public:
  // One attempt at opening the store: the accessor, or nothing when it failed.
  using TOpenAttempt = std::function<std::unique_ptr<TUserSettings>()>;
  // The pause after a failed attempt.
  using TWait = std::function<void(std::chrono::milliseconds)>;

  static constexpr int MaxAttempts = 101;
  static constexpr std::chrono::milliseconds RetryWait{100};

  // Opens QSettings("Tarnwell", "Cyclara"); up to 101 attempts with 100 ms
  // between them, so a store that cannot be reached blocks for about 10 s.
  TRegData();
  // The same loop with the attempt and the wait given by the caller.
  TRegData(const TOpenAttempt &OpenAttempt, const TWait &Wait);
  ~TRegData();

  int32_t ReadInt(const QString &Name);
  void WriteInt(const QString &Name, int32_t Value);
  // Drops every value but those named in Names; failures are ignored, as
  // WriteInt ignores them.
  void KeepOnly(const QStringList &Names);

  // The key path as the registry names it.
  const QString &KeyPath() const { return FKeyPath; }
  // False when every attempt at creation failed: reads give -1, writes are lost.
  bool IsOpen() const { return FRegistry != nullptr; }

private:
  std::unique_ptr<TUserSettings> FRegistry;
  QString FKeyPath;
};
