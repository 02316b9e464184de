#pragma once
// A private temporary folder for the people tests, with helpers to write and
// read its files as a user with an editor would.
#include "people/upeople.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class PeopleFolder : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
  QString Path(const QString &Name) const { return FDir.filePath(Name); }
  void Write(const QString &Name, const QByteArray &Contents) {
    QDir().mkpath(QFileInfo(Path(Name)).absolutePath());
    QFile f(Path(Name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Name.toStdString();
    f.write(Contents);
  }
  QByteArray Read(const QString &Name) const {
    QFile f(Path(Name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The names in the folder (or in a folder below it), sorted.
  QStringList Entries(const QString &Folder = ".") const {
    return QDir(Path(Folder))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  }

private:
  QTemporaryDir FDir;
};

// Names no simple writer gets right: quotes, commas, semicolons, backslashes,
// line breaks, a tab, letters beyond ASCII and beyond the Basic Multilingual
// Plane, right-to-left text, combining marks, a byte order mark at the start
// of a name, and two people of one name.
inline TPeople AwkwardPeople() {
  return {
      {QString::fromUtf8("Zoë Brennan"), QDate(2004, 7, 19)},
      {QString::fromUtf8("Bartholomew \"Bart\" Okafor"), QDate(1969, 1, 13)},
      {QString::fromUtf8("Smith, John; Jr."), QDate(1955, 11, 30)},
      {QString::fromUtf8("Line one\nline two"), QDate(1, 1, 1)},
      {QString::fromUtf8("back\\slash and\ttab"), QDate(9999, 12, 31)},
      {QString::fromUtf8("李小龍"), QDate(1940, 11, 27)},
      {QString::fromUtf8("עִבְרִית"), QDate(2000, 2, 29)},
      {QString::fromUtf8("🎂 Party 👩‍👩‍👧"), QDate(1980, 2, 1)},
      {QString::fromUtf8("e\u0301mile"), QDate(1980, 2, 1)},
      {QStringLiteral("\uFEFFAnna"), QDate(1, 1, 1)}, // not fromUtf8, which drops the mark
      {QString::fromUtf8("Zoë Brennan"), QDate(1999, 12, 31)},
  };
}

// How failures print texts, dates and people: as text, not as the bytes of
// the object. (Every test of this executable includes this header.)
inline void PrintTo(const QString &Text, std::ostream *Out) {
  *Out << '"' << Text.toStdString() << '"';
}
inline void PrintTo(const QDate &Date, std::ostream *Out) {
  *Out << (Date.isValid() ? Date.toString(Qt::ISODate).toStdString() : "invalid date");
}
inline void PrintTo(const TPerson &Person, std::ostream *Out) {
  *Out << Person.Name.toStdString() << " " << Person.Born.toString(Qt::ISODate).toStdString();
}
