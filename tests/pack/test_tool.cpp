// cyclara-pack run as a process on real folders: pack, list, unpack,
// compress, decompress, and what it does with damaged and hostile input.
#include "packtest.h"
#include "tests/common/file_limit.h"
#include "tests/common/run_process.h"

#include <gtest/gtest.h>

using namespace packtest;

namespace {

using Result = TProcessResult;

// Runs the built program and judges it from outside, by exit status, its two outputs and the files
// it leaves. Root is the current folder unless a test names another, so the command lines can use
// short relative paths.
class Tool : public TempFolder {
protected:
  // Runs cyclara-pack with Args in the folder Cwd (the test's root if empty).
  Result Run(const std::vector<std::string> &Args, const fs::path &Cwd = {}) {
    return RunProcess(
        {CYCLARA_BIN_DIR "/cyclara-pack", Args, {}, (Cwd.empty() ? Root : Cwd).string()});
  }
  // The same with the words of a command line whose arguments hold no blanks.
  Result Run(const std::string &Args, const fs::path &Cwd = {}) { return Run(Words(Args), Cwd); }
  // A copy of the about pages, so the test packs a real folder of its own.
  void CopyAboutPages() {
    // Copied under its own name, so that packing the relative folder "bioabout" stores names like
    // bioabout\index.html and the source tree stays untouched.
    fs::copy(fs::path(CYCLARA_SOURCE_DIR) / "content" / "bioabout", Root / "bioabout",
             fs::copy_options::recursive);
  }
};

TEST_F(Tool, PackListAndUnpackARealFolder) {
  CopyAboutPages();
  // The archive is later compared byte for byte with the one from the build, so packing has to be
  // repeatable: anything that varies between runs, such as a time or an absolute path, would break
  // that.
  Result r = Run("pack about.pwh bioabout/");
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The report of a success goes to standard output; standard error stays
  // for failures.
  EXPECT_EQ(r.Out, "Done, saved into: about.pwh\n");
  EXPECT_EQ(r.Err, "");
  // The very archive the build compiles into the program.
  EXPECT_EQ(ReadFile(Root / "about.pwh"),
            ReadFile(std::string(CYCLARA_CONTENT_DIR) + "/bioabout.pwh"));

  r = Run("list about.pwh");
  ASSERT_EQ(r.Status, 0) << r.Err;
  // One line per entry: the size after restoring, a tab and the stored name, in archive order.
  EXPECT_EQ(r.Out,
            "8864\tbioabout\\auth.jpg\n3727\tbioabout\\back.jpg\n613\tbioabout\\index.html\n");

  // The stored names include the folder, so the pages arrive in out/bioabout and not directly in
  // out.
  r = Run("unpack about.pwh out");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  for (const char *f : {"auth.jpg", "back.jpg", "index.html"})
    EXPECT_EQ(ReadFile(Root / "out" / "bioabout" / f), ReadFile(Root / "bioabout" / f)) << f;
}

TEST_F(Tool, CompressAndDecompressOneChunkStream) {
  // The data has to be partly compressible, as the test also expects the stream to be smaller than
  // its input; purely random bytes would not do.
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
  // The flipped bit lies behind the four-byte mark at the start, so the format check passes and it
  // is left to the CRC to notice.
  c[12] ^= 0x01;
  WriteFile(Root / "bad.lzrw", c);
  Result r = Run("decompress bad.lzrw out.txt");
  EXPECT_EQ(r.Status, 1);
  // The whole error output is compared, so one line is all that may appear.
  EXPECT_EQ(r.Err, "LZRW1KH : CRC Error!\n");
  EXPECT_FALSE(fs::exists(Root / "out.txt"));

  // Differs from the real mark only in its fourth byte, so a check of fewer bytes would accept it.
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
  // The first line of an error is the general text, and the reason follows on later lines; cutting
  // at the line break keeps this check independent of the reason.
  EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), "Some error accoured!");
  EXPECT_NE(r.Err.find("LZRW1KH"), std::string::npos) << r.Err; // and why
  // The damage is in the last entry, yet not even the folder for the two pictures before it has
  // been made.
  EXPECT_FALSE(fs::exists(Root / "out" / "bioabout"));

  // Listing fails on damaged data too, so a list that succeeds says more than that the names could
  // be read.
  r = Run("list bad.pwh");
  EXPECT_EQ(r.Status, 1);
  // The filler makes the file long enough to hold a header, so it is refused for its mark and not
  // for being short.
  WriteFile(Root / "notwmst.pwh", B("WMSX and more bytes than a header needs..................."
                                    "..................................................."));
  r = Run("list notwmst.pwh");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "EMultiStream: This is not MultiStream File\n");
}

