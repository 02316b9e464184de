#include "platform/ufontsetup.h"

#include <QFontDatabase>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#ifdef CYCLARA_FONTCONFIG
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>
#endif

struct TFontSetUp::TState {
  std::mutex Lock;
  std::condition_variable Changed;
  bool FontconfigReady = false;
  bool Going = false;   // Continue or Finish has been called
  bool Listing = false; // Continue came first: Qt's part runs
  std::thread Thread;
};

namespace {

#ifdef CYCLARA_FONTCONFIG
// The processors the process may run on but the one the main thread runs on
// now; false where that leaves none.
bool OtherProcessors(cpu_set_t &Others) {
  CPU_ZERO(&Others);
  const int here = sched_getcpu();
  if (here < 0 || sched_getaffinity(0, sizeof Others, &Others) != 0) return false;
  CPU_CLR(here, &Others);
  return CPU_COUNT(&Others) > 0;
}
#endif

} // namespace

TFontSetUp::TFontSetUp() : FState(std::make_unique<TState>()) {
#ifdef CYCLARA_FONTCONFIG
  cpu_set_t others;
  const bool apart = OtherProcessors(others);
  try {
    FState->Thread = std::thread([State = FState.get(), others, apart] {
      // On another processor than the main thread's where there is one: on
      // the same one the two would only take turns.
      if (apart) pthread_setaffinity_np(pthread_self(), sizeof others, &others);
      FcInit();
      bool listing;
      {
        std::unique_lock lock(State->Lock);
        State->FontconfigReady = true;
        State->Changed.notify_all();
        State->Changed.wait(lock, [State] { return State->Going; });
        listing = State->Listing;
      }
      // Finished before the application object was made: fontconfig's part
      // alone.
      if (listing) QFontDatabase::families();
    });
  } catch (const std::system_error &) {
    // No thread to be had: the first text sets the fonts up, as without one.
    FState->FontconfigReady = true;
  }
#else
  FState->FontconfigReady = true;
#endif
}

TFontSetUp::~TFontSetUp() {
  Finish();
}

void TFontSetUp::Continue() {
  {
    const std::lock_guard lock(FState->Lock);
    if (FState->Going) return;
    FState->Going = true;
    FState->Listing = true;
  }
  FState->Changed.notify_all();
}

void TFontSetUp::WaitForFontconfig() {
  std::unique_lock lock(FState->Lock);
  FState->Changed.wait(lock, [this] { return FState->FontconfigReady; });
}

void TFontSetUp::Finish() {
  {
    const std::lock_guard lock(FState->Lock);
    FState->Going = true;
  }
  FState->Changed.notify_all();
  if (FState->Thread.joinable()) FState->Thread.join();
}
