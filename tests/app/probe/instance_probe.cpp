// A process that claims the single-instance guard as the program does, for
// the tests that start many of them at once:
//
//   instance_probe NAME START_NS HOLD_MS
//
// waits until CLOCK_MONOTONIC reaches START_NS (so that processes started one
// after another claim together, within microseconds), claims NAME, and prints "first" or "second".
// The first then answers requests for HOLD_MS and prints "asked N", the
// number of requests to show its window it received.
#include "platform/usingleinstance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: instance_probe NAME START_NS HOLD_MS\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  const long long Start = std::atoll(argv[2]);
  const int Hold = std::atoi(argv[3]);
  for (;;) {
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    const long long Left = Start - (Now.tv_sec * 1000000000LL + Now.tv_nsec);
    if (Left <= 0) break;
    // Asleep until the last two milliseconds, then awake: a sleep ends a
    // little late and by a different amount in every process.
    if (Left > 2000000LL) {
      const long long Sleep = Left - 2000000LL;
      const timespec Pause{static_cast<time_t>(Sleep / 1000000000LL),
                           static_cast<long>(Sleep % 1000000000LL)};
      nanosleep(&Pause, nullptr);
    }
  }
  TSingleInstance Instance(QString::fromLocal8Bit(argv[1]));
  if (!Instance.Claim()) {
    std::printf("second\n");
    return 0;
  }
  std::printf("first\n");
  std::fflush(stdout);
  int Asked = 0;
  QObject::connect(&Instance, &TSingleInstance::ActivationRequested, [&] { ++Asked; });
  QTimer::singleShot(Hold, &app, &QCoreApplication::quit);
  app.exec();
  std::printf("asked %d\n", Asked);
  return 0;
}