TEST_F(Tool, HostileArchiveWritesNothingOutsideOrInside) {
  for (const char *name : {"..\\..\\evil.html", "C:\\evil.html", "/tmp/evil.html"}) {
    WriteFile(Root / "hostile.pwh", MakeArchive({{"fine.html", B("ok")}, {name, B("evil")}}));
    // The target lies two folders deep, so ..\..\evil.html would end up in Root, where the count
    // of files below would reveal it.
    fs::create_directories(Root / "a" / "b");
    Result r = Run("unpack ../../hostile.pwh .", Root / "a" / "b");
    EXPECT_EQ(r.Status, 1) << name;
    EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), "Some error accoured!") << name;
    // Only the archive remains. The folders a and b exist but are not listed, as FilesBelow gives
    // files alone.
    EXPECT_EQ(FilesBelow(Root), std::vector<std::string>{"hostile.pwh"}) << name;
  }
}

// ---- outputs written whole or not at all ----

TEST_F(Tool, InputAndOutputThatAreOneFileAreRefused) {
  const Bytes data = MixedBytes(20000, 4);
  WriteFile(Root / "f", data);
  ASSERT_EQ(Run("compress f f.lz").Status, 0);
  fs::create_hard_link(Root / "f", Root / "hard");
  // The link's target is relative to the folder that holds the link, so "f" means Root/f.
  fs::create_symlink("f", Root / "soft");
  // Comparing the two arguments as text would catch the first and the fourth only. A hard link, a
  // symbolic link and the spelling ./f.lz need a check of which file each path really leads to.
  for (const char *args : {"compress f f", "compress f hard", "compress soft f",
                           "decompress f.lz f.lz", "decompress f.lz ./f.lz"}) {
    const Result r = Run(args);
    // Status 2 is what wrong usage gives as well; 1 is for work that was started properly and
    // failed.
    EXPECT_EQ(r.Status, 2) << args;
    EXPECT_NE(r.Err.find("are the same file"), std::string::npos) << args << ": " << r.Err;
  }
  // Opening the output first would have emptied the input, so the refusal must come before that.
  EXPECT_EQ(ReadFile(Root / "f"), data);
  const Result r = Run("decompress f.lz back");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadFile(Root / "back"), data);
}

// The limit covers only the program started by RunLimited. The plain Run and the test's own
// WriteFile stay unlimited and can prepare inputs of any size.
class FullDisk : public Tool {
protected:
  // cyclara-pack run in the test's folder with files limited to Bytes.
  filelimit::TRun RunLimited(const std::vector<std::string> &Args, rlim_t Bytes) {
    return filelimit::RunProgram(std::string(CYCLARA_BIN_DIR) + "/cyclara-pack", Args,
                                 Root.string(), Bytes);
  }
};

