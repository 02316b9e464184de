// TWWWPackCreator: folders to archives and back, entry names, refusals of
// names that would leave the target folder, and no file on damage.
#include "pack/uwpacker.h"
#include "packtest.h"
#include "tests/common/file_limit.h"

#include <gtest/gtest.h>

#include <map>

using namespace packtest;

namespace {

// Shared ground for the packing tests: Root is the test's own folder, Pc does the work and Rep
// keeps what it reports. Texts holds the short messages meant for the user and Details the reasons
// behind them, so a test can check both without any window or console.
class Packer : public TempFolder {
protected:
  // A small site: two pages and a picture in a subfolder.
  fs::path MakeSite(const std::string &Name = "site") {
    // The subfolder pics sorts between the two pages, so an order that put files before folders,
    // or the reverse, would show in the tests that compare lists. The picture is 3000 random
    // bytes, which compression cannot shrink noticeably.
    const fs::path site = Root / Name;
    WriteFile(site / "index.html", B("<html>index</html>"));
    WriteFile(site / "pics" / "a.jpg", RandomBytes(3000, 1));
    WriteFile(site / "z.html", B("<html>z</html>"));
    return site;
  }
  // Reads the archive back through TMultiStream instead of the packer, so the names seen are the
  // stored ones, in stored order.
  std::vector<std::string> Names(const fs::path &Archive) {
    TMultiStream m;
    TFileStream f(Archive.string(), TFileStream::fmOpenRead);
    m.LoadFromStream(f);
    std::vector<std::string> r;
    for (int i = 0; i < m.Count(); ++i)
      r.push_back(m.GetName(i));
    return r;
  }
  // Must stay declared before Pc: members are built in this order, and Pc is given Rep in its
  // initializer.
  RecordingReporter Rep;
  TWWWPackCreator Pc{Rep};
};

TEST_F(Packer, ListFilesGivesPrefixedPathsInNameOrderWithSubfoldersInPlace) {
  MakeSite();
  // The list starts with an element to show that ListFiles appends and does not clear what the
  // caller already collected.
  std::vector<std::string> list{"kept"};
  TWWWPackCreator::ListFiles(list, (Root / "site").string() + "/", "\\");
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "\\index.html", "\\pics\\a.jpg", "\\z.html"}));
}

TEST_F(Packer, EntryNamesAreTheFolderAsGivenWithBackslashes) {
  const fs::path site = MakeSite();
  // With or without the closing slash the names must come out the same, with no doubled backslash.
  // The second round also packs over the archive of the first.
  for (const std::string &folder : {site.string(), site.string() + "/"}) {
    const fs::path archive = Root / "out.pwh";
    ASSERT_TRUE(Pc.PackFolder(archive.string(), folder));
    // The folder path is part of each name: /tmp/t/site gives \tmp\t\site\index.html, so an
    // absolute folder leads to names that begin with a backslash.
    std::string base = site.string();
    std::replace(base.begin(), base.end(), '/', '\\');
    EXPECT_EQ(Names(archive),
              (std::vector<std::string>{base + "\\index.html", base + "\\pics\\a.jpg",
                                        base + "\\z.html"}));
    EXPECT_EQ(Rep.Texts.back(), "Done, saved into: " + archive.string());
  }
}

TEST_F(Packer, EmptyFolderGivesAnArchiveWithNoEntries) {
  fs::create_directories(Root / "empty");
  const fs::path archive = Root / "e.pwh";
  ASSERT_TRUE(Pc.PackFolder(archive.string(), (Root / "empty").string()));
  // Having no entries is a success and still leaves a file of a fixed size. A different number
  // here means that the stored format has changed.
  EXPECT_EQ(fs::file_size(archive), 84u);
  EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Done, saved into: " + archive.string()}));
}

TEST_F(Packer, MissingFolderReportsAnErrorAndWritesNoArchive) {
  const fs::path archive = Root / "none.pwh";
  // Unlike an empty folder, a missing one is a failure, and it has to be noticed before an archive
  // appears under the requested name.
  EXPECT_FALSE(Pc.PackFolder(archive.string(), (Root / "nosuch").string()));
  EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Some error accoured!"}));
  EXPECT_FALSE(fs::exists(archive));
}

