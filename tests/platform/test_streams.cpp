#include "platform/tstream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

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
    EXPECT_EQ(f.CopyFrom(m, 0), 4);
    EXPECT_EQ(f.Size(), 4);
  }
  {
    TFileStream f(path.string(), TFileStream::fmOpenRead);
    TMemoryStream m;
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

} // namespace
