// One instance per user: the first claims the socket, a later one asks it to
// show its window. In-process cases here; two real processes in test_e2e.
#include "platform/usingleinstance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <thread>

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
