/*
 * Checks byte streams in memory and on disk, from single reads and writes up to saves that must
 * happen completely or leave the old file untouched. The first tests work through one stream's
 * shared read and write position. The later ones get a fresh folder from the fixture, fill a
 * target with known text, run a write and then compare both the target's content and the folder's
 * listing. Failed writes are provoked in a child under a file size limit, which reports back
 * through its exit code, so the expectations themselves run in the parent.
 */
#include "platform/tstream.h"
#include "tests/common/file_limit.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The bytes are compared first, so a matching mistake in writer and reader cannot hide. -2 is FE
// FF FF FF and 0x1234 is 34 12, low byte first, which makes 4 + 2 + 1 = 7 bytes. Seek returns the
// new absolute position: 7 - 3 = 4 from the end, then 4 + 1 = 5.
TEST(MemoryStream, WriteSeekReadAndLittleEndianIntegers) {
  TMemoryStream s;
  s.WriteInt32(-2);
  s.WriteUInt16(0x1234);
  s.WriteByte(7);
  EXPECT_EQ(s.Size(), 7);
  EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 7}));
  s.SetPosition(0);
  EXPECT_EQ(s.ReadInt32(), -2);
  EXPECT_EQ(s.ReadUInt16(), 0x1234);
  EXPECT_EQ(s.ReadByte(), 7);
  EXPECT_EQ(s.Position(), 7);
  EXPECT_EQ(s.Seek(-3, TSeekOrigin::soEnd), 4);
  EXPECT_EQ(s.Seek(1, TSeekOrigin::soCurrent), 5);
}

// Read may come up short and says so by its count, while ReadBuffer takes a short read as an
// error. The position goes back to 0 in between because the first read has used up all three
// bytes.
TEST(MemoryStream, ReadBufferFailsWhenFewerBytesAreThere) {
  TMemoryStream s(std::vector<uint8_t>{1, 2, 3});
  uint8_t buf[4];
  EXPECT_EQ(s.Read(buf, 4), 3);
  s.SetPosition(0);
  try {
    s.ReadBuffer(buf, 4);
    FAIL();
  } catch (const EReadError &e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
}

// A position past the end is allowed and adds nothing by itself. The write at 4 makes the size 5,
// and cutting it to 2 pulls the position back from 5 to 2.
TEST(MemoryStream, WritingPastTheEndGrowsAndSetSizeClampsThePosition) {
  TMemoryStream s;
  s.SetPosition(4);
  s.WriteByte(9);
  EXPECT_EQ(s.Size(), 5);
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
}

TEST(FileStream, RoundTripAndCopyFrom) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("cyclara-stream-" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".bin");
  {
    TFileStream f(path.string(), TFileStream::fmCreate);
    TMemoryStream m(std::vector<uint8_t>{10, 20, 30, 40});
    // A count of 0 asks for the whole source, here 4 bytes, not for nothing.
    EXPECT_EQ(f.CopyFrom(m, 0), 4);
    EXPECT_EQ(f.Size(), 4);
  }
  {
    TFileStream f(path.string(), TFileStream::fmOpenRead);
    TMemoryStream m;
    // Copying starts at the source's current position, so the first byte, 10, is skipped. The
    // three bytes taken reach the end of the file, which is why one more byte must raise.
    f.SetPosition(1);
    m.CopyFrom(f, 3);
    EXPECT_EQ(m.Bytes(), (std::vector<uint8_t>{20, 30, 40}));
    uint8_t b;
    EXPECT_THROW(f.ReadBuffer(&b, 1), EReadError);
  }
  std::filesystem::remove(path);
}

TEST(FileStream, OpeningAMissingFileRaisesWithTheName) {
  try {
    TFileStream f("/nonexistent-dir/none.bin", TFileStream::fmOpenRead);
    FAIL();
  } catch (const EFOpenError &e) {
    EXPECT_NE(e.Message().find("/nonexistent-dir/none.bin"), std::string::npos);
  }
}

// ---- writing files: explicit close, whole or not at all ----

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, so this helper does not tell a missing file
// from an empty one.
std::string ReadText(const fs::path &p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path &p, const std::string &s) {
  std::ofstream f(p, std::ios::binary);
  f << s;
}

// Sorted, because a directory is listed in no fixed order. Comparing the full list also shows a
// working file left behind beside the target.
std::vector<std::string> Names(const fs::path &Dir) {
  std::vector<std::string> r;
  for (const auto &e : fs::directory_iterator(Dir))
    r.push_back(e.path().filename().string());
  std::sort(r.begin(), r.end());
  return r;
}

// A fresh folder of the test's own.
class FileWriting : public TempFolder {};

