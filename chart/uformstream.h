#pragma once
// The value encoding of form streams, the binary streams that hold a
// component's properties (docs/chart.md has the whole layout): a value is a
// type byte and a body; integers and doubles are little-endian, a list is
// its values followed by a null byte. A plot panel writes and reads its
// properties and its drawer list with these.
//
// Reading never trusts a stored length beyond the bytes the stream still
// holds, and a value of another type than the one asked for raises
// EReadError "Invalid property value".
#include "platform/tstream.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

enum TValueType : uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaString = 6,
  vaFalse = 8,
  vaTrue = 9,
  vaLString = 12,
  vaUTF8String = 20,
  vaDouble = 21,
};

// "TPF0", the first four bytes of a form stream.
void WriteFormSignature(TStream &S);
// Reads the four bytes; EReadError "Invalid stream format" when they are not "TPF0".
void ReadFormSignature(TStream &S);

// A name (class, component or property): a length byte and the bytes, no type
// byte. EWriteError for more than 255 bytes.
void WriteShortString(TStream &S, const QByteArray &Bytes);
QString ReadShortString(TStream &S);

// Count bytes of the stream; EReadError "Invalid stream format" when the
// stream holds fewer (or Count is negative).
QByteArray ReadBytes(TStream &S, int64_t Count);

// A string value: vaString for ASCII of up to 255 bytes, vaLString for longer
// ASCII, vaUTF8String for any other text.
void WriteStringValue(TStream &S, const QString &Text);
// The body of a string value whose type byte Type has been read.
QString ReadStringValue(TStream &S, uint8_t Type);

// An integer value in the smallest of vaInt8, vaInt16, vaInt32 that holds it.
void WriteIntValue(TStream &S, int32_t V);
// The body of an integer value of type Type into V; false (nothing read) for
// a type that is not an integer.
bool ReadIntValue(TStream &S, uint8_t Type, int32_t &V);

// A double value: vaDouble and the 8 bytes of the IEEE 754 double.
void WriteDoubleValue(TStream &S, double V);
// The 8 bytes of a double value whose type byte has been read.
double ReadDoubleBody(TStream &S);

// A list of string values.
void WriteStringListValue(TStream &S, const QStringList &Items);
QStringList ReadStringListValue(TStream &S);

// A property's value by its type: booleans as vaFalse/vaTrue, integers and
// doubles as above, everything else as its text.
void WritePropertyValue(TStream &S, const QVariant &Value);
// Reads the type byte and the body of a value for a property of type Type;
// a double property also takes an integer.
QVariant ReadPropertyValue(TStream &S, QMetaType Type);
