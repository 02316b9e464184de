// TFastMemoryStream and the WMST archive: layouts, names, modes, progress,
// damaged and hostile archives.
#include "pack/umstream.h"
#include "pack/umultistream.h"
#include "packtest.h"

#include <gtest/gtest.h>

using namespace packtest;

namespace {

// ---- the entry store ----

TEST(FastMemoryStream, GrowsInWholeStepsOf64KiB) {
  // The capacity stays strictly above the size: it is the next multiple of 65536 after it. Size
  // 65535 still fits the first step, 65536 needs two, and 135536 needs three, which is 196608.
  TFastMemoryStream s;
  EXPECT_EQ(s.Capacity(), 65536);
  EXPECT_EQ(s.Size(), 0);
  struct Step {
    int64_t Write;
    int32_t Size, Capacity;
  };
  const Step steps[] = {
      {1000, 1000, 65536},
      {64535, 65535, 65536}, // one below the capacity: no growth
      {1, 65536, 131072},    // reaching the capacity grows it
      {70000, 135536, 196608},
  };
  const uint8_t *before = nullptr;
  for (const auto &st : steps) {
    const Bytes data(size_t(st.Write), 7);
    EXPECT_EQ(s.Write(data.data(), st.Write), st.Write);
    EXPECT_EQ(s.Size(), st.Size);
    EXPECT_EQ(s.Capacity(), st.Capacity);
    EXPECT_EQ(s.Position(), st.Size);
    before = s.Memory();
  }
  (void)before;
  // Shrinking gives whole steps back at once, from 196608 down to 65536, but does not pull the
  // position along. The position then stands behind the end, where a read must return 0 bytes
  // rather than old memory.
  s.SetSize(10);
  EXPECT_EQ(s.Capacity(), 65536);
  EXPECT_EQ(s.Size(), 10);
  EXPECT_EQ(s.Position(), 135536); // left alone
  uint8_t b;
  EXPECT_EQ(s.Read(&b, 1), 0);
}

TEST(FastMemoryStream, ReadIsCutToWhatIsThereAndSeekWorksFromEveryOrigin) {
  TFastMemoryStream s;
  s.WriteBuffer("abcdef", 6);
  EXPECT_EQ(s.Seek(2, TSeekOrigin::soBeginning), 2);
  // The zeros behind the bytes read end the string for EXPECT_STREQ.
  char buf[10] = {};
  EXPECT_EQ(s.Read(buf, 10), 4);
  EXPECT_STREQ(buf, "cdef");
  // The short read moved the position by the 4 bytes delivered, not the 10 asked for, so it stands
  // at 6 and one step back gives 5.
  EXPECT_EQ(s.Seek(-1, TSeekOrigin::soCurrent), 5);
  EXPECT_EQ(s.Seek(0, TSeekOrigin::soEnd), 6);
  s.SetPosition(1);
  s.WriteBuffer("XY", 2); // overwrite inside: no growth
  EXPECT_EQ(s.Size(), 6);
  s.SetPosition(0);
  EXPECT_EQ(s.Read(buf, 6), 6);
  EXPECT_EQ(std::string(buf, 6), "aXYdef");
}

// ---- layouts ----

TEST(Archive, WithNoEntriesIsTheHeaderAlone) {
  // The header is 84 bytes: magic, tag, compressed flag, entry count and total restored size at 4
  // bytes each, then 64 zero bytes. The flag is the one field that differs between the two modes
  // here.
  for (bool compressed : {true, false}) {
    const Bytes a = MakeArchive({}, compressed);
    EXPECT_EQ(a, Cat({B("WMST"),
                      {0xF0, 0xDE, 0xBC, 0x0A},
                      Le32(compressed ? 1 : 0),
                      Le32(0),
                      Le32(0),
                      Bytes(64, 0)}));
  }
}

TEST(Archive, CompressedLayout) {
  // The offsets below follow from an 84-byte main header and 144-byte entry headers. Entry 0 has
  // its header at 84 and its data at 228; its 12-byte empty chunk stream puts entry 1 at 240 and
  // that entry's data at 384.
  const Bytes a = MakeArchive({{"site\\empty.txt", {}}, {"site\\abc.txt", B("abcabcabcabcabc")}});
  // Main header.
  EXPECT_EQ(GetLe32(a, 8), 1u);
  EXPECT_EQ(GetLe32(a, 12), 2u);
  // The sum of the restored sizes, 0 + 15, not of the stored ones.
  EXPECT_EQ(GetLe32(a, 16), 15u);
  // Entry 0: a header with sizes 0, then the 12-byte empty chunk stream.
  EXPECT_EQ(Bytes(a.begin() + 84, a.begin() + 96), Cat({Le32(0x0F0FF00F), Le32(0), Le32(0)}));
  // The name is a length byte and then its characters. What the name leaves free in the 144-byte
  // header must be zero, so equal entries give equal archives.
  EXPECT_EQ(a[96], 14);
  EXPECT_EQ(std::string(a.begin() + 97, a.begin() + 111), "site\\empty.txt");
  EXPECT_TRUE(std::all_of(a.begin() + 111, a.begin() + 228, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(Bytes(a.begin() + 228, a.begin() + 240), Cat({B("LZRW"), Le32(0), Le32(0)}));
  // Entry 1: StoredSize is the block length 8, UncompressedSize 15.
  EXPECT_EQ(Bytes(a.begin() + 240, a.begin() + 252), Cat({Le32(0x0F0FF00F), Le32(8), Le32(15)}));
  const size_t chunk = 240 + 144;
  EXPECT_EQ(Bytes(a.begin() + long(chunk), a.begin() + long(chunk) + 8), Cat({B("LZRW"), Le32(8)}));
  // After the header come the magic, the block length, the 8 block bytes, the ending length 0 and
  // the CRC. StoredSize covers just the 8 block bytes, not the 16 bytes of framing around them.
  EXPECT_EQ(a.size(), chunk + 4 + 4 + 8 + 4 + 4);
  EXPECT_NE(GetLe32(a, a.size() - 4), 0u); // Check_CRC is on by default
}

TEST(Archive, WithoutCheckCrcEveryStoredCrcIsZeroAndNoneIsVerified) {
  // The last argument turns Check_CRC off while writing, which leaves 0 in the CRC field that ends
  // the archive.
  Bytes a = MakeArchive({{"a", B("some text that is long enough")}}, true, false);
  EXPECT_EQ(GetLe32(a, a.size() - 4), 0u);
  // A changed data byte goes unnoticed then.
  a[84 + 144 + 8 + 3] ^= 0x01;
  TMultiStream m;
  m.Check_CRC = false;
  TMemoryStream in(a);
  EXPECT_NO_THROW(m.LoadFromStream(in));
}

TEST(Archive, RawLayoutAndRoundTrip) {
  const Bytes a = MakeArchive({{"x", B("hello")}, {"y", B("")}}, false);
  EXPECT_EQ(GetLe32(a, 8), 0u);
  EXPECT_EQ(GetLe32(a, 16), 5u);
  EXPECT_EQ(Bytes(a.begin() + 84, a.begin() + 92), Cat({Le32(0x0F0FF00F), Le32(5)}));
  EXPECT_EQ(std::string(a.begin() + 228, a.begin() + 233), "hello");
  // A raw entry is its header and its bytes, with no magic, length or CRC. The empty second entry
  // is therefore a bare header at the end of the archive.
  EXPECT_EQ(a.size(), 84u + 144 + 5 + 144);

  TMultiStream m;
  // Set against the archive's own flag, to show that loading takes the mode from the main header
  // and overwrites the property.
  m.Compressed = true;
  TMemoryStream in(a);
  m.LoadFromStream(in);
  EXPECT_FALSE(m.Compressed);
  ASSERT_EQ(m.Count(), 2);
  EXPECT_EQ(m.GetName(0), "x");
  EXPECT_EQ(m.GetStream(0).Size(), 5);
  EXPECT_EQ(m.GetStream(0).Position(), 5); // left at its end
  EXPECT_EQ(m.GetStream(1).Size(), 0);
}

TEST(Archive, NamesAreCutTo128CharactersAndDuplicatesKeptInOrder) {
  const std::string longName(200, 'n');
  const Bytes a = MakeArchive({{longName, B("1")}, {"same", B("2")}, {"same", B("3")}});
  TMultiStream m;
  TMemoryStream in(a);
  m.LoadFromStream(in);
  ASSERT_EQ(m.Count(), 3);
  EXPECT_EQ(m.GetName(0), std::string(128, 'n'));
  EXPECT_EQ(m.GetName(1), "same");
  EXPECT_EQ(m.GetName(2), "same");
  for (int i = 0; i < 3; ++i) {
    TFastMemoryStream &s = m.GetStream(i);
    // Loading leaves an entry's stream at its end, so it has to be rewound before the byte can be
    // read.
    s.SetPosition(0);
    // The data bytes tell the two entries called "same" apart, which their names cannot.
    EXPECT_EQ(s.ReadByte(), uint8_t('1' + i));
  }
}

// A long name is cut to 128 bytes, or before the UTF-8 character that the
// cut would split.
struct CutName {
  // Name is what gets saved and Stored what must come back after loading; What labels a failure.
  std::string What, Name, Stored;
};

class LongNames : public ::testing::TestWithParam<CutName> {};

TEST_P(LongNames, AreCutOnACharacterBoundary) {
  TMultiStream m;
  TMemoryStream in(MakeArchive({{GetParam().Name, B("x")}}));
  m.LoadFromStream(in);
  EXPECT_EQ(m.GetName(0), GetParam().Stored) << GetParam().What;
}

// The prefix length decides which bytes of the next character fall on either side of the cut at
// 128. After 127 letters a two-byte character would keep one byte and is dropped whole; after 126
// it ends exactly at 128 and stays.
const std::string A127(127, 'a'), A126(126, 'a'), A125(125, 'a');

INSTANTIATE_TEST_SUITE_P(
    Archive, LongNames,
    ::testing::Values(
        CutName{"exactly 128", std::string(128, 'n'), std::string(128, 'n')},
        CutName{"two-byte e-acute across the cut", A127 + "\xC3\xA9z", A127},
        CutName{"two-byte e-acute ending at the cut", A126 + "\xC3\xA9z", A126 + "\xC3\xA9"},
        CutName{"three-byte euro sign across the cut", A126 + "\xE2\x82\xACz", A126},
        CutName{"four-byte character across the cut", A125 + "\xF0\x9F\x98\x80z", A125},
        CutName{"not UTF-8: cut at 128", A127 + "\x80\x80\x80", A127 + "\x80"}));

// What the loader refuses under its limits, a writer can ask beforehand,
// with the same message.
struct LimitCase {
  std::string What;
  // The same entries serve both ways: their names and sizes are put to CheckLoadable, and the
  // archive made of them is given to a loader.
  std::vector<Entry> Entries;
  std::string Message;
};

class LoadLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LoadLimits, AreKnownBeforeWritingWithTheLoadersMessage) {
  // Reader and writer need the same limits for their messages to agree. Three entries of 100 bytes
  // would pass the first two limits and still exceed 250, so the total can be tested apart from
  // the others.
  auto limited = [](TMultiStream &m) {
    m.MaxEntryCount = 3;
    m.MaxEntrySize = 100;
    m.MaxTotalSize = 250;
  };
  std::vector<std::string> names;
  std::vector<int64_t> sizes;
  for (const auto &e : GetParam().Entries) {
    names.push_back(e.Name);
    sizes.push_back(int64_t(e.Data.size()));
  }
  TMultiStream writer;
  limited(writer);
  // Stays empty when nothing is thrown, which is what the case within the limits expects as its
  // message.
  std::string before;
  try {
    writer.CheckLoadable(names, sizes);
  } catch (const EMultiStream &e) {
    before = e.Message();
  }
  EXPECT_EQ(before, GetParam().Message) << GetParam().What;
  if (GetParam().What == "a name above 128 bytes") return; // saved, it would be cut
  // A compressed entry reveals its size while it is restored, a raw one already in its header;
  // both ways must end in the same message.
  for (const bool compressed : {true, false}) {
    TMultiStream reader;
    limited(reader);
    TMemoryStream in(MakeArchive(GetParam().Entries, compressed));
    std::string after;
    try {
      reader.LoadFromStream(in);
    } catch (const EMultiStream &e) {
      after = e.Message();
    }
    EXPECT_EQ(after, GetParam().Message) << GetParam().What << (compressed ? ", compressed" : "");
  }
}

// Each failing case passes one limit by the smallest step: 4 entries against 3, 101 bytes against
// 100, 100 + 100 + 51 = 251 against 250, and a name of 129 bytes against 128. Entry numbers in the
// messages count from 0, so the second entry is Entry 1.
INSTANTIATE_TEST_SUITE_P(
    Archive, LoadLimits,
    ::testing::Values(
        LimitCase{"within every limit", {{"a", Bytes(100, 'a')}, {"b", Bytes(100, 'b')}}, ""},
        LimitCase{"too many entries",
                  {{"a", {}}, {"b", {}}, {"c", {}}, {"d", {}}},
                  "EMultiStream: Too many entries (4, at most 3)"},
        LimitCase{"an entry too large",
                  {{"a", Bytes(10, 'a')}, {"b", Bytes(101, 'b')}},
                  "EMultiStream: Entry 1 restores more than 100 bytes"},
        LimitCase{"the entries too large together",
                  {{"a", Bytes(100, 'a')}, {"b", Bytes(100, 'b')}, {"c", Bytes(51, 'c')}},
                  "EMultiStream: Archive restores more than 250 bytes"},
        LimitCase{"a name above 128 bytes",
                  {{"a", {}}, {std::string(129, 'n'), {}}},
                  "EMultiStream: Name too long in SubHeader 1"}));

TEST(Archive, SavingAnArchiveJustLoadedStoresEveryEntryWhole) {
  // 70000 bytes make three blocks, so the comparison also covers an entry of more than one block.
  const Bytes data = MixedBytes(70000, 4);
  const Bytes first = MakeArchive({{"big", data}, {"small", B("abc")}});
  TMultiStream m;
  TMemoryStream in(first);
  m.LoadFromStream(in); // entries stand at their ends now
  m.Compressed = true;
  TMemoryStream again;
  m.SaveToStream(again);
  // Saving has to read an entry from its start whatever its position is. Reading on from the
  // position would store both entries empty.
  EXPECT_EQ(again.Bytes(), first);
}

TEST(Archive, DeleteAndClearRemoveEntries) {
  TMultiStream m;
  for (const char *n : {"a", "b", "c"})
    m.AddEntry(n);
  m.DeleteEntry(1);
  ASSERT_EQ(m.Count(), 2);
  // The entries behind a deleted one move up: "c" goes from index 2 to 1, and index 2 is then out
  // of range.
  EXPECT_EQ(m.GetName(1), "c");
  EXPECT_THROW(m.GetName(2), EMultiStream);
  m.Clear();
  EXPECT_EQ(m.Count(), 0);
}

// ---- the archives the build makes of content/ ----

TMultiStream &LoadContent(TMultiStream &m, const std::string &Name) {
  // The file stream closes on return, so the caller works with what m holds by itself.
  TFileStream f(std::string(CYCLARA_CONTENT_DIR) + "/" + Name, TFileStream::fmOpenRead);
  m.LoadFromStream(f);
  return m;
}

TEST(Archive, ReportArchiveHoldsTheTwoTemplates) {
  TMultiStream m;
  LoadContent(m, "report.pwh");
  EXPECT_TRUE(m.Compressed);
  ASSERT_EQ(m.Count(), 2);
  EXPECT_EQ(m.GetName(0), "report\\report.html");
  EXPECT_EQ(m.GetStream(0).Size(), 2738);
  EXPECT_EQ(m.GetName(1), "report\\report2.html");
  EXPECT_EQ(m.GetStream(1).Size(), 3790);
  const Bytes raw = ReadFile(std::string(CYCLARA_CONTENT_DIR) + "/report.pwh");
  // The total field holds 2738 + 3790 = 6528.
  EXPECT_EQ(GetLe32(raw, 16), 6528u);
  // The length byte of the first name: report\report.html has 18 characters.
  EXPECT_EQ(raw[96], 18);
}

TEST(Archive, AboutArchiveLoadsReporting0_67_95_100) {
  TMultiStream m;
  std::vector<int> seen;
  int done = 0;
  m.OnProgress = [&](void *sender, int32_t p) {
    EXPECT_EQ(sender, &m);
    seen.push_back(p);
  };
  m.OnDone = [&](void *sender) {
    EXPECT_EQ(sender, &m);
    ++done;
  };
  LoadContent(m, "bioabout.pwh");
  // The values follow the restored bytes, not the entry count: 8864 of 13204 is 67 %, 12591 of
  // 13204 is 95 %. The 0 comes before the first entry.
  EXPECT_EQ(seen, (std::vector<int>{0, 67, 95, 100}));
  EXPECT_EQ(done, 1);
  ASSERT_EQ(m.Count(), 3);
  const std::pair<const char *, int> expected[] = {
      {"bioabout\\auth.jpg", 8864}, {"bioabout\\back.jpg", 3727}, {"bioabout\\index.html", 613}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.GetName(i), expected[i].first);
    EXPECT_EQ(m.GetStream(i).Size(), expected[i].second);
  }
}

TEST(Archive, SaveReportsProgressAndDone) {
  TMultiStream m;
  m.Compressed = true;
  for (int i = 0; i < 4; ++i) {
    m.AddEntry("e" + std::to_string(i));
    const Bytes d = MixedBytes(1000, uint32_t(i));
    m.GetStream(i).WriteBuffer(d.data(), 1000);
  }
  std::vector<int> seen;
  int done = 0;
  m.OnProgress = [&](void *, int32_t p) { seen.push_back(p); };
  m.OnDone = [&](void *) { ++done; };
  TMemoryStream out;
  m.SaveToStream(out);
  // Four entries of 1000 bytes move the progress by a quarter each, after a first report of 0.
  EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75, 100}));
  EXPECT_EQ(done, 1);
}

