// TPeopleStore and people.json: the round trip of every kind of name, the
// files it must never overwrite, and the writes that must leave the old list
// in place.
#include "people/upeoplestore.h"
#include "people_fixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Store : public PeopleFolder {
protected:
  QString File() const { return Path("data/people.json"); }
};

const TPeople OldList = {{"Old One", QDate(1970, 5, 6)}, {"Old Two", QDate(1971, 7, 8)}};

TEST_F(Store, EveryKindOfNameComesBackInListOrder) {
  TPeopleStore store(File());
  QString error;
  ASSERT_TRUE(store.Save(AwkwardPeople(), error)) << error.toStdString();
  // The file is what it says it is: version 1 first, the people as they were
  // given, the letters in UTF-8 rather than escaped.
  const QByteArray bytes = Read("data/people.json");
  EXPECT_TRUE(bytes.startsWith("{\n  \"version\": 1,\n  \"people\": [\n")) << bytes.data();
  EXPECT_TRUE(bytes.contains(QString::fromUtf8("李小龍").toUtf8()));
  EXPECT_TRUE(bytes.contains("{\"name\": \"Line one\\nline two\", \"born\": \"0001-01-01\"}"));
  const QJsonObject root = QJsonDocument::fromJson(bytes).object();
  EXPECT_EQ(root.value("version").toInt(), 1);
  EXPECT_EQ(root.value("people").toArray().at(1).toObject().value("name").toString(),
            QString::fromUtf8("Bartholomew \"Bart\" Okafor"));
  EXPECT_EQ(root.value("people").toArray().at(1).toObject().value("born").toString(), "1969-01-13");

  TPeopleStore again(File());
  const TPeopleRead read = again.Load();
  EXPECT_EQ(read.People, AwkwardPeople());
  EXPECT_TRUE(read.Problems.isEmpty()) << read.Problems.join('\n').toStdString();
  EXPECT_FALSE(again.Damaged());
}

TEST_F(Store, HalvesOfSurrogatePairsReadFromEscapesAreSavedSoTheyReadBack) {
  // Half a surrogate pair has no UTF-8 form, but the reader takes one from an
  // escape; the store must write it so that it comes back.
  Write("data/people.json",
        "{\"version\": 1, \"people\": [{\"name\": \"half \\ud83c pair\", \"born\": "
        "\"1980-02-01\"}, {\"name\": \"\\udf82 low\", \"born\": \"9999-12-31\"}]}");
  const TPeople people = {
      {QStringLiteral("half ") + QChar(0xD83C) + QStringLiteral(" pair"), QDate(1980, 2, 1)},
      {QChar(0xDF82) + QStringLiteral(" low"), QDate(9999, 12, 31)}};
  TPeopleStore store(File());
  EXPECT_EQ(store.Load().People, people);
  QString error;
  ASSERT_TRUE(store.Save(people, error)) << error.toStdString();
  const TPeopleRead read = TPeopleStore(File()).Load();
  EXPECT_EQ(read.People, people);
  EXPECT_TRUE(read.Problems.isEmpty()) << read.Problems.join('\n').toStdString();
}

TEST_F(Store, NoFileIsAnEmptyListAndTheFirstSaveMakesTheFolder) {
  TPeopleStore store(File());
  const TPeopleRead read = store.Load();
  EXPECT_TRUE(read.People.isEmpty());
  EXPECT_TRUE(read.Problems.isEmpty());
  EXPECT_FALSE(store.Damaged());
  QString error;
  ASSERT_TRUE(store.Save({}, error)) << error.toStdString();
  EXPECT_EQ(Read("data/people.json"), "{\n  \"version\": 1,\n  \"people\": []\n}\n");
  EXPECT_TRUE(store.Load().People.isEmpty());
}

// A file the store cannot read completely: what it reads of it, and a word
// that the problem it reports must contain.
struct DamagedCase {
  const char *What;
  QByteArray Contents;
  TPeople Readable;
  const char *Problem;
};