TEST_F(FileWriting, CloseReportsWhatTheSystemRefusesOnlyWhenTheBufferIsFlushed) {
  const fs::path file = Root / "f.bin";
  // 1,100 bytes wait in the stream's buffer; the file may hold 1,000.
  const int code = filelimit::InChild(1000, [&] {
    TFileStream f(file.string(), TFileStream::fmCreate);
    f.WriteBuffer(std::string(500, 'a').data(), 500);
    f.WriteBuffer(std::string(600, 'b').data(), 600);
    // Only Close stands inside the try, as neither write is expected to fail. The exit code tells
    // the outcomes apart: 0 for an error naming the file, 2 for one without the name, 1 for no
    // error.
    try {
      f.Close();
    } catch (const EWriteError &e) {
      const bool named = e.Message().find(file.string()) != std::string::npos;
      return named ? 0 : 2;
    }
    return 1; // the lost bytes went unreported
  });
  EXPECT_EQ(code, 0);

  TFileStream f(file.string(), TFileStream::fmCreate);
  f.WriteBuffer("abc", 3);
  f.Close();
  f.Close(); // a second close does nothing
  EXPECT_EQ(ReadText(file), "abc");
}

TEST_F(FileWriting, AtomicFileReplacesTheTargetOnlyAtCommit) {
  const fs::path target = Root / "out.bin";
  WriteText(target, "earlier");
  {
    TAtomicFileStream f(target.string());
    f.WriteBuffer("new bytes", 9);
    EXPECT_EQ(ReadText(target), "earlier");
    f.Commit();
  }
  EXPECT_EQ(ReadText(target), "new bytes");
  // The target as the sole entry shows that no working file outlives the stream, here after a
  // commit and below after giving up.
  EXPECT_EQ(Names(Root), std::vector<std::string>{"out.bin"});
  {
    TAtomicFileStream f(target.string()); // given up: no Commit
    f.WriteBuffer("lost", 4);
  }
  EXPECT_EQ(ReadText(target), "new bytes");
  EXPECT_EQ(Names(Root), std::vector<std::string>{"out.bin"});
}

TEST_F(FileWriting, AtomicFileThatCannotBeWrittenLeavesTheEarlierFile) {
  const fs::path target = Root / "out.bin";
  WriteText(target, "earlier");
  // Both rounds send 2,000 bytes against a limit of 1,000, once as a single block and once as 20
  // blocks of 100. The stream is declared outside the try, so returning from the handler still
  // destroys it before the child ends.
  for (const int pieces : {1, 20}) { // refused by a write, or only by the final flush
    const int code = filelimit::InChild(1000, [&] {
      TAtomicFileStream f(target.string());
      try {
        for (int i = 0; i < pieces; ++i)
          f.WriteBuffer(std::string(2000 / pieces, 'x').data(), 2000 / pieces);
        f.Commit();
      } catch (const EWriteError &) {
        return 0;
      }
      return 1;
    });
    EXPECT_EQ(code, 0) << pieces;
    EXPECT_EQ(ReadText(target), "earlier") << pieces;
    EXPECT_EQ(Names(Root), std::vector<std::string>{"out.bin"}) << pieces;
  }
}

// Two names of one file tell replacing from overwriting: writing in place would change what both
// names show. The permissions must be carried over to the new file, since it does not inherit them
// from the one it replaces.
TEST_F(FileWriting, AtomicFileReplacesAHardLinkKeepingThePermissions) {
  const fs::path target = Root / "out.bin", other = Root / "elsewhere.bin";
  WriteText(target, "shared");
  fs::create_hard_link(target, other);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                  fs::perm_options::replace);
  TAtomicFileStream f(target.string());
  f.WriteBuffer("mine", 4);
  f.Commit();
  EXPECT_EQ(ReadText(target), "mine");
  EXPECT_EQ(ReadText(other), "shared"); // not written through the link
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The error comes from the constructor, before any byte is written, and must carry the path the
// caller gave.
TEST_F(FileWriting, AtomicFileInAMissingFolderRaisesWithTheName) {
  const fs::path target = Root / "no" / "such" / "out.bin";
  try {
    TAtomicFileStream f(target.string());
    FAIL();
  } catch (const EFOpenError &e) {
    EXPECT_NE(e.Message().find(target.string()), std::string::npos) << e.Message();
  }
}

TEST_F(FileWriting, MemoryStreamSavesWholeOrNotAtAll) {
  const fs::path target = Root / "m.bin";
  WriteText(target, "earlier");
  TMemoryStream m(std::vector<uint8_t>(3000, 'm'));
  // The 3,000 bytes exceed the child's limit, so the save fails there. The same save then succeeds
  // without the limit.
  EXPECT_EQ(filelimit::InChild(1000,
                               [&] {
                                 try {
                                   m.SaveToFile(target.string());
                                 } catch (const EWriteError &) {
                                   return 0;
                                 }
                                 return 1;
                               }),
            0);
  EXPECT_EQ(ReadText(target), "earlier");
  m.SaveToFile(target.string());
  EXPECT_EQ(ReadText(target), std::string(3000, 'm'));
  EXPECT_EQ(Names(Root), std::vector<std::string>{"m.bin"});
}

} // namespace
