// TRegData: per-user integer values over QSettings, -1 for every failure.
#include "app/uregdata.h"
#include "settings_fixture.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

class RegData : public SettingsFolder {};

TEST_F(RegData, FreshAccountReadsMinusOneAndCreatesTheKey) {
  TRegData store;
  EXPECT_TRUE(store.IsOpen());
  EXPECT_EQ(store.KeyPath(), "\\Software\\Tarnwell\\Cyclara\\");
  EXPECT_EQ(store.ReadInt("LBorn"), -1);
  EXPECT_TRUE(QFileInfo(Folder() + "/Tarnwell").isDir());
}

TEST_F(RegData, WrittenValuesComeBackInTheNextStore) {
  const std::vector<std::pair<const char *, int32_t>> values = {
      {"XW", 800},  {"LBorn", 719175}, {"XPos", 0},
      {"YPos", -5}, {"YW", INT32_MAX}, {"Other", INT32_MIN}};
  {
    TRegData store;
    for (const auto &[name, value] : values)
      store.WriteInt(name, value);
    EXPECT_EQ(store.ReadInt("XW"), 800);
  }
  TRegData again;
  for (const auto &[name, value] : values)
    EXPECT_EQ(again.ReadInt(name), value) << name;
  EXPECT_TRUE(ReadFile().contains("XW=800")) << ReadFile().constData();
}

TEST_F(RegData, ValuesThatAreNoIntegersReadAsMinusOne) {
  WriteFile("[General]\n"
            "Good=42\n"
            "Text=abc\n"
            "Fraction=12.5\n"
            "TooBig=4294967296\n"
            "TooSmall=-2147483649\n"
            "Empty=\n"
            "List=1, 2\n"
            "Hex=0x10\n"
            "Quoted=\"7\"\n"
            "Variant=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5QSize\\0\\0\\0\\0\\x1\\0\\0\\0\\x2)\n"
            "Stored=-1\n");
  TRegData store;
  EXPECT_EQ(store.ReadInt("Good"), 42);
  for (const char *name :
       {"Text", "Fraction", "TooBig", "TooSmall", "Empty", "List", "Hex", "Variant", "Missing"})
    EXPECT_EQ(store.ReadInt(name), -1) << name;
  // A quoted number is still the text of a whole number.
  EXPECT_EQ(store.ReadInt("Quoted"), 7);
  // A stored -1 cannot be told from a missing value.
  EXPECT_EQ(store.ReadInt("Stored"), -1);
}

TEST_F(RegData, DamagedFileNeitherBlocksNorStopsAndIsRepairedByAWrite) {
  QByteArray garbage("[Gen\xff\xfe\0\0eral\nLBorn=\x80\x81\n=\n[[[\n\0\0\0", 32);
  garbage += QByteArray(5000, '\xc3');
  WriteFile(garbage);
  int attempts = 0, waits = 0;
  auto open = [&] {
    ++attempts;
    return TUserSettings::Open("Tarnwell", "Cyclara");
  };
  {
    TRegData store(open, [&](std::chrono::milliseconds) { ++waits; });
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(store.ReadInt("LBorn"), -1);
    store.WriteInt("LBorn", 723000);
  }
  TRegData again;
  EXPECT_EQ(again.ReadInt("LBorn"), 723000);
}

TEST(RegDataLoop, AStoreThatCannotBeReachedIsTried101TimesWith100msWaits) {
  int attempts = 0;
  std::vector<std::chrono::milliseconds> waits;
  TRegData store(
      [&]() -> std::unique_ptr<TUserSettings> {
        ++attempts;
        return nullptr;
      },
      [&](std::chrono::milliseconds d) { waits.push_back(d); });
  EXPECT_EQ(attempts, 101);
  ASSERT_EQ(waits.size(), 101u);
  for (auto d : waits)
    EXPECT_EQ(d, 100ms);
  EXPECT_FALSE(store.IsOpen());
  EXPECT_EQ(store.ReadInt("LBorn"), -1);
  store.WriteInt("LBorn", 5); // lost without a sound
  EXPECT_EQ(store.ReadInt("LBorn"), -1);
}

