#include "app/uutil.h"

#include "platform/utempfolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

QString TUtils::FolderOf(const QString &Path) {
  const QChar sep = QDir::separator();
  for (qsizetype i = Path.size() - 3; i >= 0; --i)
    if (Path[i] == sep) return Path.left(i + 1);
  return QString();
}

QString TUtils::DocumentTarget(const QString &Target, bool InProgramFolder) {
  QString buffer;
  if (InProgramFolder)
    buffer += FolderOf(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
  buffer += Target;
  return buffer;
}

void TUtils::OpenDocument(const QString &Target, bool InProgramFolder) {
  const QString buffer = DocumentTarget(Target, InProgramFolder);
  if (buffer.isEmpty()) return;
  // An address with a scheme of two or more letters (http:, mailto:, ...)
  // goes to the desktop as it is; a single letter before ':' is a drive.
  const QUrl url(buffer, QUrl::StrictMode);
  if (url.isValid() && url.scheme().size() > 1) {
    QDesktopServices::openUrl(url);
    return;
  }
  const QFileInfo file(QDir::fromNativeSeparators(buffer));
  if (file.isFile() && file.isExecutable()) {
    // The shell's "open" runs a program or script; start it in the current
    // folder, as a relative name was resolved against it.
    QProcess::startDetached(file.absoluteFilePath(), {}, QDir::currentPath());
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

QString TUtils::TempFolder() {
  QString folder = QDir::toNativeSeparators(TempFolderPath());
  if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
  return folder;
}
