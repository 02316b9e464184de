// TRegData: per-user integer values over QSettings, -1 for every failure.
#include "app/uregdata.h"
#include "settings_fixture.h"

#include <QFileInfo>

#include <climits>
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

} // namespace
