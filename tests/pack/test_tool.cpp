// cyclara-pack run as a process on real folders: pack, list, unpack,
// compress, decompress, and what it does with damaged and hostile input.
#include "packtest.h"
#include "tests/common/run_process.h"

#include <gtest/gtest.h>

using namespace packtest;

namespace {

using Result = TProcessResult;

class Tool : public TempFolder {
protected:
  // Runs cyclara-pack with the words of Args in the folder Cwd (the test's
  // root if empty).
  Result Run(const std::string &Args, const fs::path &Cwd = {}) {
    return RunProcess(
        {CYCLARA_BIN_DIR "/cyclara-pack", Words(Args), {}, (Cwd.empty() ? Root : Cwd).string()});
  }
  // A copy of the about pages, so the test packs a real folder of its own.
  void CopyAboutPages() {
    fs::copy(fs::path(CYCLARA_SOURCE_DIR) / "content" / "bioabout", Root / "bioabout",
             fs::copy_options::recursive);
  }
};

TEST_F(Tool, PackListAndUnpackARealFolder) {
  CopyAboutPages();
  Result r = Run("pack about.pwh bioabout/");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "Done, saved into: about.pwh\n");
  // The very archive the build compiles into the program.
  EXPECT_EQ(ReadFile(Root / "about.pwh"),
            ReadFile(std::string(CYCLARA_CONTENT_DIR) + "/bioabout.pwh"));

  r = Run("list about.pwh");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "8864\tbioabout\\auth.jpg\n3727\tbioabout\\back.jpg\n613\tbioabout\\index.html\n");

  r = Run("unpack about.pwh out");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  for (const char *f : {"auth.jpg", "back.jpg", "index.html"})
    EXPECT_EQ(ReadFile(Root / "out" / "bioabout" / f), ReadFile(Root / "bioabout" / f)) << f;
}

TEST_F(Tool, CompressAndDecompressOneChunkStream) {
  const Bytes data = MixedBytes(100000, 2);
  WriteFile(Root / "in.bin", data);
  Result r = Run("compress in.bin in.lzrw");
  ASSERT_EQ(r.Status, 0) << r.Err;
  const Bytes stream = ReadFile(Root / "in.lzrw");
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 4), B("LZRW"));
  EXPECT_NE(GetLe32(stream, stream.size() - 4), 0u); // with its CRC
  EXPECT_LT(stream.size(), data.size());
  r = Run("decompress in.lzrw back.bin");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadFile(Root / "back.bin"), data);
}

TEST_F(Tool, DamagedChunkStreamFailsAndLeavesNoOutput) {
  WriteFile(Root / "in.txt", B("hello hello hello! hello hello hello!"));
  ASSERT_EQ(Run("compress in.txt c.lzrw").Status, 0);
  Bytes c = ReadFile(Root / "c.lzrw");
  c[12] ^= 0x01;
  WriteFile(Root / "bad.lzrw", c);
  Result r = Run("decompress bad.lzrw out.txt");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "LZRW1KH : CRC Error!\n");
  EXPECT_FALSE(fs::exists(Root / "out.txt"));

  WriteFile(Root / "notlzrw", B("LZRXsomething"));
  r = Run("decompress notlzrw out.txt");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "LZRW1KH : Wrong format\n");
}

TEST_F(Tool, DamagedArchiveFailsAndWritesNoFile) {
  CopyAboutPages();
  ASSERT_EQ(Run("pack about.pwh bioabout").Status, 0);
  Bytes a = ReadFile(Root / "about.pwh");
  a[a.size() - 100] ^= 0x40; // inside index.html's chunk stream
  WriteFile(Root / "bad.pwh", a);
  Result r = Run("unpack bad.pwh out");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), "Some error accoured!");
  EXPECT_NE(r.Err.find("LZRW1KH"), std::string::npos) << r.Err; // and why
  EXPECT_FALSE(fs::exists(Root / "out" / "bioabout"));

  r = Run("list bad.pwh");
  EXPECT_EQ(r.Status, 1);
  WriteFile(Root / "notwmst.pwh", B("WMSX and more bytes than a header needs..................."
                                    "..................................................."));
  r = Run("list notwmst.pwh");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "EMultiStream: This is not MultiStream File\n");
}

TEST_F(Tool, HostileArchiveWritesNothingOutsideOrInside) {
  for (const char *name : {"..\\..\\evil.html", "C:\\evil.html", "/tmp/evil.html"}) {
    WriteFile(Root / "hostile.pwh", MakeArchive({{"fine.html", B("ok")}, {name, B("evil")}}));
    fs::create_directories(Root / "a" / "b");
    Result r = Run("unpack ../../hostile.pwh .", Root / "a" / "b");
    EXPECT_EQ(r.Status, 1) << name;
    EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), "Some error accoured!") << name;
    EXPECT_EQ(FilesBelow(Root), std::vector<std::string>{"hostile.pwh"}) << name;
  }
}

TEST_F(Tool, MissingFilesAndWrongUsage) {
  Result r = Run("unpack nosuch.pwh out");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), "Failed to read from nosuch.pwh");
  r = Run("pack x.pwh nosuchfolder");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), "Some error accoured!");
  EXPECT_FALSE(fs::exists(Root / "x.pwh"));
  r = Run("compress nosuch out");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "Failed to read from nosuch\n");

  for (const char *args : {"", "frobnicate", "pack onlyone", "list a b", "compress a"}) {
    r = Run(args);
    EXPECT_EQ(r.Status, 2) << args;
    EXPECT_EQ(r.Err.rfind("usage: cyclara-pack", 0), 0u) << args;
  }
  r = Run("--help");
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out.rfind("usage: cyclara-pack pack ARCHIVE FOLDER", 0), 0u);
  EXPECT_EQ(r.Err, "");
}

} // namespace