TEST_F(RegData, TheLoopStopsAtTheFirstAttemptThatSucceeds) {
  struct Case {
    int failures; // attempts that fail (or throw) before one succeeds
    bool throws;
  };
  for (const Case c : {Case{0, false}, Case{3, false}, Case{3, true}, Case{100, false}}) {
    int attempts = 0, waits = 0;
    TRegData store(
        [&]() -> std::unique_ptr<TUserSettings> {
          if (attempts++ < c.failures) {
            if (c.throws) throw std::runtime_error("registry busy");
            return nullptr;
          }
          return TUserSettings::Open("Tarnwell", "Cyclara");
        },
        [&](std::chrono::milliseconds) { ++waits; });
    EXPECT_EQ(attempts, c.failures + 1) << c.failures;
    EXPECT_EQ(waits, c.failures);
    EXPECT_TRUE(store.IsOpen());
  }
}

TEST_F(RegData, AFolderThatCannotBeCreatedFailsEveryAttempt) {
  // Where the settings folder should be there is a plain file.
  QFile blocker(Folder() + "/Tarnwell");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(TUserSettings::Open("Tarnwell", "Cyclara"), nullptr);
  int waits = 0;
  TRegData store([] { return TUserSettings::Open("Tarnwell", "Cyclara"); },
                 [&](std::chrono::milliseconds) { ++waits; });
  EXPECT_EQ(waits, 101);
  EXPECT_EQ(store.ReadInt("XPos"), -1);
  store.WriteInt("XPos", 3);
}

// Something other than a regular file, where the store looks for one.
enum class TKind { Fifo, Folder, Socket, LinkToFifo };

const char *NameOf(TKind Kind) {
  switch (Kind) {
  case TKind::Fifo:
    return "a FIFO";
  case TKind::Folder:
    return "a folder";
  case TKind::Socket:
    return "a socket";
  case TKind::LinkToFifo:
    return "a link to a FIFO";
  }
  return "";
}

void Make(TKind Kind, const QString &Path) {
  const QByteArray P = QFile::encodeName(Path);
  QDir().mkpath(QFileInfo(Path).absolutePath());
  switch (Kind) {
  case TKind::Fifo:
    ASSERT_EQ(::mkfifo(P.constData(), 0600), 0);
    break;
  case TKind::Folder:
    ASSERT_TRUE(QDir().mkdir(Path));
    break;
  case TKind::Socket: {
    sockaddr_un A{};
    A.sun_family = AF_UNIX;
    ASSERT_LT(size_t(P.size()), sizeof A.sun_path);
    memcpy(A.sun_path, P.constData(), size_t(P.size()));
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(Fd, reinterpret_cast<sockaddr *>(&A), sizeof A), 0);
    ::close(Fd); // the socket file stays
    break;
  }
  case TKind::LinkToFifo:
    ASSERT_EQ(::mkfifo((P + ".target").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Path + ".target", Path));
    break;
  }
}

// What is at Path now: its file type (links followed), 0 when nothing is.
mode_t TypeAt(const QString &Path) {
  struct stat St {};
  return ::stat(QFile::encodeName(Path).constData(), &St) == 0 ? St.st_mode & S_IFMT : 0;
}

// Runs Body on a thread of its own and waits for it at most Limit. Code that
// opens a FIFO waits for a writer for ever, and a lock file that is a FIFO
// keeps QSettings' writes waiting for ever: a regression then ends the test
// with a failure instead of hanging it.
void WithinTime(const std::string &What, const std::function<void()> &Body,
                std::chrono::milliseconds Limit = 10s) {
  auto Done = std::make_shared<std::promise<void>>();
  std::future<void> Finished = Done->get_future();
  std::thread Worker([Body, Done] {
    Body();
    Done->set_value();
  });
  if (Finished.wait_for(Limit) == std::future_status::timeout) {
    ADD_FAILURE() << What << ": still waiting after " << Limit.count() << " ms";
    std::fflush(stdout);
    std::_Exit(1); // the thread cannot be stopped
  }
  Worker.join();
}