TEST_F(FullDisk, EveryOutputFailsAndLeavesTheEarlierFileAsItWas) {
  CopyAboutPages();
  WriteFile(Root / "in.bin", MixedBytes(60000, 5));
  // Made without the limit, as the decompress run below needs a complete input.
  ASSERT_EQ(Run("compress in.bin in.lz").Status, 0);
  // With the three about pages, in.bin and in.lz, these make the eight files counted at the end; a
  // forgotten temporary file would be a ninth.
  for (const char *earlier : {"about.pwh", "out.lz", "out.bin"})
    WriteFile(Root / earlier, B("the earlier file"));
  const std::vector<std::vector<std::string>> runs = {{"pack", "about.pwh", "bioabout"},
                                                      {"compress", "in.bin", "out.lz"},
                                                      {"decompress", "in.lz", "out.bin"}};
  for (const auto &args : runs) {
    const filelimit::TRun r = RunLimited(args, 4000);
    EXPECT_EQ(r.Status, 1) << args[0] << ": " << r.Err;
    // pack takes its output as the first argument after the command, the other two commands as the
    // second.
    const std::string &output = args[0] == "pack" ? args[1] : args[2];
    EXPECT_EQ(ReadFile(Root / output), B("the earlier file")) << args[0];
  }
  // No temporary file stays behind either.
  EXPECT_EQ(FilesBelow(Root).size(), 3u + 2u + 3u) << ::testing::PrintToString(FilesBelow(Root));
}

TEST_F(FullDisk, UnpackKeepsTheFilesWrittenBeforeComplete) {
  // Under the limit of 4000 bytes a.bin and c.bin fit at 1000 bytes each, while b.bin with 6000
  // does not.
  const Bytes small = RandomBytes(1000, 6), large = RandomBytes(6000, 7);
  WriteFile(Root / "a.pwh", MakeArchive({{"a.bin", small}, {"b.bin", large}, {"c.bin", small}}));
  WriteFile(Root / "out" / "b.bin", B("the earlier file"));
  const filelimit::TRun r = RunLimited({"unpack", "a.pwh", "out"}, 4000);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), "Some error accoured!");
  // c.bin is missing because the program gives up at b.bin, and b.bin is still the earlier file,
  // not a cut-off new one.
  EXPECT_EQ(FilesBelow(Root / "out"), (std::vector<std::string>{"a.bin", "b.bin"}));
  EXPECT_EQ(ReadFile(Root / "out" / "a.bin"), small);
  EXPECT_EQ(ReadFile(Root / "out" / "b.bin"), B("the earlier file"));
}

// ---- listing and unpacking names from outside ----

TEST_F(Tool, ListShowsControlCharactersEscapedOneEntryALine) {
  // Printed raw, the line break would look like a further entry, the tab like another column, and
  // the escape character would start a terminal colour sequence.
  WriteFile(Root / "odd.pwh", MakeArchive({{"two\nlines", B("1")},
                                           {"tab\there", B("22")},
                                           {"\x1b[31mred", B("")},
                                           {"caf\xC3\xA9\\menu.html", B("4444")}}));
  const Result r = Run("list odd.pwh");
  ASSERT_EQ(r.Status, 0) << r.Err;
  // Control characters become \x and two hexadecimal digits, so byte 10 shows as \x0A. The two
  // bytes of the accented letter and the backslash between folders pass unchanged.
  EXPECT_EQ(r.Out, "1\ttwo\\x0Alines\n2\ttab\\x09here\n0\t\\x1B[31mred\n"
                   "4\tcaf\xC3\xA9\\menu.html\n");
}

TEST_F(Tool, UnpackIntoAnEmptyTargetIsRefused) {
  WriteFile(Root / "a.pwh", MakeArchive({{"cyclara-test-evil.html", B("x")}}));
  // The form that splits a command line into words cannot express an empty argument, so the list
  // is given directly.
  const Result r = Run(std::vector<std::string>{"unpack", "a.pwh", ""}); // an empty target
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), "Some error accoured!");
  EXPECT_FALSE(fs::exists("/cyclara-test-evil.html"));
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

  // No command, an unknown one, too few arguments, too many, and too few again: each gets the
  // usage text on standard error.
  for (const char *args : {"", "frobnicate", "pack onlyone", "list a b", "compress a"}) {
    r = Run(args);
    EXPECT_EQ(r.Status, 2) << args;
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // text begins.
    EXPECT_EQ(r.Err.rfind("usage: cyclara-pack", 0), 0u) << args;
  }
  // Help that was asked for is a success and goes to standard output.
  r = Run("--help");
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out.rfind("usage: cyclara-pack pack ARCHIVE FOLDER", 0), 0u);
  EXPECT_EQ(r.Err, "");
}

} // namespace