TEST_F(Store, ADamagedFileIsReadAsFarAsItGoesAndMovedAsideBeforeTheNextSave) {
  const DamagedCase cases[] = {
      {"cut short",
       "{\"version\": 1, \"people\": [{\"name\": \"A\", \"born\": \"1980-01-02\"}",
       {},
       "not valid JSON"},
      {"binary garbage",
       QByteArray("\x00\xff\xfe\x89PNG\r\n\x1a\n\x00\x01", 13),
       {},
       "not valid JSON"},
      {"not UTF-8",
       "{\"version\": 1, \"people\": [{\"name\": \"Z\xeb\", \"born\": \"1980-01-02\"}]}",
       {},
       "not valid JSON"},
      {"a list, not an object", "[]", {}, "not a JSON object"},
      {"another version",
       "{\"version\": 2, \"people\": [{\"name\": \"A\", \"born\": \"1980-01-02\"}]}",
       {{"A", QDate(1980, 1, 2)}},
       "version 2"},
      {"no version",
       "{\"people\": [{\"name\": \"A\", \"born\": \"1980-01-02\"}]}",
       {{"A", QDate(1980, 1, 2)}},
       "no \"version\""},
      {"no people", "{\"version\": 1}", {}, "no list \"people\""},
      {"bad dates among good ones",
       "{\"version\": 1, \"people\": [{\"name\": \"A\", \"born\": \"1980-01-02\"},"
       " {\"name\": \"B\", \"born\": \"2001-02-29\"}, {\"name\": \"C\", \"born\": \"1990-12-31\"},"
       " {\"name\": \"D\", \"born\": \"01.02.1980\"}, {\"name\": \"E\", \"born\": \"0000-01-01\"},"
       " {\"name\": \"F\", \"born\": 19800102}, {\"name\": \"G\", \"born\": \"2000-02-29\"}]}",
       {{"A", QDate(1980, 1, 2)}, {"C", QDate(1990, 12, 31)}, {"G", QDate(2000, 2, 29)}},
       "entry 2 (\"B\") has the birth date \"2001-02-29\""},
      {"an entry that is no person",
       "{\"version\": 1, \"people\": [\"A\", {\"name\": \"B\", \"born\": \"1980-01-02\"}]}",
       {{"B", QDate(1980, 1, 2)}},
       "entry 1 is not an object"},
      {"a field the store would drop",
       "{\"version\": 1, \"people\": [{\"name\": \"A\", \"born\": \"1980-01-02\", \"note\": "
       "\"x\"}]}",
       {{"A", QDate(1980, 1, 2)}},
       "does not keep: note"},
  };
  for (const DamagedCase &c : cases) {
    SCOPED_TRACE(c.What);
    QDir(Path("data")).removeRecursively();
    Write("data/people.json", c.Contents);

    TPeopleStore store(File());
    const TPeopleRead read = store.Load();
    EXPECT_EQ(read.People, c.Readable);
    ASSERT_FALSE(read.Problems.isEmpty());
    EXPECT_TRUE(read.Problems.join('\n').contains(c.Problem))
        << read.Problems.join('\n').toStdString();
    EXPECT_TRUE(store.Damaged());
    // Reading changed nothing on disk.
    EXPECT_EQ(Read("data/people.json"), c.Contents);
    EXPECT_EQ(Entries("data"), QStringList({"people.json"}));

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    TPeople kept = read.People;
    kept.append({"New", QDate(2010, 10, 10)});
    QString error;
    ASSERT_TRUE(store.Save(kept, error)) << error.toStdString();
    // The damaged file is beside the new one, byte for byte, under a name
    // that says when it was moved.
    const QStringList entries = Entries("data");
    ASSERT_EQ(entries.size(), 2) << entries.join(' ').toStdString();
    EXPECT_EQ(entries[0], "people.json");
    const QString aside = entries[1];
    ASSERT_TRUE(aside.startsWith("people.json.damaged-")) << aside.toStdString();
    const QDateTime moved = QDateTime::fromString(aside.mid(20), "yyyyMMdd-HHmmss");
    EXPECT_TRUE(moved.isValid()) << aside.toStdString();
    EXPECT_GE(moved, before.addSecs(-1));
    EXPECT_LE(moved, QDateTime::currentDateTime());
    EXPECT_EQ(store.DamagedCopy(), Path("data/" + aside));
    EXPECT_EQ(Read("data/" + aside), c.Contents);
    EXPECT_FALSE(store.Damaged());

    // From here the file is good; the next save replaces it.
    TPeopleStore reopened(File());
    EXPECT_EQ(reopened.Load().People, kept);
    EXPECT_FALSE(reopened.Damaged());
    ASSERT_TRUE(store.Save(OldList, error));
    EXPECT_EQ(Entries("data").size(), 2);
  }
}

TEST_F(Store, FilesThatAreNoListAtAllAreKeptToo) {
  // A file larger than any list (sparse, so it costs no disk), and a folder
  // where the file should be.
  Write("big/people.json", "");
  QFile big(Path("big/people.json"));
  ASSERT_TRUE(big.resize(MaxPeopleFileSize + 1));
  QDir().mkpath(Path("folder/people.json/inside"));
  const struct {
    const char *Folder, *Problem;
  } cases[] = {{"big", "larger than 64 MiB"}, {"folder", "a folder, not a file"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Folder);
    TPeopleStore store(Path(QString(c.Folder) + "/people.json"));
    const TPeopleRead read = store.Load();
    EXPECT_TRUE(read.People.isEmpty());
    EXPECT_TRUE(read.Problems.join('\n').contains(c.Problem))
        << read.Problems.join('\n').toStdString();
    QString error;
    ASSERT_TRUE(store.Save(OldList, error)) << error.toStdString();
    EXPECT_EQ(TPeopleStore(store.FilePath()).Load().People, OldList);
    // What was there is kept whole under the new name.
    const QFileInfo aside(store.DamagedCopy());
    if (aside.isDir())
      EXPECT_TRUE(QFileInfo::exists(store.DamagedCopy() + "/inside"));
    else
      EXPECT_EQ(aside.size(), MaxPeopleFileSize + 1);
  }
}

