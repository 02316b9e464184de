#pragma once
// The people of the Birth Date Manager: a name and a birth date each, and the
// rules every way into the list shares: how long a name may be, which date
// texts are read, and how a reader reports what it had to leave out.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

struct TPerson {
  QString Name;
  QDate Born;
  bool operator==(const TPerson &) const = default;
};

// In list order: the order the manager shows and people.json keeps.
using TPeople = QList<TPerson>;

// The longest name the user can type or an import brings in, in Unicode
// characters (code points, so a letter outside the Basic Multilingual Plane
// counts once).
inline constexpr int MaxNameLength = 100;

// The largest file the store or an import reads. A list of people is a few
// kilobytes; anything this big is not one, and reading it would only tie up
// memory.
inline constexpr qint64 MaxPeopleFileSize = 64 * 1024 * 1024;

// The number of Unicode characters in Name.
int NameLength(QStringView Name);

// Why Name cannot be a person's name, or "" when it can: a blank name, or one
// longer than MaxNameLength.
QString NameProblem(QStringView Name);

// The stored form of a birth date, "YYYY-MM-DD".
QString IsoDateText(const QDate &Date);

// "YYYY-MM-DD" exactly (four, two and two ASCII digits) naming a real date of
// the years 1 to 9999; an invalid date for anything else.
QDate ParseIsoDate(QStringView Text);

// A birth date as people write it: "dd.mm.yyyy" (day and month with one or two
// digits) or "yyyy-mm-dd". An invalid date when it is neither or names no real
// day; Problem then says which ("not a date" or "impossible date").
QDate ParseBirthDate(QStringView Text, QString *Problem = nullptr);

// One line an import left out, counted from 1, and why.
struct TSkippedLine {
  int Line;
  QString Reason;
  bool operator==(const TSkippedLine &) const = default;
};

// What a reader made of a file: the people it read in the file's order, the
// lines it skipped, and an Error when it could read nothing at all.
struct TImportResult {
  TPeople People;
  QList<TSkippedLine> Skipped;
  QString Error;
};

// Reads the whole file FileName into Data. False, with the reason in Error
// ("it is a folder, not a file", "it cannot be read: ...", or that it is
// larger than MaxPeopleFileSize), when it cannot.
bool ReadPeopleFile(const QString &FileName, QByteArray &Data, QString &Error);

// Writes Data to FileName atomically: into a temporary file beside it that
// replaces FileName only once every byte is on the disk. False, with the
// reason in Error, when that fails; FileName is then as it was.
bool WriteFileAtomically(const QString &FileName, const QByteArray &Data, QString &Error);

// UTF-8 text without its byte order mark. A file that is not UTF-8 gives an
// empty text and Error naming the first line that is not.
QString DecodeUtf8Text(const QByteArray &Data, QString &Error);

// A text as the user reads it in a message: between double quotes, cut after
// 40 characters, line breaks shown as spaces.
QString QuotedForMessage(QStringView Text);
