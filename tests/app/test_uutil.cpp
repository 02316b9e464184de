// TUtils: the folder part of a path, opening documents, the temporary folder.
#include "app/uutil.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The scan begins at index length - 3 and runs down to 0, and the result includes the separator it
// finds. For "/a/b" it starts at the "a" (index 1) and stops at index 0, giving "/"; "dir/x/"
// starts right on the slash at index 3.
TEST(FolderOf, SearchesFromTheThirdLastCharacterBackwards) {
  struct Case {
    const char *path, *folder;
  };
  const Case cases[] = {
      {"/opt/tools/app", "/opt/tools/"},
      {"app", ""},        // no separator
      {"/a/b", "/"},      // the second-last character is never examined
      {"/ab", "/"},       // three characters: only the first is examined
      {"dir/x/", "dir/"}, // nor is the last
      {"a/", ""},         // shorter than three characters
      {"/", ""},
      {"", ""},
      {"relative/name.txt", "relative/"},
      {"//x", "/"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TUtils::FolderOf(c.path), QString(c.folder)) << c.path;
}

TEST(TempFolder, EndsWithExactlyOneSeparator) {
  const QString folder = TUtils::TempFolder();
  EXPECT_TRUE(folder.endsWith('/'));
  EXPECT_FALSE(folder.endsWith("//"));
  EXPECT_EQ(folder, QDir::tempPath() + "/");
  QTemporaryDir dir;
  const QByteArray saved = qgetenv("TMPDIR");
  // The trailing slash makes this the case where blindly appending a separator would give two.
  qputenv("TMPDIR", (dir.path() + "/").toUtf8());
  EXPECT_EQ(TUtils::TempFolder(), dir.path() + "/");
  // Without a separator, "tmpbio" would fuse with the folder's name and the absolute path would be
  // the parent folder.
  EXPECT_TRUE(QFileInfo(TUtils::TempFolder() + "tmpbio").absolutePath() == dir.path());
  // An unset variable reads as empty, so it is removed again rather than set to an empty string.
  if (saved.isEmpty())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", saved);
}

// Receives the addresses QDesktopServices hands to the "cyclara-test" scheme.
class UrlCatcher : public QObject {
  Q_OBJECT
public:
  QList<QUrl> Urls;
public slots:
  // QDesktopServices finds this slot by its name, so renaming it means changing the string in
  // SetUp too.
  void Open(const QUrl &Url) { Urls << Url; }
};

class OpenDocument : public ::testing::Test {
protected:
  void SetUp() override { QDesktopServices::setUrlHandler("cyclara-test", &FCatcher, "Open"); }
  // The handler registration is process-wide and would otherwise outlast this fixture's FCatcher.
  void TearDown() override { QDesktopServices::unsetUrlHandler("cyclara-test"); }
  UrlCatcher FCatcher;
};

TEST_F(OpenDocument, AnAddressGoesToTheDesktopAsItIs) {
  TUtils::OpenDocument("cyclara-test://home/page?x=1", false);
  // The handler runs inside the call, so no event loop is needed; the assertion also guards the
  // index below.
  ASSERT_EQ(FCatcher.Urls.size(), 1);
  EXPECT_EQ(FCatcher.Urls[0].toString(), "cyclara-test://home/page?x=1");
}

TEST_F(OpenDocument, TargetsOfAnyLengthAreKeptWhole) {
  // Far beyond the 512 characters a fixed buffer would hold.
  for (int length : {511, 512, 513, 10000}) {
    FCatcher.Urls.clear();
    const QString target = "cyclara-test://h/" + QString(length, 'a');
    TUtils::OpenDocument(target, false);
    ASSERT_EQ(FCatcher.Urls.size(), 1) << length;
    EXPECT_EQ(FCatcher.Urls[0].toString(), target);
  }
  // Only the composed string is measured here; nothing is opened.
  EXPECT_EQ(TUtils::DocumentTarget(QString(20000, 'b'), true).size(),
            TUtils::FolderOf(QCoreApplication::applicationFilePath()).size() + 20000);
}

TEST(DocumentTarget, InProgramFolderPutsTheProgramsFolderFirst) {
  const QString folder = TUtils::FolderOf(QCoreApplication::applicationFilePath());
  EXPECT_EQ(folder, QDir(CYCLARA_BIN_DIR).absolutePath() + "/");
  EXPECT_EQ(TUtils::DocumentTarget("0rc.bat", true), folder + "0rc.bat");
  EXPECT_EQ(TUtils::DocumentTarget("0rc.bat", false), "0rc.bat");
}

TEST(OpenDocumentProgram, AnExecutableScriptIsRun) {
  QTemporaryDir dir;
  const QString marker = dir.filePath("ran");
  const QString script = dir.filePath("run.sh");
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
  // Closing flushes the script to disk before it is started.
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  TUtils::OpenDocument(script, false);
  // The script runs as a separate process, so its marker is polled for, up to ten seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 10000));
}

} // namespace

#include "test_uutil.moc"