TEST_F(Packer, UnpackRecreatesTheTreeAndReplacesEarlierCopies) {
  const fs::path site = MakeSite();
  const fs::path archive = Root / "site.pwh";
  ASSERT_TRUE(Pc.PackFolder(archive.string(), site.string()));
  const fs::path target = Root / "target";
  // The second round finds the files of the first, with index.html altered at the end of the loop,
  // so it passes only if unpacking overwrites.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Pc.UnpackFile(target.string() + "/", archive.string()));
    // The site was packed by its absolute path, so its files land at that whole path below the
    // target: /tmp/t/site becomes target/tmp/t/site. Taking the path relative to "/" drops the
    // leading slash; joining an absolute path with operator/ would discard target.
    const fs::path out = target / fs::relative(site, "/");
    EXPECT_EQ(ReadFile(out / "index.html"), ReadFile(site / "index.html"));
    EXPECT_EQ(ReadFile(out / "pics" / "a.jpg"), ReadFile(site / "pics" / "a.jpg"));
    // Exactly three files in both rounds: replacing leaves neither a second copy nor a temporary
    // file.
    EXPECT_EQ(FilesBelow(target).size(), 3u);
    WriteFile(out / "index.html", B("changed"));
  }
  EXPECT_EQ(Rep.Texts.size(), 1u); // only the pack's "Done": unpacking shows nothing
}

// The last component is taken as a file name whatever it looks like, so callers pass the full path
// of the file they are about to write.
TEST_F(Packer, ForceFoldersCreatesEveryFolderButTheLastComponent) {
  const fs::path p = Root / "a" / "b" / "c" / "index.html";
  TWWWPackCreator::ForceFolders(p.string());
  EXPECT_TRUE(fs::is_directory(Root / "a" / "b" / "c"));
  EXPECT_FALSE(fs::exists(p));
  TWWWPackCreator::ForceFolders(p.string()); // existing folders are passed over
}

TEST_F(Packer, EntriesWithAnEmptyNameAreSkipped) {
  // An entry without a name is passed over and the rest is unpacked. That differs from a name made
  // of a backslash alone, which Refusals expects to fail the whole archive.
  const Bytes a = MakeArchive({{"", B("nameless")}, {"named.txt", B("x")}});
  TMemoryStream in(a);
  ASSERT_TRUE(Pc.UnpackStream(Root.string(), in));
  EXPECT_EQ(FilesBelow(Root), (std::vector<std::string>{"named.txt"}));
}

TEST_F(Packer, NamesWithAndWithoutLeadingBackslashLandBelowTheTarget) {
  // One leading backslash is dropped, because packing an absolute folder produces such names. Both
  // slashes separate folders, and a "." component vanishes, so dot\.\d.txt becomes dot/d.txt.
  const Bytes a = MakeArchive({{"\\lead\\a.txt", B("1")},
                               {"plain\\b.txt", B("2")},
                               {"mixed/c.txt", B("3")},
                               {"dot\\.\\d.txt", B("4")}});
  TMemoryStream in(a);
  ASSERT_TRUE(Pc.UnpackStream(Root.string(), in));
  EXPECT_EQ(FilesBelow(Root),
            (std::vector<std::string>{"dot/d.txt", "lead/a.txt", "mixed/c.txt", "plain/b.txt"}));
}

// ---- names that would place a file outside the target ----

class Refusals : public Packer, public ::testing::WithParamInterface<std::string> {};

// Runs once for each name in the list below, always as the second entry, so a refusal that came
// only when its turn to be written arrived would leave first.html behind.
TEST_P(Refusals, AreRefusedAndNothingIsWritten) {
  const fs::path target = Root / "target";
  fs::create_directories(target);
  // A harmless entry first: it must not be written either.
  const Bytes a = MakeArchive({{"first.html", B("ok")}, {GetParam(), B("evil")}});
  TMemoryStream in(a);
  EXPECT_FALSE(Pc.UnpackStream(target.string(), in));
  EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Some error accoured!"}));
  // Looks at Root and not just at target, since a name with one step too many upwards would land
  // beside target. FilesBelow lists files only, so the empty target folder does not count.
  EXPECT_EQ(FilesBelow(Root), std::vector<std::string>{}) << GetParam();
  EXPECT_NE(Rep.Details.back().find("entry"), std::string::npos) << Rep.Details.back();
}

// The names step upwards, carry a colon or drive, start at a server or at the root, hold a zero
// byte, or end without a file name. The zero byte needs the explicit length 3: built from the
// plain literal, the string would end at "a" and be an acceptable name.
INSTANTIATE_TEST_SUITE_P(Packer, Refusals,
                         ::testing::Values("..\\evil.html", "a\\..\\..\\evil.html", "..",
                                           "a/../../evil.html", "C:\\web\\index.html",
                                           "c:evil.html", "a:b", "\\\\server\\share\\x",
                                           "/etc/evil", std::string("a\0b", 3), "\\", "dir\\.",
                                           "dir\\", "dir/", "a\\b\\"));

