#include "platform/utempfolder.h"

#include <QDir>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <QFile>
#include <unistd.h>
#endif

namespace {

// Folder with its links resolved, as Qt gives its temporary folder, when it
// is an absolute path of a folder, other than a root, in which this user may
// create entries; "" otherwise.
QString Usable(const QString &Folder) {
  if (Folder.isEmpty() || !QDir::isAbsolutePath(Folder)) return QString();
  const QFileInfo Info(Folder);
  const QString Canonical = Info.canonicalFilePath();
  if (Canonical.isEmpty() || !Info.isDir() || QFileInfo(Canonical).isRoot()) return QString();
#ifdef Q_OS_WIN
  if (!Info.isWritable()) return QString();
#else
  // Writable and searchable: a read-only mount refuses here too.
  if (::access(QFile::encodeName(Canonical).constData(), W_OK | X_OK) != 0) return QString();
#endif
  return Canonical;
}

// The folder asked for: TMPDIR on Unix, the system's answer on Windows.
QString RequestedFolder() {
#ifdef Q_OS_WIN
  return QDir::tempPath();
#else
  return QFile::decodeName(qgetenv("TMPDIR"));
#endif
}

// The system's own temporary folder.
QString SystemFolder() {
#ifdef Q_OS_WIN
  const QString Windows = qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows"));
  return QDir::cleanPath(QDir::fromNativeSeparators(Windows) + QStringLiteral("/Temp"));
#else
  return QStringLiteral("/tmp");
#endif
}

} // namespace

QString TempFolderPath() {
  const QString Requested = Usable(RequestedFolder());
  if (!Requested.isEmpty()) return Requested;
  // The system's folder, even when it is unusable too: what is made there
  // then fails and says so.
  const QString System = Usable(SystemFolder());
  return System.isEmpty() ? SystemFolder() : System;
}

void SettleTempFolder() {
#ifndef Q_OS_WIN
  if (qEnvironmentVariableIsSet("TMPDIR") && Usable(RequestedFolder()).isEmpty())
    qputenv("TMPDIR", QFile::encodeName(TempFolderPath()));
#endif
}
