// The temporary folder: TMPDIR when it names a folder this user may write
// in, /tmp otherwise; never "/", "" or a relative path.
#include "platform/utempfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Sets TMPDIR (or unsets it, for none) for one test and puts it back.
class TmpDir : public ::testing::Test {
protected:
  void SetUp() override {
    if (qEnvironmentVariableIsSet("TMPDIR")) FSaved = qgetenv("TMPDIR");
    ASSERT_TRUE(FDir.isValid());
    // /tmp itself is the answer whenever TMPDIR cannot be used.
    FSystem = QDir("/tmp").canonicalPath();
  }
  void TearDown() override { Set(FSaved); }
  static void Set(const std::optional<QByteArray> &Value) {
    if (Value)
      qputenv("TMPDIR", *Value);
    else
      qunsetenv("TMPDIR");
  }
  QString Path(const QString &Name) const { return FDir.filePath(Name); }

  QTemporaryDir FDir;
  QString FSystem;
  std::optional<QByteArray> FSaved;
};

TEST_F(TmpDir, AnUnusableTmpDirGivesTheSystemsFolder) {
  ASSERT_TRUE(QFile(Path("file")).open(QIODevice::WriteOnly));
  ASSERT_TRUE(QFile::link("/", Path("root-link")));
  ASSERT_TRUE(QFile::link(Path("missing"), Path("dangling-link")));
  struct Case {
    const char *What;
    std::optional<QByteArray> Value;
  };
  const Case Cases[] = {
      {"unset", std::nullopt},
      {"empty", QByteArray()},
      {"missing", QFile::encodeName(Path("missing"))},
      {"missing below a file", QFile::encodeName(Path("file/below"))},
      {"a file", QFile::encodeName(Path("file"))},
      {"relative", "tmp"},
      {"the root", "/"},
      {"the root, written twice", "//"},
      {"a link to the root", QFile::encodeName(Path("root-link"))},
      {"a dangling link", QFile::encodeName(Path("dangling-link"))},
  };
  for (const Case &C : Cases) {
    Set(C.Value);
    EXPECT_EQ(TempFolderPath(), FSystem) << C.What;
  }
}

TEST_F(TmpDir, AUsableTmpDirIsTakenWithItsLinksResolved) {
  ASSERT_TRUE(QDir().mkpath(Path("a/b")));
  ASSERT_TRUE(QFile::link(Path("a"), Path("link")));
  const QString Real = QDir(Path("a")).canonicalPath();
  const struct {
    QString Value, Expected;
  } Cases[] = {
      {Path("a"), Real},    {Path("a") + "/", Real},    {Path("a") + "//b/..", Real},
      {Path("link"), Real}, {Path("a/b"), Real + "/b"},
  };
  for (const auto &C : Cases) {
    Set(QFile::encodeName(C.Value));
    EXPECT_EQ(TempFolderPath(), C.Expected) << C.Value.toStdString();
  }
}

TEST_F(TmpDir, SettlingPointsQtsOwnFolderAtIt) {
  // Qt gives "" for a TMPDIR that does not exist, and a QTemporaryDir made
  // with its default name would land in the root folder.
  Set(QFile::encodeName(Path("missing")));
  SettleTempFolder();
  EXPECT_EQ(qgetenv("TMPDIR"), QFile::encodeName(FSystem));
  EXPECT_EQ(QDir::tempPath(), FSystem);
  // A usable one is left as it is, as written.
  const QByteArray Usable = QFile::encodeName(FDir.path()) + "/";
  Set(Usable);
  SettleTempFolder();
  EXPECT_EQ(qgetenv("TMPDIR"), Usable);
  // Unset stays unset.
  Set(std::nullopt);
  SettleTempFolder();
  EXPECT_FALSE(qEnvironmentVariableIsSet("TMPDIR"));
}

// Whether this process may make mounts (CAP_SYS_ADMIN among its effective
// capabilities).
bool MayMount() {
  QFile Status("/proc/self/status");
  if (!Status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray &Line : Status.readAll().split('\n'))
    if (Line.startsWith("CapEff:"))
      return (Line.mid(7).trimmed().toULongLong(nullptr, 16) >> 21) & 1;
  return false;
}

// A folder this user may not write in: a read-only folder, or, for root (who
// writes in those anyway), a folder behind a read-only mount. The mount is
// made in a mount namespace of a child process's own, so nothing outside it
// sees it.
TEST_F(TmpDir, AFolderThatCannotBeWrittenIsUnusable) {
  const QString Folder = Path("read-only");
  ASSERT_TRUE(QDir().mkpath(Folder));
  if (geteuid() != 0) {
    QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Set(QFile::encodeName(Folder));
    EXPECT_EQ(TempFolderPath(), FSystem);
    QFile::setPermissions(Folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return;
  }
  if (!MayMount()) GTEST_SKIP() << "root without CAP_SYS_ADMIN: no read-only mount to be made";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const QByteArray Path = QFile::encodeName(Folder);
  const QByteArray System = QFile::encodeName(FSystem);
  EXPECT_EXIT(
      {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(Path.constData(), Path.constData(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, Path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
                0)
          _exit(2);
        qputenv("TMPDIR", Path);
        const bool Unusable = QFile::encodeName(TempFolderPath()) == System;
        // The child ran the fixture too and leaves by _exit: its own folder
        // goes here, once the mount is gone.
        umount(Path.constData());
        FDir.remove();
        _exit(Unusable ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