// ---- damaged and hostile archives ----

Bytes Header(int32_t flag, int32_t count, uint32_t tag = 0x0ABCDEF0) {
  return Cat(
      {B("WMST"), Le32(tag), Le32(uint32_t(flag)), Le32(uint32_t(count)), Le32(0), Bytes(64, 0)});
}

Bytes EntryHeader(int32_t stored, uint8_t nameLength, uint32_t marker = 0x0F0FF00F) {
  // 13 bytes are set; the rest up to 144 is filled with 'n', so a name length of 1 reads as "n".
  // UncompressedSize stays 0 even when more data follows.
  Bytes h = Cat({Le32(marker), Le32(uint32_t(stored)), Le32(0), {nameLength}});
  h.resize(144, 'n');
  return h;
}

// A chunk stream of Blocks blocks, each of eight run items of 4095 bytes:
// 35 bytes restoring 32,760.
Bytes RunsChunk(int Blocks) {
  // The control word 0xFF00 marks the first eight items as runs or copies. In each item the zero
  // distance means a run, and 0x0FEF = 4079 is its length less 16.
  Bytes block{0x40, 0xFF, 0x00};
  for (int i = 0; i < 8; ++i)
    block.insert(block.end(), {0x00, 0x0F, 0xEF, 'r'}); // 8 x 4095 = 32760 bytes
  Bytes c = B("LZRW");
  for (int i = 0; i < Blocks; ++i) {
    const Bytes len = Le32(uint32_t(block.size()));
    c.insert(c.end(), len.begin(), len.end());
    c.insert(c.end(), block.begin(), block.end());
  }
  // The ending length, then a CRC of 0, which the codec takes as nothing to compare.
  const Bytes tail = Cat({Le32(0), Le32(0)});
  c.insert(c.end(), tail.begin(), tail.end());
  return c;
}

