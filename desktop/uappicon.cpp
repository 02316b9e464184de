#include "desktop/uappicon.h"

#include <QDir>

QIcon ApplicationIcon() {
  QIcon icon;
  const QDir pictures(QStringLiteral(":/icons/cyclara"));
  // Each picture's size is read from the file itself.
  for (const QString &name : pictures.entryList(QDir::Files))
    icon.addFile(pictures.filePath(name));
  return icon;
}
