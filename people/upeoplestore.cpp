/*
 * Keeps the list of people in a JSON file and turns it to and from text. Loading reads the bytes,
 * decodes them and gathers a message for whatever could not be taken in; a single message marks
 * the file as damaged. Saving first renames a marked file out of the way, then writes the whole
 * list anew. So Load has to come before Save on the same object, since only loading finds out
 * whether the file holds something a save would lose.
 */
#include "people/upeoplestore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

constexpr int FileVersion = 1;

// Text as a JSON string: quotes and backslashes escaped, control characters
// as \uXXXX (the common ones by their short names), everything else as it is
// but for two that would not read back from raw UTF-8 and are written as
// \uXXXX too: U+FEFF, which Qt's parser drops from the start of a string
// without escapes, and a surrogate without its partner, which has no UTF-8
// form (the reader takes one from "\ud800").
void AppendJsonString(QByteArray &Out, const QString &Text) {
  Out += '"';
  // Plain text is copied in runs, not character by character. For a"b the quote is found at i = 1,
  // so the run of length 1 from 0 (the a) goes out with \" after it and plain becomes 2; the b
  // follows in the append after the loop.
  qsizetype plain = 0; // where the text not yet written begins
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const char16_t c = Text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
      // Stepping over both halves leaves the pair inside the plain run, so toUtf8 sees it whole;
      // the surrogate test in the default case therefore meets only halves without a partner.
      ++i;
      continue;
    }
    QByteArray escaped;
    switch (c) {
    case u'"':
      escaped = "\\\"";
      break;
    case u'\\':
      escaped = "\\\\";
      break;
    case u'\n':
      escaped = "\\n";
      break;
    case u'\r':
      escaped = "\\r";
      break;
    case u'\t':
      escaped = "\\t";
      break;
    default:
      if (c < 0x20 || c == 0xFEFF || QChar::isSurrogate(c))
        escaped = "\\u" + QByteArray::number(c, 16).rightJustified(4, '0');
    }
    if (escaped.isEmpty()) continue;
    Out += QStringView(Text).sliced(plain, i - plain).toUtf8() + escaped;
    plain = i + 1;
  }
  Out += QStringView(Text).sliced(plain).toUtf8();
  Out += '"';
}

// A JSON value as the file shows it, for a message.
QString JsonValueText(const QJsonValue &Value) {
  if (Value.isDouble()) return QString::number(Value.toDouble());
  if (Value.isString()) return QuotedForMessage(Value.toString());
  return QStringLiteral("of another kind");
}

QString Keys(const QStringList &Names) {
  return Names.join(QStringLiteral(", "));
}

// The keys of Object that are not among Known.
QStringList UnknownKeys(const QJsonObject &Object, std::initializer_list<const char *> Known) {
  QStringList unknown;
  for (const QString &key : Object.keys()) {
    bool known = false;
    for (const char *k : Known)
      known = known || key == QLatin1String(k);
    if (!known) unknown << key;
  }
  return unknown;
}

} // namespace

