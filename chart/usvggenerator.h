#pragma once
// The SVG export's drawing surface, the only part of the chart's code that
// links Qt SVG. The tools and the tests link it with cyclara_chart (the
// library cyclara_chart_svg hands it to SetSvgDeviceMaker as it is linked
// in); the program gets it from its output module, which links it, so that
// a start that saves no SVG does not load Qt SVG (docs/startup.md).
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;
class QPaintDevice;

// A QSvgGenerator that writes into Output an SVG drawing of Size pixels, its
// view box 0, 0, Size, at Dpi, titled Title. Never null.
std::unique_ptr<QPaintDevice> NewSvgGenerator(QIODevice &Output, const QSize &Size, int Dpi,
                                              const QString &Title);