// These names are harmless as text, so checking the names alone would let them through; the
// folders on disk have to be looked at too.
TEST_F(Packer, PathThroughASymbolicLinkInsideTheTargetIsRefused) {
  const fs::path target = Root / "target", outside = Root / "outside";
  fs::create_directories(target);
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, target / "link");
  WriteFile(outside / "file.html", B("original"));
  fs::create_symlink(outside / "file.html", target / "file.html");
  // The link is met as the direct parent, further up with a folder below it that does not exist
  // yet, and as the file itself.
  for (const char *name : {"link\\x.html", "link\\sub\\y.html", "file.html"}) {
    const Bytes a = MakeArchive({{"ok.html", B("ok")}, {name, B("evil")}});
    TMemoryStream in(a);
    EXPECT_FALSE(Pc.UnpackStream(target.string(), in)) << name;
    EXPECT_EQ(FilesBelow(outside), std::vector<std::string>{"file.html"}) << name;
    EXPECT_EQ(ReadFile(outside / "file.html"), B("original")) << name;
    // The entry before the refused one is missing as well, so the links are checked for all
    // entries before the first is written.
    EXPECT_FALSE(fs::exists(target / "ok.html")) << name;
    EXPECT_NE(Rep.Details.back().find("symbolic link"), std::string::npos);
  }
}

// ---- entries that cannot all be files: found before anything is written ----

struct Conflict {
  // Only used to label a failed expectation.
  std::string What;
  // In archive order, which matters: some cases differ in nothing but which of two names comes
  // first.
  std::vector<std::string> Names;
};

class Conflicts : public Packer, public ::testing::WithParamInterface<Conflict> {};

TEST_P(Conflicts, AreRefusedAndNothingIsWritten) {
  // An entry that conflicts with nothing goes first, so that writing before checking would leave a
  // file to be found.
  std::vector<Entry> entries{{"first.html", B("ok")}};
  for (const auto &n : GetParam().Names)
    entries.push_back({n, B("data")});
  TMemoryStream in(MakeArchive(entries));
  const fs::path target = Root / "target";
  EXPECT_FALSE(Pc.UnpackStream(target.string(), in)) << GetParam().What;
  EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Some error accoured!"}));
  EXPECT_EQ(FilesBelow(Root), std::vector<std::string>{}) << GetParam().What;
  EXPECT_NE(Rep.Details.back().find("Refused entry"), std::string::npos) << Rep.Details.back();
}

// Names are compared as the paths they lead to, not as text. For example a\.\b is the file a/b,
// while a\b\c needs a/b to be a folder, so the two cannot both exist.
INSTANTIATE_TEST_SUITE_P(
    Packer, Conflicts,
    ::testing::Values(Conflict{"a file, then a folder of that name", {"a", "a\\b"}},
                      Conflict{"a folder, then a file of that name", {"a\\b", "a"}},
                      Conflict{"either kind of slash", {"x\\a", "x/a/b"}},
                      Conflict{"deeper down", {"x\\y\\z", "x\\y\\z\\w.html"}},
                      Conflict{"through a dot component", {"a\\.\\b", "a\\b\\c"}}));

// Here the entries agree with each other and the obstacle is already in the target: a file where a
// folder is needed, directly or further up, or a folder where a file should go.
TEST_F(Packer, WhatIsOnDiskMustLeaveRoomForTheEntries) {
  const fs::path target = Root / "target";
  WriteFile(target / "plain", B("a file"));
  fs::create_directories(target / "folder");
  for (const char *name : {"plain\\x.html", "plain\\deeper\\x.html", "folder"}) {
    // Texts is compared as a whole below, so the message of the previous name has to go first.
    Rep.Texts.clear();
    TMemoryStream in(MakeArchive({{"first.html", B("ok")}, {name, B("data")}}));
    EXPECT_FALSE(Pc.UnpackStream(target.string(), in)) << name;
    EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Some error accoured!"})) << name;
    EXPECT_EQ(FilesBelow(target), std::vector<std::string>{"plain"}) << name;
  }
}

