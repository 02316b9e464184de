#pragma once
// The list of people on disk: people.json in the user's application data
// folder (on Linux ~/.local/share/Tarnwell/Cyclara/people.json):
//
//   {
//     "version": 1,
//     "people": [
//       {"name": "Anna", "born": "1980-02-01"},
//       ...
//     ]
//   }
//
// UTF-8, the people in list order, written atomically (QSaveFile: the old
// file stays in place until the new one is complete). A file the store cannot
// read completely (not JSON, another version, an entry with an impossible date
// or with fields it does not know, too big, unreadable) is damaged: it is
// never overwritten. The store hands out what it could read, and before the
// next save it moves the damaged file aside to
// people.json.damaged-YYYYMMDD-HHMMSS in the same folder.
#include "people/upeople.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What reading the list gave: the people read, in order, and every reason
// the file was not read completely (empty when it was).
struct TPeopleRead {
  TPeople People;
  QStringList Problems;
};

// The file's bytes for People.
QByteArray EncodePeopleJson(const TPeople &People);
// The people in a file's bytes, and what was wrong with them.
TPeopleRead DecodePeopleJson(const QByteArray &Data);

class TPeopleStore {
public:
  // The store of the file at FilePath.
  explicit TPeopleStore(QString FilePath = DefaultFilePath());

  // QStandardPaths::AppDataLocation followed by "/people.json".
  static QString DefaultFilePath();
  const QString &FilePath() const { return FFilePath; }

  // Reads the file. A missing file is an empty list. Remembers whether the
  // file is damaged.
  TPeopleRead Load();
  // Whether the file the last Load read is damaged and so still waits to be
  // moved aside.
  bool Damaged() const { return FDamaged; }

  // Writes People over the file, first moving a damaged one aside. On
  // failure gives false and the reason in Error; the file on disk is then the
  // one that was there before (or already moved aside).
  bool Save(const TPeople &People, QString &Error);
  // Where the damaged file was moved; empty while it has not been.
  const QString &DamagedCopy() const { return FDamagedCopy; }

private:
  QString FFilePath;
  bool FDamaged = false;
  QString FDamagedCopy;
};
