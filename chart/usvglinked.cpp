// Linked whole into whatever links cyclara_chart (the tools, the tests): the
// SVG export draws on a QSvgGenerator made here, in the same process.
#include "chart/uexport.h"
#include "chart/usvggenerator.h"

namespace {

std::unique_ptr<QPaintDevice> LinkedSvgDevice(QIODevice &Output, const QSize &Size, int Dpi,
                                              const QString &Title, QString &) {
  return NewSvgGenerator(Output, Size, Dpi, Title);
}

[[maybe_unused]] const bool gSvgDeviceMakerSet = (SetSvgDeviceMaker(&LinkedSvgDevice), true);

} // namespace
