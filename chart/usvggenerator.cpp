/*
 * Sets up a QSvgGenerator on the caller's device, which must outlive the result because only its
 * pointer is kept.
 */
#include "chart/usvggenerator.h"

#include <QRect>
#include <QSvgGenerator>

std::unique_ptr<QPaintDevice> NewSvgGenerator(QIODevice &Output, const QSize &Size, int Dpi,
                                              const QString &Title) {
  auto svg = std::make_unique<QSvgGenerator>();
  svg->setOutputDevice(&Output);
  svg->setSize(Size);
  // Matching Size makes one drawing unit one pixel.
  svg->setViewBox(QRect(QPoint(0, 0), Size));
  svg->setResolution(Dpi);
  svg->setTitle(Title);
  return svg;
}
