// TWWWPackCreator: folders to archives and back, entry names, refusals of
// names that would leave the target folder, and no file on damage.
#include "pack/uwpacker.h"
#include "packtest.h"

#include <gtest/gtest.h>

#include <map>

using namespace packtest;

namespace {

class Packer : public TempFolder {
protected:
  // A small site: two pages and a picture in a subfolder.
  fs::path MakeSite(const std::string &Name = "site") {
    const fs::path site = Root / Name;
    WriteFile(site / "index.html", B("<html>index</html>"));
    WriteFile(site / "pics" / "a.jpg", RandomBytes(3000, 1));
    WriteFile(site / "z.html", B("<html>z</html>"));
    return site;
  }
  std::vector<std::string> Names(const fs::path &Archive) {
    TMultiStream m;
    TFileStream f(Archive.string(), TFileStream::fmOpenRead);
    m.LoadFromStream(f);
    std::vector<std::string> r;
    for (int i = 0; i < m.Count(); ++i)
      r.push_back(m.GetName(i));
    return r;
  }
  RecordingReporter Rep;
  TWWWPackCreator Pc{Rep};
};

TEST_F(Packer, ListFilesGivesPrefixedPathsInNameOrderWithSubfoldersInPlace) {
  MakeSite();
  std::vector<std::string> list{"kept"};
  TWWWPackCreator::ListFiles(list, (Root / "site").string() + "/", "\\");
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "\\index.html", "\\pics\\a.jpg", "\\z.html"}));
}

TEST_F(Packer, EntryNamesAreTheFolderAsGivenWithBackslashes) {
  const fs::path site = MakeSite();
  for (const std::string &folder : {site.string(), site.string() + "/"}) {
    const fs::path archive = Root / "out.pwh";
    ASSERT_TRUE(Pc.PackFolder(archive.string(), folder));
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
  EXPECT_EQ(fs::file_size(archive), 84u);
  EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Done, saved into: " + archive.string()}));
}

TEST_F(Packer, MissingFolderReportsAnErrorAndWritesNoArchive) {
  const fs::path archive = Root / "none.pwh";
  EXPECT_FALSE(Pc.PackFolder(archive.string(), (Root / "nosuch").string()));
  EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Some error accoured!"}));
  EXPECT_FALSE(fs::exists(archive));
}

TEST_F(Packer, UnpackRecreatesTheTreeAndReplacesEarlierCopies) {
  const fs::path site = MakeSite();
  const fs::path archive = Root / "site.pwh";
  ASSERT_TRUE(Pc.PackFolder(archive.string(), site.string()));
  const fs::path target = Root / "target";
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Pc.UnpackFile(target.string() + "/", archive.string()));
    const fs::path out = target / fs::relative(site, "/");
    EXPECT_EQ(ReadFile(out / "index.html"), ReadFile(site / "index.html"));
    EXPECT_EQ(ReadFile(out / "pics" / "a.jpg"), ReadFile(site / "pics" / "a.jpg"));
    EXPECT_EQ(FilesBelow(target).size(), 3u);
    WriteFile(out / "index.html", B("changed"));
  }
  EXPECT_EQ(Rep.Texts.size(), 1u); // only the pack's "Done": unpacking shows nothing
}

TEST_F(Packer, ForceFoldersCreatesEveryFolderButTheLastComponent) {
  const fs::path p = Root / "a" / "b" / "c" / "index.html";
  TWWWPackCreator::ForceFolders(p.string());
  EXPECT_TRUE(fs::is_directory(Root / "a" / "b" / "c"));
  EXPECT_FALSE(fs::exists(p));
  TWWWPackCreator::ForceFolders(p.string()); // existing folders are passed over
}

TEST_F(Packer, EntriesWithAnEmptyNameAreSkipped) {
  const Bytes a = MakeArchive({{"", B("nameless")}, {"named.txt", B("x")}});
  TMemoryStream in(a);
  ASSERT_TRUE(Pc.UnpackStream(Root.string(), in));
  EXPECT_EQ(FilesBelow(Root), (std::vector<std::string>{"named.txt"}));
}

