// The form-stream value codec on its own: the bytes of every value kind, the
// writer's choice of the smallest integer and of the string kind, and what
// reading rejects.
#include "chart/uformstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

// Runs Write on a fresh memory stream and returns its whole content, kind byte included, so one
// stray byte fails the comparison.
TBytes Written(const std::function<void(TStream &)> &Write) {
  TMemoryStream s;
  Write(s);
  return s.Bytes();
}

// A stream over Bytes with the type byte already read, as a reader of a
// property's value sees it.
struct TValueReader {
  // Bytes is moved into Stream, and the kind byte is read in the body, once Stream exists. That
  // leaves the position at 1, on the first byte after the kind.
  explicit TValueReader(TBytes Bytes) : Stream(std::move(Bytes)) { Type = Stream.ReadByte(); }
  TMemoryStream Stream;
  uint8_t Type;
};

// The cases sit on both sides of each signed limit: 127 fits one byte, 128 needs two, 32768 needs
// four. Values are stored low byte first in two's complement, so -129 (0xFF7F) becomes 7F FF.
TEST(FormStreamValues, IntegersTakeTheSmallestKindThatHoldsThem) {
  const struct {
    int32_t Value;
    TBytes Bytes;
  } cases[] = {
      {0, {vaInt8, 0x00}},
      {-128, {vaInt8, 0x80}},
      {127, {vaInt8, 0x7F}},
      {128, {vaInt16, 0x80, 0x00}},
      {-129, {vaInt16, 0x7F, 0xFF}},
      {32767, {vaInt16, 0xFF, 0x7F}},
      {-32768, {vaInt16, 0x00, 0x80}},
      {32768, {vaInt32, 0x00, 0x80, 0x00, 0x00}},
      {0xF0F0F0, {vaInt32, 0xF0, 0xF0, 0xF0, 0x00}},
      {INT32_MIN, {vaInt32, 0x00, 0x00, 0x00, 0x80}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(Written([&](TStream &s) { WriteIntValue(s, c.Value); }), c.Bytes);
    TValueReader r(c.Bytes);
    // Starts at 0, so in the non-zero cases a reader that returned true without storing a value
    // would be caught.
    int32_t v = 0;
    ASSERT_TRUE(ReadIntValue(r.Stream, r.Type, v));
    EXPECT_EQ(v, c.Value);
    // Reading must use up the value exactly; a leftover byte would be taken for the kind of the
    // next value.
    EXPECT_EQ(r.Stream.Position(), r.Stream.Size());
  }
}

// ASCII text of up to 255 bytes gets a one-byte length, longer ASCII a four-byte length, low byte
// first: 300 is 0x12C, hence 2C 01 00 00. Non-ASCII text becomes UTF-8 with a four-byte length
// even when short. That length counts bytes, not characters: the three characters of the last case
// take 5.
TEST(FormStreamValues, StringsAreShortLongOrUtf8ByTheirText) {
  const QString long300(300, QLatin1Char('x'));
  TBytes longBytes = {vaLString, 0x2C, 0x01, 0x00, 0x00};
  longBytes.insert(longBytes.end(), 300, 'x');
  TBytes short255 = {vaString, 0xFF};
  short255.insert(short255.end(), 255, 'y');
  const struct {
    const char *Name;
    QString Text;
    TBytes Bytes;
  } cases[] = {
      {"empty", QString(), {vaString, 0}},
      {"ascii", QStringLiteral("bc"), {vaString, 2, 'b', 'c'}},
      {"255 ascii", QString(255, QLatin1Char('y')), short255},
      {"300 ascii", long300, longBytes},
      {"non-ascii",
       QStringLiteral("\u00e9t\u00e9"),
       {vaUTF8String, 5, 0, 0, 0, 0xC3, 0xA9, 't', 0xC3, 0xA9}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Written([&](TStream &s) { WriteStringValue(s, c.Text); }), c.Bytes);
    TValueReader r(c.Bytes);
    EXPECT_EQ(ReadStringValue(r.Stream, r.Type), c.Text);
  }
}

TEST(FormStreamValues, DoublesAreEightLittleEndianBytes) {
  // 1.5 is 0x3FF8000000000000 as an IEEE double, so the two non-zero bytes come last.
  EXPECT_EQ(Written([](TStream &s) { WriteDoubleValue(s, 1.5); }),
            (TBytes{vaDouble, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
  for (double v : {-14.0, 0.1, -0.0, std::numeric_limits<double>::denorm_min()}) {
    TValueReader r(Written([&](TStream &s) { WriteDoubleValue(s, v); }));
    ASSERT_EQ(r.Type, vaDouble);
    const double back = ReadDoubleBody(r.Stream);
    // -0.0 == 0.0 holds, so the equality check below cannot notice a lost minus sign; the sign bit
    // is compared on its own.
    EXPECT_EQ(std::signbit(back), std::signbit(v));
    EXPECT_EQ(back, v);
  }
}

TEST(FormStreamValues, StringListsAndNames) {
  // A list carries no count: the items follow vaList as complete string values, and vaNull ends
  // them.
  const TBytes list = {vaList, vaString, 1, 'a', vaString, 2, 'b', 'c', vaNull};
  EXPECT_EQ(Written([](TStream &s) { WriteStringListValue(s, {"a", "bc"}); }), list);
  TMemoryStream s(list);
  EXPECT_EQ(ReadStringListValue(s), (QStringList{"a", "bc"}));

  // A short string has no kind byte, just the length and the characters, unlike the vaString
  // values above.
  EXPECT_EQ(Written([](TStream &s) { WriteShortString(s, "X0"); }), (TBytes{2, 'X', '0'}));
  // Two names back to back: the second has length 0 and must read as an empty string, not as an
  // error.
  TMemoryStream name(TBytes{2, 'X', '0', 0});
  EXPECT_EQ(ReadShortString(name), QStringLiteral("X0"));
  EXPECT_EQ(ReadShortString(name), QString());
  TMemoryStream tooLong;
  // 255 is the largest length one byte can hold, so 256 characters must raise instead of wrapping
  // to 0.
  EXPECT_THROW(WriteShortString(tooLong, QByteArray(256, 'n')), EWriteError);
}

// The type held by the QVariant selects the encoding. A bool has no body, since the kind byte
// itself is the value; 300 is 0x012C, stored as 2C 01.
TEST(FormStreamValues, PropertiesByTheirType) {
  const struct {
    const char *Name;
    QVariant Value;
    TBytes Bytes;
  } cases[] = {
      {"false", false, {vaFalse}},
      {"true", true, {vaTrue}},
      {"int", 300, {vaInt16, 0x2C, 0x01}},
      {"double", 2.0, {vaDouble, 0, 0, 0, 0, 0, 0, 0, 0x40}},
      {"text", QStringLiteral("ab"), {vaString, 2, 'a', 'b'}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Written([&](TStream &s) { WritePropertyValue(s, c.Value); }), c.Bytes);
    TMemoryStream s(c.Bytes);
    // Reading is told the wanted type, because the stored kind alone does not settle it, as the
    // last check of this test shows.
    EXPECT_EQ(ReadPropertyValue(s, c.Value.metaType()), c.Value);
  }
  // A double property also reads an integer value.
  TMemoryStream i(TBytes{vaInt8, 0xF2});
  // 0xF2 is 242 unsigned and 242 - 256 = -14 as a signed byte, so the sign must survive the step
  // to double.
  EXPECT_EQ(ReadPropertyValue(i, QMetaType::fromType<double>()), QVariant(-14.0));
}

// Either the kind does not suit the wanted type, or the body is shorter than it claims. The length
// FF FF FF 7F is 2147483647 with one byte behind it, and FF FF FF FF is -1 as a signed number.
TEST(FormStreamValues, ReadingRejectsWhatDoesNotFit) {
  const struct {
    const char *Name;
    TBytes Bytes;
    QMetaType Type;
    const char *Message;
  } cases[] = {
      {"bool from an int", {vaInt8, 1}, QMetaType::fromType<bool>(), "Invalid property value"},
      {"int from a bool", {vaTrue}, QMetaType::fromType<int>(), "Invalid property value"},
      {"int from a double",
       {vaDouble, 0, 0, 0, 0, 0, 0, 0, 0},
       QMetaType::fromType<int>(),
       "Invalid property value"},
      {"double from a string",
       {vaString, 0},
       QMetaType::fromType<double>(),
       "Invalid property value"},
      {"string from a list",
       {vaList, vaNull},
       QMetaType::fromType<QString>(),
       "Invalid property value"},
      {"short string past the end",
       {vaString, 5, 'a'},
       QMetaType::fromType<QString>(),
       "Invalid stream format"},
      {"long string of 2 GiB",
       {vaLString, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},
       QMetaType::fromType<QString>(),
       "Invalid stream format"},
      {"negative length",
       {vaUTF8String, 0xFF, 0xFF, 0xFF, 0xFF},
       QMetaType::fromType<QString>(),
       "Invalid stream format"},
      {"cut-off double", {vaDouble, 1, 2, 3}, QMetaType::fromType<double>(), nullptr},
      {"nothing at all", {}, QMetaType::fromType<bool>(), nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream s(c.Bytes);
    try {
      ReadPropertyValue(s, c.Type);
      // Reached when the read returned normally. It records the failure without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const EReadError &e) {
      // A null Message means that just the exception type matters for this case, not its text.
      if (c.Message) {
        EXPECT_STREQ(e.what(), c.Message);
      }
    }
  }
  // An integer reader leaves other kinds alone, for the caller to try them.
  TMemoryStream s(TBytes{0x01, 0x02});
  // 7 is a marker value: it must still be there after the refusal, and the position must not have
  // moved, or a caller could not try another kind.
  int32_t v = 7;
  EXPECT_FALSE(ReadIntValue(s, vaDouble, v));
  EXPECT_EQ(v, 7);
  EXPECT_EQ(s.Position(), 0);

  TMemoryStream notAList(TBytes{vaString, 0});
  EXPECT_THROW(ReadStringListValue(notAList), EReadError);
  TMemoryStream sig(TBytes{'T', 'P', 'F', '1'});
  EXPECT_THROW(ReadFormSignature(sig), EReadError);
}

} // namespace