struct BadArchive {
  const char *What;
  Bytes Archive;
  std::string Message;
  // Last and with a default of 256 MiB, so that cases which do not test the limit can leave it
  // out.
  int32_t MaxEntrySize = 256 << 20;
};

class DamagedArchives : public ::testing::TestWithParam<BadArchive> {};

TEST_P(DamagedArchives, FailWithAClearMessage) {
  TMultiStream m;
  m.MaxEntrySize = GetParam().MaxEntrySize;
  // Three times the entry limit lets four entries pass the total while each stays below its own
  // limit.
  m.MaxTotalSize = 3 * int64_t(GetParam().MaxEntrySize);
  TMemoryStream in(GetParam().Archive);
  try {
    m.LoadFromStream(in);
    FAIL() << GetParam().What << ": no failure";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), GetParam().Message) << GetParam().What;
  }
}

Bytes GoodArchive() {
  // The first text packs to a 12-byte block, 28 bytes with its framing. So entry 0's data starts
  // at 84 + 144 = 228 and entry 1's marker at 228 + 28 = 256.
  return MakeArchive({{"a.html", B("hello hello hello!")}, {"b", B("xy")}});
}

Bytes Changed(Bytes b, size_t at, uint8_t v) {
  b[at] = v;
  return b;
}

// Byte 12 of the first entry's data is the 'e' of "hello", behind 8 bytes of framing, the flag,
// the control word and the 'h'. For the limits, 40 blocks of 32,760 restore 1,310,400 bytes, above
// 1,000,000. 30 blocks restore 982,800: three such entries make 2,948,400 and the fourth crosses
// 3,000,000.
INSTANTIATE_TEST_SUITE_P(
    Archive, DamagedArchives,
    ::testing::Values(
        BadArchive{"not WMST", Cat({B("WMSX"), Bytes(80, 0)}),
                   "EMultiStream: This is not MultiStream File"},
        BadArchive{"wrong tag", Header(1, 0, 0x0ABCDEF1), "EMultiStream: Error in Main Header"},
        BadArchive{"compressed flag 2", Header(2, 0), "EMultiStream: Error in Main Header"},
        BadArchive{"compressed flag -1", Header(-1, 0), "EMultiStream: Error in Main Header"},
        BadArchive{"negative entry count", Header(1, -3), "EMultiStream: Error in Main Header"},
        BadArchive{"entry count beyond the limit", Header(1, 70000),
                   "EMultiStream: Too many entries (70000, at most 65536)"},
        BadArchive{"header cut short", Cat({B("WMST"), Bytes(40, 0)}), "Stream read error"},
        BadArchive{"entry header cut short", Cat({Header(1, 1), Bytes(100, 0)}),
                   "Stream read error"},
        BadArchive{"second marker wrong", Changed(GoodArchive(), 84 + 144 + 28, 0x0E),
                   "EMultiStream: Error in SubHeader 1"},
        BadArchive{"name length above 128", Cat({Header(0, 1), EntryHeader(0, 129)}),
                   "EMultiStream: Name too long in SubHeader 0"},
        BadArchive{"raw entry cut short", Cat({Header(0, 1), EntryHeader(50, 1), Bytes(10, 0)}),
                   "Stream read error"},
        BadArchive{"raw entry of negative size", Cat({Header(0, 1), EntryHeader(-1, 1)}),
                   "EMultiStream: Error in SubHeader 0"},
        BadArchive{"raw entry above the size limit",
                   Cat({Header(0, 1), EntryHeader(2000, 1), Bytes(2000, 0)}),
                   "EMultiStream: Entry 0 restores more than 1000 bytes", 1000},
        BadArchive{"changed byte in entry data", Changed(GoodArchive(), 84 + 144 + 12, 'j'),
                   "LZRW1KH : CRC Error!"},
        BadArchive{"chunk stream with a wrong magic", Changed(GoodArchive(), 84 + 144, 'X'),
                   "LZRW1KH : Wrong format"},
        BadArchive{"first block beyond the entry limit", // restored in the entry's memory
                   Cat({Header(1, 1), EntryHeader(0, 1), RunsChunk(1)}),
                   "EMultiStream: Entry 0 restores more than 1000 bytes", 1000},
        BadArchive{"long runs beyond the entry limit",
                   Cat({Header(1, 1), EntryHeader(0, 1), RunsChunk(40)}),
                   "EMultiStream: Entry 0 restores more than 1000000 bytes", 1000000},
        BadArchive{
            "long runs beyond the total limit",
            Cat({Header(1, 4), EntryHeader(0, 1), RunsChunk(30), EntryHeader(0, 1), RunsChunk(30),
                 EntryHeader(0, 1), RunsChunk(30), EntryHeader(0, 1), RunsChunk(30)}),
            "EMultiStream: Archive restores more than 3000000 bytes", 1000000}));

