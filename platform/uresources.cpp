/*
 * Lists the resource folder and matches names against that listing, since Qt's resource paths are
 * case-sensitive; a match is read whole into a memory stream.
 */
#include "platform/uresources.h"

#include <QDir>
#include <QFile>

namespace {
const QString Root = QStringLiteral(":/rcdata");
}

std::vector<std::string> RawResourceNames() {
  std::vector<std::string> names;
  for (const QString &n : QDir(Root).entryList(QDir::Files))
    names.push_back(n.toStdString());
  return names;
}

std::unique_ptr<TStream> OpenRawResource(const std::string &Name) {
  const QString wanted = QString::fromStdString(Name);
  for (const QString &n : QDir(Root).entryList(QDir::Files)) {
    if (n.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    QFile f(Root + '/' + n);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray data = f.readAll();
    // The bytes are copied into a vector because data and f are gone once this returns.
    return std::make_unique<TMemoryStream>(
        std::vector<uint8_t>(reinterpret_cast<const uint8_t *>(data.constData()),
                             reinterpret_cast<const uint8_t *>(data.constData()) + data.size()));
  }
  return nullptr;
}
