#include "people/ucsv.h"

#include <QStringList>

namespace {

// One record of the file: its fields, the line it starts on, and why it could
// not be read ("" when it could).
struct TRecord {
  QStringList Fields;
  int Line = 0;
  QString Problem;
};

// Splits CSV text into records. Line counts every line break outside and
// inside quoted fields, so a record knows the line it starts on.
class TCsvParser {
public:
  explicit TCsvParser(const QString &Text) : FText(Text) {}

  bool AtEnd() const { return FPos >= FText.size(); }

  TRecord Next() {
    TRecord record;
    record.Line = FLine;
    for (;;) {
      QString field;
      if (Peek() == u'"') {
        ++FPos;
        if (!ReadQuoted(field)) {
          record.Problem = QStringLiteral("a quote opened on line %1 is never closed").arg(FLine);
          return record;
        }
        if (!AtEnd() && Peek() != u',' && !AtLineBreak()) {
          record.Problem = QStringLiteral("text after a closing quote");
          SkipLine();
          return record;
        }
      } else {
        // An unquoted field runs to the next comma or line break; a quote in
        // its middle is taken as it is.
        const qsizetype start = FPos;
        while (!AtEnd() && Peek() != u',' && !AtLineBreak())
          ++FPos;
        field = FText.mid(start, FPos - start);
      }
      record.Fields << field;
      if (AtEnd()) return record;
      if (Peek() == u',') {
        ++FPos;
        continue;
      }
      SkipLineBreak();
      return record;
    }
  }

private:
  char16_t Peek() const { return FText[FPos].unicode(); }
  bool AtLineBreak() const { return Peek() == u'\n' || Peek() == u'\r'; }

  void SkipLineBreak() {
    if (Peek() == u'\r' && FPos + 1 < FText.size() && FText[FPos + 1] == u'\n') ++FPos;
    ++FPos;
    ++FLine;
  }

  void SkipLine() {
    while (!AtEnd() && !AtLineBreak())
      ++FPos;
    if (!AtEnd()) SkipLineBreak();
  }

  // The rest of a quoted field after its opening quote, with "" as one quote
  // and line breaks (CR LF, LF or CR) as LF. False when the text ends first.
  bool ReadQuoted(QString &Field) {
    const int opened = FLine;
    while (!AtEnd()) {
      const char16_t c = Peek();
      if (c == u'"') {
        if (FPos + 1 < FText.size() && FText[FPos + 1] == u'"') {
          Field += u'"';
          FPos += 2;
          continue;
        }
        ++FPos;
        return true;
      }
      if (c == u'\r' || c == u'\n') {
        SkipLineBreak();
        Field += u'\n';
        continue;
      }
      Field += QChar(c);
      ++FPos;
    }
    FLine = opened;
    return false;
  }

  const QString &FText;
  qsizetype FPos = 0;
  int FLine = 1;
};

bool IsBornColumn(const QString &Header) {
  return Header == u"born" || Header == u"birth date" || Header == u"birthday";
}

// The two columns a header line names, or false when the record is none.
bool HeaderColumns(const QStringList &Fields, qsizetype &Name, qsizetype &Born) {
  qsizetype name = -1, born = -1;
  for (qsizetype i = 0; i < Fields.size(); ++i) {
    const QString header = Fields[i].trimmed().toLower();
    if (header == u"name" && name < 0) name = i;
    if (IsBornColumn(header) && born < 0) born = i;
  }
  if (name < 0 || born < 0) return false;
  Name = name;
  Born = born;
  return true;
}

// A field as the writer puts it: quoted when it holds a comma, a quote or a
// line break.
QString CsvField(const QString &Text) {
  const bool quote =
      Text.contains(u',') || Text.contains(u'"') || Text.contains(u'\n') || Text.contains(u'\r');
  if (!quote) return Text;
  QString quoted = Text;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

TImportResult ReadPeopleCsv(const QByteArray &Data) {
  TImportResult result;
  const QString text = DecodeUtf8Text(Data, result.Error);
  if (!result.Error.isEmpty()) return result;

  TCsvParser parser(text);
  qsizetype nameColumn = 0, bornColumn = 1;
  bool hasHeader = false, first = true;
  while (!parser.AtEnd()) {
    const TRecord record = parser.Next();
    if (!record.Problem.isEmpty()) {
      result.Skipped.append({record.Line, record.Problem});
      continue;
    }
    if (record.Fields.size() == 1 && record.Fields[0].trimmed().isEmpty()) continue; // blank
    if (first) {
      first = false;
      if (HeaderColumns(record.Fields, nameColumn, bornColumn)) {
        hasHeader = true;
        continue;
      }
    }
    const qsizetype needed = qMax(nameColumn, bornColumn) + 1;
    if (record.Fields.size() < needed || (!hasHeader && record.Fields.size() > needed)) {
      result.Skipped.append({record.Line, QStringLiteral("%1 fields where a name and a birth date "
                                                         "(name,born) were expected")
                                              .arg(record.Fields.size())});
      continue;
    }
    const QString name = record.Fields[nameColumn].trimmed();
    if (const QString problem = NameProblem(name); !problem.isEmpty()) {
      result.Skipped.append({record.Line, problem});
      continue;
    }
    QString problem;
    const QDate born = ParseBirthDate(record.Fields[bornColumn].trimmed(), &problem);
    if (!born.isValid()) {
      result.Skipped.append({record.Line, problem});
      continue;
    }
    result.People.append({name, born});
  }
  return result;
}

QByteArray WritePeopleCsv(const TPeople &People) {
  QString out = QStringLiteral("name,born\r\n");
  for (const TPerson &person : People)
    out += CsvField(person.Name) + QLatin1Char(',') + IsoDateText(person.Born) +
           QStringLiteral("\r\n");
  return out.toUtf8();
}