TEST_F(Packer, TheSameNameTwiceIsNoConflictTheLaterOneWins) {
  // The two spellings lead to one path. Two files at one path are allowed, unlike a file and a
  // folder, and entries are written in archive order.
  TMemoryStream in(MakeArchive({{"a\\b.html", B("first")}, {"a/b.html", B("second")}}));
  ASSERT_TRUE(Pc.UnpackStream(Root.string(), in));
  EXPECT_EQ(ReadFile(Root / "a" / "b.html"), B("second"));
}

TEST_F(Packer, AnEmptyTargetIsRefused) {
  // Every name would become a path from the root of the file system.
  TMemoryStream in(MakeArchive({{"x.html", B("x")}}));
  EXPECT_FALSE(Pc.UnpackStream("", in));
  EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Some error accoured!"}));
}

// ---- files are written whole or not at all ----

TEST_F(Packer, UnpackReplacesAHardLinkInsteadOfWritingThroughIt) {
  const fs::path target = Root / "target", outside = Root / "outside.html";
  WriteFile(outside, B("outside"));
  fs::create_directories(target);
  // Both names now share one file. Opening page.html and writing into it would change outside.html
  // too; the new contents must come as a new file that takes over the name. Unlike a symbolic
  // link, this is not refused.
  fs::create_hard_link(outside, target / "page.html");
  TMemoryStream in(MakeArchive({{"page.html", B("from the archive")}}));
  ASSERT_TRUE(Pc.UnpackStream(target.string(), in));
  EXPECT_EQ(ReadFile(target / "page.html"), B("from the archive"));
  EXPECT_EQ(ReadFile(outside), B("outside"));
}