TEST_F(RegData, SomethingElseThanAFileWhereTheStoreReadsIsUnreadableAndLeftAlone) {
  // The store's file, the lock file every write takes, and the
  // organisation's file the store falls back on.
  const QString Paths[] = {FilePath(), FilePath() + ".lock", Folder() + "/Tarnwell.conf"};
  for (const QString &Path : Paths)
    for (TKind Kind : {TKind::Fifo, TKind::Folder, TKind::Socket, TKind::LinkToFifo}) {
      const std::string What = std::string(NameOf(Kind)) + " at " + Path.toStdString();
      Make(Kind, Path);
      const mode_t Type = TypeAt(Path);
      int Attempts = 0, Waits = 0;
      WithinTime(What, [&] {
        EXPECT_EQ(TUserSettings::Open("Tarnwell", "Cyclara"), nullptr) << What;
        // The bounded retry, then the defaults; the write at close is lost.
        TRegData Store(
            [&] {
              ++Attempts;
              return TUserSettings::Open("Tarnwell", "Cyclara");
            },
            [&](std::chrono::milliseconds) { ++Waits; });
        EXPECT_EQ(Store.ReadInt("LBorn"), -1) << What;
        Store.WriteInt("LBorn", 723211);
        Store.KeepOnly({"LBorn"});
      });
      EXPECT_EQ(Attempts, 101) << What;
      EXPECT_EQ(Waits, 101) << What;
      EXPECT_EQ(TypeAt(Path), Type) << What << " was replaced";
      if (Path != FilePath()) {
        EXPECT_FALSE(QFileInfo::exists(FilePath())) << What;
      }
      QFile::remove(Path + ".target");
      if (!QFile::remove(Path)) QDir(Path).removeRecursively();
    }
  // A link to a regular file is a file.
  WriteFile("[General]\nLBorn=723211\n");
  ASSERT_TRUE(QFile::rename(FilePath(), FilePath() + ".real"));
  ASSERT_TRUE(QFile::link(FilePath() + ".real", FilePath()));
  TRegData Linked;
  EXPECT_EQ(Linked.ReadInt("LBorn"), 723211);
}

TEST_F(RegData, AFifoMadeWhileTheStoreIsOpenIsNeitherWaitedForNorReplaced) {
  for (const QString &Path : {FilePath(), FilePath() + ".lock"}) {
    auto Store = TUserSettings::Open("Tarnwell", "Cyclara");
    ASSERT_NE(Store, nullptr);
    Make(TKind::Fifo, Path);
    WithinTime(Path.toStdString(), [&] {
      EXPECT_FALSE(Store->WriteInt("LBorn", 723211)) << Path.toStdString();
      EXPECT_FALSE(Store->KeepOnly({"LBorn"})) << Path.toStdString();
      Store.reset(); // nothing left to write at the end either
    });
    EXPECT_EQ(TypeAt(Path), mode_t(S_IFIFO)) << Path.toStdString() << " was replaced";
    QFile::remove(Path);
  }
}

TEST_F(RegData, KeepOnlyLeavesTheNamedValuesAsTheyWereAndNothingElse) {
  // Good lines first, then binary garbage that QSettings reads as dozens of
  // keys with escaped names, in sections of their own too.
  QByteArray Contents = "[General]\nLBorn=719175\nXW= 640\nOther=1\n[Group]\nLBorn=5\n";
  QRandomGenerator Random(15);
  for (int i = 0; i < 8000; ++i)
    Contents += char(Random.bounded(256));
  WriteFile(Contents);
  // A value the store only falls back on is no value of its own file.
  {
    QFile Organisation(Folder() + "/Tarnwell.conf");
    ASSERT_TRUE(Organisation.open(QIODevice::WriteOnly));
    Organisation.write("[General]\nYW=300\n");
  }
  auto Store = TUserSettings::Open("Tarnwell", "Cyclara");
  ASSERT_NE(Store, nullptr);
  ASSERT_GT(QSettings(FilePath(), QSettings::IniFormat).allKeys().size(), 10);
  EXPECT_TRUE(Store->KeepOnly({"LBorn", "XW", "YW", "Missing"}));
  EXPECT_EQ(ReadFile(), "[General]\nLBorn=719175\nXW=640\n");
  EXPECT_EQ(Store->ReadInt("LBorn"), 719175);
  EXPECT_EQ(Store->ReadInt("YW"), 300); // still there to fall back on
  EXPECT_EQ(Store->ReadInt("Other"), std::nullopt);
}

} // namespace