TEST_F(Store, DamagedFilesMovedInOneSecondAreAllKept) {
  for (int i = 0; i < 3; ++i) {
    Write("data/people.json", "damaged " + QByteArray::number(i));
    TPeopleStore store(File());
    store.Load();
    QString error;
    ASSERT_TRUE(store.Save(OldList, error)) << error.toStdString();
  }
  QStringList damaged = Entries("data").filter("damaged");
  ASSERT_EQ(damaged.size(), 3);
  QStringList contents;
  for (const QString &name : damaged)
    contents << Read("data/" + name);
  contents.sort();
  EXPECT_EQ(contents, QStringList({"damaged 0", "damaged 1", "damaged 2"}));
}

TEST_F(Store, AFolderThatCannotBeMadeIsReportedWithItsName) {
  // A file stands where the folder should be: nobody, root included, can
  // write there.
  Write("blocked", "not a folder");
  TPeopleStore blocked(Path("blocked/people.json"));
  EXPECT_TRUE(blocked.Load().People.isEmpty());
  QString error;
  EXPECT_FALSE(blocked.Save(OldList, error));
  EXPECT_TRUE(error.contains("blocked")) << error.toStdString();
  EXPECT_EQ(Read("blocked"), "not a folder");
}

TEST_F(Store, AReadOnlyFolderKeepsTheOldListAndTheDamagedFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  QString error;
  for (const QByteArray &contents : {EncodePeopleJson(OldList), QByteArray("{damaged")}) {
    SCOPED_TRACE(contents.toStdString());
    Write("ro/people.json", contents);
    QFile::setPermissions(Path("ro"), QFile::ReadOwner | QFile::ExeOwner);
    TPeopleStore store(Path("ro/people.json"));
    store.Load();
    error.clear();
    EXPECT_FALSE(store.Save({{"New", QDate(2010, 10, 10)}}, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Read("ro/people.json"), contents);
    EXPECT_EQ(Entries("ro"), QStringList({"people.json"}));
    QFile::setPermissions(Path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

// Runs Save of a list too long for a file-size limit in a child process
// (setrlimit(RLIMIT_FSIZE)), so the write breaks off after the temporary file
// has been made: as a crash (SIGXFSZ kills the child) or as a failed write
// (the signal ignored, write() fails with EFBIG). Gives the child's status.
int SaveUnderSizeLimit(const QString &File, bool Crash) {
  TPeople many;
  for (int i = 0; i < 200; ++i)
    many.append({QString("Person %1").arg(i), QDate(1980, 1, 1).addDays(i)});
  const pid_t child = fork();
  if (child == 0) {
    if (!Crash) signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    TPeopleStore store(File);
    store.Load();
    QString error;
    const bool saved = store.Save(many, error);
    _exit(saved ? 0 : error.isEmpty() ? 2 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST_F(Store, AWriteBrokenOffAfterTheTemporaryFileIsMadeLeavesTheOldList) {
  TPeopleStore store(File());
  QString error;
  ASSERT_TRUE(store.Save(OldList, error));
  const QByteArray old = Read("data/people.json");

  const int crashed = SaveUnderSizeLimit(File(), true);
  EXPECT_TRUE(WIFSIGNALED(crashed) && WTERMSIG(crashed) == SIGXFSZ) << crashed;
  EXPECT_EQ(Read("data/people.json"), old);
  EXPECT_EQ(TPeopleStore(File()).Load().People, OldList);

  const int failed = SaveUnderSizeLimit(File(), false);
  ASSERT_TRUE(WIFEXITED(failed)) << failed;
  EXPECT_EQ(WEXITSTATUS(failed), 3) << "Save must fail and say why";
  EXPECT_EQ(Read("data/people.json"), old);
  TPeopleStore after(File());
  EXPECT_EQ(after.Load().People, OldList);
  EXPECT_FALSE(after.Damaged());
}

TEST_F(Store, TheDefaultFileIsInTheApplicationDataFolder) {
  qputenv("XDG_DATA_HOME", Path("xdg").toUtf8());
  QCoreApplication::setOrganizationName("Tarnwell");
  QCoreApplication::setApplicationName("Cyclara");
  EXPECT_EQ(TPeopleStore::DefaultFilePath(), Path("xdg/Tarnwell/Cyclara/people.json"));
  EXPECT_EQ(TPeopleStore().FilePath(), TPeopleStore::DefaultFilePath());
}

} // namespace
