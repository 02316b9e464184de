#include "app/uregdata.h"

#include <thread>

namespace {
const char *const Organization = "Tarnwell";
const char *const Application = "Cyclara";
} // namespace

TRegData::TRegData()
    : TRegData([] { return TUserSettings::Open(Organization, Application); },
               [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }) {}

TRegData::TRegData(const TOpenAttempt &OpenAttempt, const TWait &Wait)
    : FKeyPath(QStringLiteral("\\Software\\Tarnwell\\Cyclara\\")) {
  // The counter is raised after every attempt; the loop goes on while no
  // accessor exists and the counter is at most 100: 101 attempts in all, each
  // failed one followed by a wait.
  int attempts = 0;
  do {
    try {
      FRegistry = OpenAttempt();
    } catch (...) {
      FRegistry.reset();
    }
    if (!FRegistry) Wait(RetryWait);
    ++attempts;
  } while (!FRegistry && attempts <= MaxAttempts - 1);
}

TRegData::~TRegData() = default;

int32_t TRegData::ReadInt(const QString &Name) {
  if (!FRegistry) return -1;
  try {
    return FRegistry->ReadInt(Name).value_or(-1);
  } catch (...) {
    return -1;
  }
}

void TRegData::KeepOnly(const QStringList &Names) {
  if (!FRegistry) return;
  try {
    FRegistry->KeepOnly(Names);
  } catch (...) {
    // As WriteInt.
  }
}

void TRegData::WriteInt(const QString &Name, int32_t Value) {
  if (!FRegistry) return;
  try {
    FRegistry->WriteInt(Name, Value);
  } catch (...) {
    // Writes that fail are ignored.
  }
}
