#include "desktop/uappicon.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <cmath>

QIcon ApplicationIcon() {
  QIcon icon;
  const QDir pictures(QStringLiteral(":/icons/cyclara"));
  // Each picture is square, its side read from its size: 32-bit premultiplied
  // ARGB words, stored uncompressed, so the pixmap is the picture where it
  // lies in the program, with no copy.
  for (const QString &name : pictures.entryList(QDir::Files)) {
    const QResource pixels(pictures.filePath(name));
    const auto side = static_cast<int>(std::lround(std::sqrt(double(pixels.size()) / 4)));
    if (pixels.compressionAlgorithm() != QResource::NoCompression || side <= 0 ||
        qint64(side) * side * 4 != pixels.size())
      continue;
    icon.addPixmap(QPixmap::fromImage(
        QImage(pixels.data(), side, side, side * 4, QImage::Format_ARGB32_Premultiplied)));
  }
  return icon;
}
