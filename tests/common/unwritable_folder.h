#pragma once
// A folder that cannot be written, for tests of failed saves: a read-only
// folder inside Parent, or, when the tests run as root (who may write there
// anyway), sysfs, which refuses new files to root too. The read-only folder
// gets its permissions back when the object goes.
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

class TUnwritableFolder {
public:
  explicit TUnwritableFolder(const QString &Parent) : FOwn(QDir(Parent).filePath("locked")) {
    QDir().mkpath(FOwn);
    QFile::setPermissions(FOwn, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  ~TUnwritableFolder() {
    QFile::setPermissions(FOwn,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  TUnwritableFolder(const TUnwritableFolder &) = delete;
  TUnwritableFolder &operator=(const TUnwritableFolder &) = delete;

  // The folder to write into.
  QString Path() const { return geteuid() == 0 ? QStringLiteral("/sys") : FOwn; }
  // Whether the read-only folder is still empty, hidden files included (a
  // temporary file left behind would be one).
  bool OwnFolderEmpty() const {
    return QDir(FOwn).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
  }

private:
  QString FOwn;
};
