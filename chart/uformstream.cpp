/*
 * Encodes and decodes the tagged values of a form stream on a TStream. WritePropertyValue and
 * ReadPropertyValue choose by the property's meta type among the string, integer and double
 * routines, and the list routines reuse the string ones. Readers that take a type byte expect the
 * caller to have consumed it, so the stream stands at the body. Nothing rewinds on failure: a
 * rejected value leaves the stream behind the bytes already read.
 */
#include "chart/uformstream.h"

#include <cstring>

namespace {

constexpr char FormSignature[4] = {'T', 'P', 'F', '0'};

[[noreturn]] void InvalidValue() {
  throw EReadError("Invalid property value");
}

} // namespace

void WriteFormSignature(TStream &S) {
  S.WriteBuffer(FormSignature, 4);
}

void ReadFormSignature(TStream &S) {
  char sig[4];
  S.ReadBuffer(sig, 4);
  if (std::memcmp(sig, FormSignature, 4) != 0) throw EReadError("Invalid stream format");
}

void WriteShortString(TStream &S, const QByteArray &Bytes) {
  if (Bytes.size() > 255)
    throw EWriteError("Name too long for the form stream: " + Bytes.toStdString());
  S.WriteByte(static_cast<uint8_t>(Bytes.size()));
  S.WriteBuffer(Bytes.constData(), Bytes.size());
}

// The check comes before the allocation, so a damaged length of 2000000000 raises EReadError
// instead of reserving that much memory. Callers read the length inside the argument, so the
// remaining size is measured from just behind it.
QByteArray ReadBytes(TStream &S, int64_t Count) {
  // Never trust a stored length beyond the bytes the stream still holds.
  if (Count < 0 || Count > S.Size() - S.Position()) throw EReadError("Invalid stream format");
  QByteArray b(static_cast<qsizetype>(Count), '\0');
  S.ReadBuffer(b.data(), Count);
  return b;
}

QString ReadShortString(TStream &S) {
  return QString::fromUtf8(ReadBytes(S, S.ReadByte()));
}

void WriteStringValue(TStream &S, const QString &Text) {
  const QByteArray utf8 = Text.toUtf8();
  // Both ASCII forms are read back as Latin-1, which agrees with UTF-8 only below 0x80. A single
  // higher byte therefore selects vaUTF8String, however short the text.
  bool ascii = true;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  if (ascii && utf8.size() <= 255) {
    S.WriteByte(vaString);
    S.WriteByte(static_cast<uint8_t>(utf8.size()));
  } else {
    S.WriteByte(ascii ? vaLString : vaUTF8String);
    S.WriteInt32(static_cast<int32_t>(utf8.size()));
  }
  S.WriteBuffer(utf8.constData(), utf8.size());
}

QString ReadStringValue(TStream &S, uint8_t Type) {
  switch (Type) {
  case vaString:
    return QString::fromLatin1(ReadBytes(S, S.ReadByte()));
  case vaLString:
    return QString::fromLatin1(ReadBytes(S, S.ReadInt32()));
  case vaUTF8String:
    return QString::fromUtf8(ReadBytes(S, S.ReadInt32()));
  default:
    InvalidValue();
  }
}

void WriteIntValue(TStream &S, int32_t V) {
  // 200 exceeds a signed byte and takes vaInt16, while -128 still takes vaInt8.
  if (V >= INT8_MIN && V <= INT8_MAX) {
    S.WriteByte(vaInt8);
    S.WriteByte(static_cast<uint8_t>(static_cast<int8_t>(V)));
  } else if (V >= INT16_MIN && V <= INT16_MAX) {
    S.WriteByte(vaInt16);
    S.WriteUInt16(static_cast<uint16_t>(static_cast<int16_t>(V)));
  } else {
    S.WriteByte(vaInt32);
    S.WriteInt32(V);
  }
}

bool ReadIntValue(TStream &S, uint8_t Type, int32_t &V) {
  switch (Type) {
  case vaInt8:
    // The signed cast restores the sign: -2 is stored as 0xFE and would otherwise come back as
    // 254.
    V = static_cast<int8_t>(S.ReadByte());
    return true;
  case vaInt16:
    V = static_cast<int16_t>(S.ReadUInt16());
    return true;
  case vaInt32:
    V = S.ReadInt32();
    return true;
  default:
    return false;
  }
}

void WriteDoubleValue(TStream &S, double V) {
  uint64_t bits;
  std::memcpy(&bits, &V, 8);
  uint8_t b[8];
  // Shifting the bits, rather than copying memory, gives the same byte order on any host.
  for (int i = 0; i < 8; ++i)
    b[i] = static_cast<uint8_t>(bits >> (8 * i)); // little-endian
  S.WriteByte(vaDouble);
  S.WriteBuffer(b, 8);
}

double ReadDoubleBody(TStream &S) {
  uint8_t b[8];
  S.ReadBuffer(b, 8);
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i)
    bits |= static_cast<uint64_t>(b[i]) << (8 * i);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

void WriteStringListValue(TStream &S, const QStringList &Items) {
  S.WriteByte(vaList);
  for (const QString &item : Items)
    WriteStringValue(S, item);
  S.WriteByte(vaNull);
}

QStringList ReadStringListValue(TStream &S) {
  if (S.ReadByte() != vaList) InvalidValue();
  QStringList items;
  // vaNull is no string type, so an empty item (vaString, length 0) cannot be mistaken for the end
  // of the list.
  for (uint8_t type = S.ReadByte(); type != vaNull; type = S.ReadByte())
    items.append(ReadStringValue(S, type));
  return items;
}

void WritePropertyValue(TStream &S, const QVariant &Value) {
  switch (Value.metaType().id()) {
  case QMetaType::Bool:
    S.WriteByte(Value.toBool() ? vaTrue : vaFalse);
    break;
  case QMetaType::Int:
    WriteIntValue(S, Value.toInt());
    break;
  case QMetaType::Double:
    WriteDoubleValue(S, Value.toDouble());
    break;
  default:
    WriteStringValue(S, Value.toString());
    break;
  }
}

QVariant ReadPropertyValue(TStream &S, QMetaType Type) {
  const uint8_t type = S.ReadByte();
  int32_t iv = 0;
  switch (Type.id()) {
  case QMetaType::Bool:
    if (type != vaFalse && type != vaTrue) InvalidValue();
    return type == vaTrue;
  case QMetaType::Int:
    if (!ReadIntValue(S, type, iv)) InvalidValue();
    return iv;
  case QMetaType::Double:
    // The type byte is already consumed, so either branch reads just the body; a stored integer 5
    // becomes 5.0.
    if (type == vaDouble) return ReadDoubleBody(S);
    if (!ReadIntValue(S, type, iv)) InvalidValue();
    return static_cast<double>(iv);
  default:
    return ReadStringValue(S, type);
  }
}
