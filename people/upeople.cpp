#include "people/upeople.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// The value of Count ASCII digits from Text[From], or -1 when one of them is
// not a digit.
int Digits(QStringView Text, qsizetype From, qsizetype Count) {
  int value = 0;
  for (qsizetype i = From; i < From + Count; ++i) {
    const char16_t c = Text[i].unicode();
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// A real date of the years 1 to 9999, or an invalid one.
QDate RealDate(int Year, int Month, int Day) {
  if (Year < 1 || Year > 9999) return {};
  return QDate(Year, Month, Day);
}

} // namespace

int NameLength(QStringView Name) {
  int length = 0;
  for (qsizetype i = 0; i < Name.size(); ++i) {
    // A surrogate pair is one character.
    if (Name[i].isHighSurrogate() && i + 1 < Name.size() && Name[i + 1].isLowSurrogate()) ++i;
    ++length;
  }
  return length;
}

QString NameProblem(QStringView Name) {
  if (Name.trimmed().isEmpty()) return QStringLiteral("no name");
  if (NameLength(Name) > MaxNameLength)
    return QStringLiteral("name longer than %1 characters").arg(MaxNameLength);
  return {};
}

QString IsoDateText(const QDate &Date) {
  return QStringLiteral("%1-%2-%3")
      .arg(Date.year(), 4, 10, QLatin1Char('0'))
      .arg(Date.month(), 2, 10, QLatin1Char('0'))
      .arg(Date.day(), 2, 10, QLatin1Char('0'));
}

QDate ParseIsoDate(QStringView Text) {
  if (Text.size() != 10 || Text[4] != u'-' || Text[7] != u'-') return {};
  const int y = Digits(Text, 0, 4), m = Digits(Text, 5, 2), d = Digits(Text, 8, 2);
  if (y < 0 || m < 0 || d < 0) return {};
  return RealDate(y, m, d);
}

QDate ParseBirthDate(QStringView Text, QString *Problem) {
  int y = -1, m = -1, d = -1;
  if (Text.size() == 10 && Text[4] == u'-' && Text[7] == u'-') {
    y = Digits(Text, 0, 4);
    m = Digits(Text, 5, 2);
    d = Digits(Text, 8, 2);
  } else {
    // d.m.yyyy to dd.mm.yyyy
    const qsizetype first = Text.indexOf(u'.');
    const qsizetype second = first < 0 ? -1 : Text.indexOf(u'.', first + 1);
    if (first >= 1 && first <= 2 && second - first - 1 >= 1 && second - first - 1 <= 2 &&
        Text.size() - second - 1 == 4) {
      d = Digits(Text, 0, first);
      m = Digits(Text, first + 1, second - first - 1);
      y = Digits(Text, second + 1, 4);
    }
  }
  if (y < 0 || m < 0 || d < 0) {
    if (Problem)
      *Problem = Text.isEmpty() ? QStringLiteral("no birth date")
                                : QStringLiteral("not a date: %1 (dd.mm.yyyy or yyyy-mm-dd)")
                                      .arg(QuotedForMessage(Text));
    return {};
  }
  const QDate date = RealDate(y, m, d);
  if (!date.isValid() && Problem)
    *Problem = QStringLiteral("impossible date %1").arg(QuotedForMessage(Text));
  return date;
}

bool ReadPeopleFile(const QString &FileName, QByteArray &Data, QString &Error) {
  const QString tooLarge =
      QStringLiteral("it is larger than %1 MiB, far too large for a list of people")
          .arg(MaxPeopleFileSize / (1024 * 1024));
  if (QFileInfo(FileName).isDir()) {
    Error = QStringLiteral("it is a folder, not a file");
    return false;
  }
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Error = QStringLiteral("it cannot be read: %1").arg(file.errorString());
    return false;
  }
  // Not even a file that claims to be small is read past the limit.
  if (file.size() > MaxPeopleFileSize) {
    Error = tooLarge;
    return false;
  }
  Data = file.read(MaxPeopleFileSize + 1);
  if (file.error() != QFileDevice::NoError) {
    Error = QStringLiteral("it cannot be read: %1").arg(file.errorString());
    return false;
  }
  if (Data.size() > MaxPeopleFileSize) {
    Error = tooLarge;
    return false;
  }
  return true;
}

bool WriteFileAtomically(const QString &FileName, const QByteArray &Data, QString &Error) {
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly)) {
    Error = file.errorString();
    return false;
  }
  // QSaveFile::commit() flushes its buffer itself, but (Qt 6.4) a failure of
  // that last write (a full disk, a size limit) does not stop it from putting
  // the cut-off file in place. So every byte is written and synced here, and
  // the temporary file is dropped unless all of it got there.
  bool written = file.write(Data) == Data.size() && file.flush();
#ifdef Q_OS_WIN
  written = written && _commit(file.handle()) == 0;
#else
  written = written && fsync(file.handle()) == 0;
#endif
  if (!written) {
    Error = file.error() != QFileDevice::NoError ? file.errorString()
                                                 : QString::fromLocal8Bit(strerror(errno));
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    Error = file.errorString();
    return false;
  }
  return true;
}

QString DecodeUtf8Text(const QByteArray &Data, QString &Error) {
  QByteArrayView bytes(Data);
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder(bytes);
  if (!decoder.hasError()) return text;
  // Find the first line that is not UTF-8, for the message.
  int line = 1;
  qsizetype start = 0;
  while (start <= bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    QStringDecoder lineDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(lineDecoder(bytes.sliced(start, end - start)));
    if (lineDecoder.hasError()) break;
    start = end + 1;
    ++line;
  }
  Error = QStringLiteral("line %1 is not UTF-8 text; the file must be UTF-8").arg(line);
  return {};
}

QString QuotedForMessage(QStringView Text) {
  constexpr int Shown = 40;
  qsizetype cut = qMin<qsizetype>(Text.size(), Shown);
  if (cut < Text.size() && Text[cut - 1].isHighSurrogate()) --cut; // keep a pair whole
  QString shown = Text.left(cut).toString();
  shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (cut < Text.size()) shown += QStringLiteral("...");
  return QLatin1Char('"') + shown + QLatin1Char('"');
}
