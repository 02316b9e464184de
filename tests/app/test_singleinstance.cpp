// One instance per user: the first claims the socket, a later one asks it to
// show its window. In-process cases, the race of real processes started
// together, and two real programs in test_e2e.
#include "platform/usingleinstance.h"
#include "tests/common/run_process.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class SingleInstance : public ::testing::Test {
protected:
  QString Name() const { return FDir.filePath("instance"); }
  // Claims Name() on another thread, as a second process would, while this
  // thread's event loop lets the first instance answer.
  bool ClaimElsewhere() {
    std::atomic<int> result{-1};
    std::thread other([&] {
      TSingleInstance second(Name());
      result = second.Claim(5000) ? 1 : 0;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result != -1; }, 10000));
    other.join();
    return result == 1;
  }
  QTemporaryDir FDir;
};

TEST_F(SingleInstance, TheSecondAsksTheFirstToShowItself) {
  TSingleInstance first(Name());
  QSignalSpy asked(&first, &TSingleInstance::ActivationRequested);
  ASSERT_TRUE(first.Claim());
  EXPECT_TRUE(first.IsListening());
  EXPECT_FALSE(ClaimElsewhere());
  EXPECT_EQ(asked.size(), 1);
  // And again: the first keeps answering.
  EXPECT_FALSE(ClaimElsewhere());
  EXPECT_EQ(asked.size(), 2);
}

TEST_F(SingleInstance, AfterTheFirstEndsTheNextStartIsFirst) {
  {
    TSingleInstance first(Name());
    ASSERT_TRUE(first.Claim());
  }
  TSingleInstance next(Name());
  EXPECT_TRUE(next.Claim());
  EXPECT_TRUE(next.IsListening());
}

TEST_F(SingleInstance, ASocketFileLeftBehindIsReplaced) {
  QFile stale(Name());
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  TSingleInstance first(Name());
  EXPECT_TRUE(first.Claim());
  EXPECT_TRUE(first.IsListening());
}

#ifndef Q_OS_WIN
// The system's own socket file (Windows has a named pipe).
TEST_F(SingleInstance, TheSocketIsTheOwnersAndGoesWithTheFirstInstance) {
  {
    TSingleInstance first(Name());
    ASSERT_TRUE(first.Claim());
    // A socket file that the owner alone may use.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(Name()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_FALSE(QFileInfo::exists(Name()));
  // An instance whose socket file was replaced since (by a program that
  // took no lock) leaves the new one alone.
  auto old = std::make_unique<TSingleInstance>(Name());
  ASSERT_TRUE(old->Claim());
  ASSERT_TRUE(QFile::remove(Name()));
  QLocalServer other;
  ASSERT_TRUE(other.listen(Name()));
  old.reset();
  EXPECT_TRUE(QFileInfo::exists(Name()));
}
#endif

TEST_F(SingleInstance, WithoutASocketTheProgramStartsAsFirstInstance) {
  TSingleInstance none{QString()};
  EXPECT_TRUE(none.Claim());
  EXPECT_FALSE(none.IsListening());
  // A folder that does not exist: the socket cannot be had.
  TSingleInstance nowhere(FDir.filePath("missing/folder/instance"));
  EXPECT_TRUE(nowhere.Claim());
  EXPECT_FALSE(nowhere.IsListening());
}

TEST_F(SingleInstance, ForeignDataOnTheSocketIsIgnored) {
  TSingleInstance first(Name());
  QSignalSpy asked(&first, &TSingleInstance::ActivationRequested);
  ASSERT_TRUE(first.Claim());
  std::atomic<bool> done{false};
  std::thread other([&] {
    QLocalSocket socket;
    socket.connectToServer(Name());
    if (socket.waitForConnected(5000)) {
      socket.write(QByteArray(1000, 'x'));
      socket.waitForBytesWritten(5000);
      socket.waitForDisconnected(5000);
    }
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
  other.join();
  EXPECT_EQ(asked.size(), 0);
  EXPECT_FALSE(ClaimElsewhere()); // still listening
}

#ifndef Q_OS_WIN
// A socket file as an instance that was killed leaves it: bound, nobody
// listening, never removed.
void LeaveStaleSocket(const QString &Name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(Name);
  ASSERT_LT(size_t(path.size()), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  ::close(fd);
}

// Real processes (instance_probe claims the guard as the program does),
// started in pairs that claim at the same moment: 20 pairs on a fresh
// runtime folder and 20 where a killed instance left its socket and lock
// files. In every pair exactly one is first, and it hears the other's
// request to show its window.
TEST(SingleInstanceRace, OfTwoStartedTogetherExactlyOneIsFirst) {
  constexpr int Pairs = 20;
  struct TPair {
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TProcess> A, B;
    bool Stale = false;
  };
  std::vector<TPair> pairs;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Late enough for every process to be started and waiting.
  const long long start = (now.tv_sec + 3) * 1000000000LL + now.tv_nsec;
  for (int i = 0; i < 2 * Pairs; ++i) {
    TPair p;
    p.Dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(p.Dir->isValid());
    const QString name = p.Dir->filePath("instance");
    p.Stale = i >= Pairs;
    if (p.Stale) {
      LeaveStaleSocket(name);
      QFile lock(name + ".lock");
      ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
      lock.write("12345\n");
    }
    const TCommand command{CYCLARA_BIN_DIR "/instance_probe",
                           {name.toStdString(), std::to_string(start), "3000"},
                           {{"QT_QPA_PLATFORM", "offscreen"}},
                           {}};
    p.A = std::make_unique<TProcess>(command);
    p.B = std::make_unique<TProcess>(command);
    ASSERT_TRUE(p.A->Started() && p.B->Started());
    pairs.push_back(std::move(p));
  }
  for (size_t i = 0; i < pairs.size(); ++i) {
    SCOPED_TRACE((pairs[i].Stale ? "left behind, pair " : "fresh, pair ") + std::to_string(i));
    const TProcessResult a = pairs[i].A->Wait(std::chrono::milliseconds(30000));
    const TProcessResult b = pairs[i].B->Wait(std::chrono::milliseconds(30000));
    EXPECT_EQ(a.Status, 0) << a.Err;
    EXPECT_EQ(b.Status, 0) << b.Err;
    // "first\nasked 1\n" from the one, "second\n" from the other.
    std::multiset<std::string> outs{a.Out, b.Out};
    EXPECT_EQ(outs, (std::multiset<std::string>{"first\nasked 1\n", "second\n"}))
        << "A: " << a.Out << "B: " << b.Out;
  }
}
#endif

TEST(SingleInstanceName, LivesInTheUsersPrivateRuntimeFolder) {
  QTemporaryDir runtime; // mode 0700, owned by the user
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  EXPECT_EQ(TSingleInstance::DefaultName(), runtime.path() + "/cyclara-instance");
  if (saved.isEmpty())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