TEST(Archive, FailedLoadKeepsTheEntriesReadSoFar) {
  TMultiStream m;
  // The second entry's marker is wrong, so the failure comes when the first entry is already
  // complete.
  TMemoryStream in(Changed(GoodArchive(), 84 + 144 + 28, 0x0E));
  EXPECT_THROW(m.LoadFromStream(in), EMultiStream);
  ASSERT_EQ(m.Count(), 1);
  EXPECT_EQ(m.GetName(0), "a.html");
}

TEST(Archive, SmallArchiveOfLongRunsIsStoppedWhileItArrives) {
  // 35 bytes per 32,760 restored: refused as soon as the limit is passed,
  // long before the rest of the archive is read.
  TMultiStream m;
  // 4 MiB is 4,194,304 bytes: 128 blocks restore 4,193,280 and still fit, the 129th does not.
  m.MaxEntrySize = 4 << 20;
  TMemoryStream in(Cat({Header(1, 1), EntryHeader(0, 1), RunsChunk(2000)}));
  EXPECT_LT(in.Size(), 80000);
  try {
    m.LoadFromStream(in);
    FAIL();
  } catch (const EMultiStream &e) {
    EXPECT_EQ(e.Message(), "EMultiStream: Entry 0 restores more than 4194304 bytes");
  }
  // A block takes 39 bytes with its length field, so the loader may have read at most about 130 of
  // the 2000 blocks when it stops.
  EXPECT_LT(in.Position(), 84 + 144 + 4 + 130 * 39);
  EXPECT_LE(m.GetStream(0).Size(), 4 << 20);
}

TEST(Archive, SaveToFileLeavesNoHalfWrittenFileBehind) {
  // The process id in the name keeps test processes that run side by side out of each other's
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("cyclara-archive-" + std::to_string(getpid()));
  fs::create_directories(dir);
  TMultiStream m;
  m.Compressed = true;
  m.AddEntry("a");
  m.GetStream(0).WriteBuffer("abc", 3);
  const fs::path good = dir / "good.pwh";
  m.SaveToFile(good.string());
  EXPECT_EQ(ReadFile(good), MakeArchive({{"a", B("abc")}}));
  // SaveToFile does not create missing folders; it fails on opening the file.
  EXPECT_THROW(m.SaveToFile((dir / "no" / "such" / "x.pwh").string()), EFOpenError);
  fs::remove_all(dir);
}

} // namespace