TEST_F(Packer, NamesWithAndWithoutLeadingBackslashLandBelowTheTarget) {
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

TEST_P(Refusals, AreRefusedAndNothingIsWritten) {
  const fs::path target = Root / "target";
  fs::create_directories(target);
  // A harmless entry first: it must not be written either.
  const Bytes a = MakeArchive({{"first.html", B("ok")}, {GetParam(), B("evil")}});
  TMemoryStream in(a);
  EXPECT_FALSE(Pc.UnpackStream(target.string(), in));
  EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Some error accoured!"}));
  EXPECT_EQ(FilesBelow(Root), std::vector<std::string>{}) << GetParam();
  EXPECT_NE(Rep.Details.back().find("entry"), std::string::npos) << Rep.Details.back();
}

INSTANTIATE_TEST_SUITE_P(Packer, Refusals,
                         ::testing::Values("..\\evil.html", "a\\..\\..\\evil.html", "..",
                                           "a/../../evil.html", "C:\\web\\index.html",
                                           "c:evil.html", "a:b", "\\\\server\\share\\x",
                                           "/etc/evil", std::string("a\0b", 3), "\\", "dir\\."));

TEST_F(Packer, PathThroughASymbolicLinkInsideTheTargetIsRefused) {
  const fs::path target = Root / "target", outside = Root / "outside";
  fs::create_directories(target);
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, target / "link");
  WriteFile(outside / "file.html", B("original"));
  fs::create_symlink(outside / "file.html", target / "file.html");
  for (const char *name : {"link\\x.html", "link\\sub\\y.html", "file.html"}) {
    const Bytes a = MakeArchive({{"ok.html", B("ok")}, {name, B("evil")}});
    TMemoryStream in(a);
    EXPECT_FALSE(Pc.UnpackStream(target.string(), in)) << name;
    EXPECT_EQ(FilesBelow(outside), std::vector<std::string>{"file.html"}) << name;
    EXPECT_EQ(ReadFile(outside / "file.html"), B("original")) << name;
    EXPECT_FALSE(fs::exists(target / "ok.html")) << name;
    EXPECT_NE(Rep.Details.back().find("symbolic link"), std::string::npos);
  }
}

// ---- damaged archives write nothing ----

TEST_F(Packer, DamagedArchiveWritesNoFileAtAll) {
  const Bytes good = MakeArchive(
      {{"a.html", B("first page first page")}, {"b.html", B("second page second page")}});
  // A changed byte inside the last entry's data: caught by its CRC.
  for (size_t at : {good.size() - 10, good.size() - 1, good.size() - 30}) {
    Bytes bad = good;
    bad[at] ^= 0x20;
    TMemoryStream in(bad);
    Rep.Texts.clear();
    EXPECT_FALSE(Pc.UnpackStream(Root.string(), in)) << at;
    EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Some error accoured!"}));
    EXPECT_EQ(FilesBelow(Root), std::vector<std::string>{}) << at;
  }
  // A truncated archive too.
  TMemoryStream in(Bytes(good.begin(), good.end() - 5));
  EXPECT_FALSE(Pc.UnpackStream(Root.string(), in));
  EXPECT_EQ(FilesBelow(Root), std::vector<std::string>{});
}

TEST_F(Packer, FilesAndResourcesThatCannotBeOpenedSayWhichOne) {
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
    if (name != "known") return nullptr;
    return std::make_unique<TMemoryStream>(a);
  });
  EXPECT_TRUE(pc.UnpackResource(Root.string(), "known"));
  EXPECT_EQ(ReadFile(Root / "res" / "page.html"), B("from a resource"));
  EXPECT_FALSE(pc.UnpackResource(Root.string(), "nosuch"));
  EXPECT_EQ(Rep.Texts, (std::vector<std::string>{"Failed to read from resource nosuch"}));
  EXPECT_EQ(asked, (std::vector<std::string>{"known", "nosuch"}));
}

} // namespace