QByteArray EncodePeopleJson(const TPeople &People) {
  QByteArray out = "{\n  \"version\": " + QByteArray::number(FileVersion) + ",\n  \"people\": [";
  for (qsizetype i = 0; i < People.size(); ++i) {
    out += i == 0 ? "\n    {\"name\": " : ",\n    {\"name\": ";
    AppendJsonString(out, People[i].Name);
    out += ", \"born\": ";
    AppendJsonString(out, IsoDateText(People[i].Born));
    out += '}';
  }
  out += People.isEmpty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

// Three faults end the reading with no people: invalid JSON, a root that is no object, and a
// "people" that is no array. Any other fault, a different version included, only adds a problem,
// and the remaining entries are still read in file order.
TPeopleRead DecodePeopleJson(const QByteArray &Data) {
  TPeopleRead read;
  QByteArray bytes = Data;
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3); // an editor's byte order mark
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError) {
    read.Problems << QStringLiteral("it is not valid JSON (%1 at byte %2)")
                         .arg(error.errorString())
                         .arg(error.offset);
    return read;
  }
  if (!document.isObject()) {
    read.Problems << QStringLiteral("it is not a JSON object with \"version\" and \"people\"");
    return read;
  }
  const QJsonObject root = document.object();
  const QJsonValue version = root.value(QLatin1String("version"));
  if (version.isUndefined())
    read.Problems << QStringLiteral("it has no \"version\"");
  else if (!version.isDouble() || version.toDouble() != FileVersion)
    read.Problems << QStringLiteral("it has version %1; this Cyclara reads version %2")
                         .arg(JsonValueText(version))
                         .arg(FileVersion);
  if (const QStringList unknown = UnknownKeys(root, {"version", "people"}); !unknown.isEmpty())
    read.Problems << QStringLiteral("it has fields Cyclara does not keep: %1").arg(Keys(unknown));

  const QJsonValue people = root.value(QLatin1String("people"));
  if (!people.isArray()) {
    read.Problems << QStringLiteral("it has no list \"people\"");
    return read;
  }
  const QJsonArray entries = people.toArray();
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const QString where = QStringLiteral("entry %1").arg(i + 1);
    const QJsonObject entry = entries[i].toObject();
    const QJsonValue name = entry.value(QLatin1String("name"));
    const QJsonValue born = entry.value(QLatin1String("born"));
    if (!entries[i].isObject() || !name.isString() || !born.isString()) {
      read.Problems << where + QStringLiteral(" is not an object with the texts \"name\" and "
                                              "\"born\"; it is left out");
      continue;
    }
    const QString who = where + QStringLiteral(" (%1)").arg(QuotedForMessage(name.toString()));
    const QDate date = ParseIsoDate(born.toString());
    if (!date.isValid()) {
      // arg applies to this literal alone, not to who, so a %1 inside a person's name stays as it
      // is.
      read.Problems << who + QStringLiteral(" has the birth date %1, which is no real date in the "
                                            "form YYYY-MM-DD; it is left out")
                                 .arg(QuotedForMessage(born.toString()));
      continue;
    }
    if (const QStringList unknown = UnknownKeys(entry, {"name", "born"}); !unknown.isEmpty())
      read.Problems
          << who + QStringLiteral(" has fields Cyclara does not keep: %1").arg(Keys(unknown));
    read.People.append({name.toString(), date});
  }
  return read;
}

TPeopleStore::TPeopleStore(QString FilePath) : FFilePath(std::move(FilePath)) {}

QString TPeopleStore::DefaultFilePath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/people.json");
}

// A missing file or an empty path is no damage but an empty list. Every problem counts as damage,
// even an unknown field beside people who were all read, because saving would drop it.
TPeopleRead TPeopleStore::Load() {
  FDamaged = false;
  if (FFilePath.isEmpty() || !QFileInfo::exists(FFilePath)) return {};
  TPeopleRead read;
  QByteArray data;
  QString error;
  if (ReadPeopleFile(FFilePath, data, error))
    read = DecodePeopleJson(data);
  else
    read.Problems << error;
  FDamaged = !read.Problems.isEmpty();
  return read;
}

bool TPeopleStore::Save(const TPeople &People, QString &Error) {
  if (FFilePath.isEmpty()) {
    Error = QStringLiteral("there is no folder for Cyclara's data");
    return false;
  }
  const QString folder = QFileInfo(FFilePath).absolutePath();
  if (!QDir().mkpath(folder)) {
    Error = QStringLiteral("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder));
    return false;
  }
  if (FDamaged) {
    // The damaged file keeps whatever could not be read; it is kept beside
    // the new one under a name of its own, never replaced.
    const QString stem = FFilePath + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    // Copies made within the same second would share a time stamp, so a number is added: the
    // second gets -2, the third -3.
    for (int n = 2; QFileInfo::exists(aside); ++n)
      aside = stem + QStringLiteral("-%1").arg(n);
    QFile damaged(FFilePath);
    // A failed rename ends the save before anything is written: the damaged file stays in place
    // with its mark still set, and the next Save tries again.
    if (QFileInfo::exists(FFilePath) && !damaged.rename(aside)) {
      Error = QStringLiteral("the damaged file cannot be moved aside to %1: %2")
                  .arg(QDir::toNativeSeparators(aside), damaged.errorString());
      return false;
    }
    // Cleared before the write, as the old file now lies under its new name; if the write fails, a
    // repeated Save goes straight to writing.
    FDamaged = false;
    FDamagedCopy = aside;
  }
  return WriteFileAtomically(FFilePath, EncodePeopleJson(People), Error);
}