TEST_F(Packer, OnAFullDiskTheFilesWrittenBeforeStayCompleteAndNoPartOfTheRest) {
  const fs::path target = Root / "target";
  WriteFile(target / "c.bin", B("earlier copy"));
  // With the limit of 5000 bytes a.bin fits, b.bin does not, and c.bin would fit again. The
  // archive itself is built in memory, outside the limit.
  const Bytes a = RandomBytes(3000, 1), b = RandomBytes(9000, 2), c = RandomBytes(3000, 3);
  TMemoryStream in(MakeArchive({{"a.bin", a}, {"b.bin", b}, {"c.bin", c}}));
  // Files of up to 5,000 bytes: b.bin cannot be written.
  const int code = filelimit::InChild(5000, [&] {
    // The limited code uses a reporter of its own and hands its verdict back as a number, which is
    // all that this test reads from it.
    RecordingReporter rep;
    TWWWPackCreator pc(rep);
    const bool ok = pc.UnpackStream(target.string(), in);
    return !ok && rep.Texts == std::vector<std::string>{"Some error accoured!"} ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  // No b.bin and no temporary file: what was written of the failed entry is gone.
  EXPECT_EQ(FilesBelow(target), (std::vector<std::string>{"a.bin", "c.bin"}));
  EXPECT_EQ(ReadFile(target / "a.bin"), a);
  // Unpacking stops at the first failure, so c.bin is not reached and keeps its earlier contents
  // although it would have fitted.
  EXPECT_EQ(ReadFile(target / "c.bin"), B("earlier copy"));
}

TEST_F(Packer, PackingOnAFullDiskLeavesTheEarlierArchive) {
  const fs::path site = MakeSite(), archive = Root / "site.pwh";
  WriteFile(archive, B("the earlier archive"));
  // The picture's 3000 random bytes alone push the archive past 1000 bytes, so writing it must
  // fail.
  const int code = filelimit::InChild(1000, [&] {
    RecordingReporter rep;
    TWWWPackCreator pc(rep);
    return !pc.PackFolder(archive.string(), site.string()) &&
                   rep.Texts == std::vector<std::string>{"Some error accoured!"}
               ? 0
               : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFile(archive), B("the earlier archive"));
  EXPECT_EQ(FilesBelow(Root).size(), 4u); // the site's three files and the archive
}

// ---- what unpacking would refuse is not packed ----

TEST_F(Packer, PackRefusesUpFrontWhatTheLoaderWouldRefuse) {
  struct Case {
    std::string What;
    std::vector<std::pair<std::string, uintmax_t>> Files; // sparse files of these sizes
    std::string Message;
  };
  const uintmax_t MiB = 1 << 20;
  // Each case breaks one limit. 256 MiB + 1 is a single byte too many; five files of 250 MiB each
  // pass that limit but add up to 1250 MiB, where four would stay below 1024; the file name has
  // 130 + 5 = 135 characters even before its folder is added.
  const std::vector<Case> cases = {
      {"an entry above 256 MiB",
       {{"big.bin", 256 * MiB + 1}},
       "EMultiStream: Entry 0 restores more than 268435456 bytes"},
      {"entries above 1 GiB together",
       {{"a.bin", 250 * MiB},
        {"b.bin", 250 * MiB},
        {"c.bin", 250 * MiB},
        {"d.bin", 250 * MiB},
        {"e.bin", 250 * MiB}},
       "EMultiStream: Archive restores more than 1073741824 bytes"},
      {"a name above 128 bytes",
       {{std::string(130, 'n') + ".html", 10}},
       "EMultiStream: Name too long in SubHeader 0"},
  };
  for (const auto &c : cases) {
    const fs::path site = Root / "site";
    // Files left from the case before would be packed too and could trigger the wrong message.
    fs::remove_all(site);
    fs::create_directories(site);
    for (const auto &[name, size] : c.Files) {
      WriteFile(site / name, {});
      fs::resize_file(site / name, size); // no disk space taken
    }
    const fs::path archive = Root / "out.pwh";
    Rep.Texts.clear();
    Rep.Details.clear();
    EXPECT_FALSE(Pc.PackFolder(archive.string(), site.string())) << c.What;
    EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Some error accoured!"})) << c.What;
    // The user sees just the general text, so the exact limit and the entry's number, counted from
    // 0, can be read from Details alone.
    EXPECT_EQ(Rep.Details, (std::vector<std::string>{c.Message})) << c.What;
    EXPECT_FALSE(fs::exists(archive)) << c.What;
  }
}

// ---- damaged archives write nothing ----

TEST_F(Packer, DamagedArchiveWritesNoFileAtAll) {
  const Bytes good = MakeArchive(
      {{"a.html", B("first page first page")}, {"b.html", B("second page second page")}});
  // A changed byte inside the last entry's data: caught by its CRC.
  for (size_t at : {good.size() - 10, good.size() - 1, good.size() - 30}) {
    Bytes bad = good;
    // Flipping a bit guarantees a changed byte, whatever value was there.
    bad[at] ^= 0x20;
    TMemoryStream in(bad);
    Rep.Texts.clear();
    EXPECT_FALSE(Pc.UnpackStream(Root.string(), in)) << at;
    EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Some error accoured!"}));
    // Even a.html is absent, though its data is intact: all entries are restored and checked
    // before the first file is written.
    EXPECT_EQ(FilesBelow(Root), std::vector<std::string>{}) << at;
  }
  // A truncated archive too.
  TMemoryStream in(Bytes(good.begin(), good.end() - 5));
  // The stream above is a shortened copy that ends five bytes early, so the last entry is
  // incomplete.
  EXPECT_FALSE(Pc.UnpackStream(Root.string(), in));
  EXPECT_EQ(FilesBelow(Root), std::vector<std::string>{});
}

TEST_F(Packer, FilesAndResourcesThatCannotBeOpenedSayWhichOne) {
  // A source that cannot be opened gets a message with its name, in place of the general text used
  // for bad contents.
  EXPECT_FALSE(Pc.UnpackFile(Root.string(), (Root / "nosuch.pwh").string()));
  EXPECT_EQ(Rep.Texts.back(), "Failed to read from " + (Root / "nosuch.pwh").string());
  EXPECT_FALSE(Pc.UnpackResource(Root.string(), "bioabout")); // no opener at all
  EXPECT_EQ(Rep.Texts.back(), "Failed to read from resource bioabout");
}

TEST_F(Packer, UnpackResourceGoesThroughTheOpener) {
  const Bytes a = MakeArchive({{"res\\page.html", B("from a resource")}});
  std::vector<std::string> asked;
  TWWWPackCreator pc(Rep, [&](const std::string &name) -> std::unique_ptr<TStream> {
    asked.push_back(name);
    // A null stream is how an opener says that it has no such resource; the packer turns it into a
    // message and a false result.
    if (name != "known") return nullptr;
    return std::make_unique<TMemoryStream>(a);
  });
  EXPECT_TRUE(pc.UnpackResource(Root.string(), "known"));
  EXPECT_EQ(ReadFile(Root / "res" / "page.html"), B("from a resource"));
  EXPECT_FALSE(pc.UnpackResource(Root.string(), "nosuch"));
  EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Failed to read from resource nosuch"}));
  // The opener gets the name unchanged and is asked once per call.
  EXPECT_EQ(asked, (std::vector<std::string>{"known", "nosuch"}));
}

} // namespace
