#include "chart/uoutput_painter.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <array>

namespace {

// The centre of a pixel: lines and outlines run through it.
QPointF Centre(TPoint P) {
  return {P.X + 0.5, P.Y + 0.5};
}

// The box of an ellipse or arc between the centres of its edge pixels, the
// edges X1..X2-1 and Y1..Y2-1 as the canvas draws them; false for an empty box.
bool OutlineBox(const TRect &R, QRectF &Box) {
  const double l = std::min(R.Left, R.Right), t = std::min(R.Top, R.Bottom);
  const double w = std::max(R.Left, R.Right) - l, h = std::max(R.Top, R.Bottom) - t;
  if (w < 1 || h < 1) return false;
  Box = QRectF(l + 0.5, t + 0.5, w - 1, h - 1);
  return true;
}

} // namespace

TPainterOutput::TPainterOutput(QPainter *Painter, int32_t Width, int32_t Height)
    : TCanvasOutput(nullptr, Width, Height), FPainter(Painter) {
  FCanvas = &FState;
}

TPainterOutput::~TPainterOutput() = default;

QPen TPainterOutput::LinePen() const {
  const TPen &p = FState.Pen();
  if (p.Style() == TPenStyle::psClear) return QPen(Qt::NoPen);
  QPen pen(ColorToQColor(p.Color()), std::max(p.Width(), 1));
  pen.setCosmetic(false); // scales with the painter, e.g. to the printer's resolution
  pen.setJoinStyle(Qt::RoundJoin);
  const QList<qreal> dashes = p.Width() <= 1 ? PenDashPattern(p.Style()) : QList<qreal>();
  if (dashes.isEmpty()) {
    pen.setCapStyle(Qt::RoundCap);
  } else {
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern(dashes);
  }
  return pen;
}

void TPainterOutput::Fill(const TRect &R) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  FPainter->fillRect(QRectF(R.Left, R.Top, double(R.Right) - R.Left, double(R.Bottom) - R.Top),
                     QtBrush(FState.Brush()));
}

void TPainterOutput::LineTo(int32_t X, int32_t Y) {
  const TPoint from = FState.PenPos(), to = At(X, Y);
  // A line of no length paints nothing, as on the canvas.
  if (!(from == to)) {
    FPainter->setPen(LinePen());
    FPainter->drawLine(Centre(from), Centre(to));
  }
  FState.SetPenPos(to);
}

void TPainterOutput::Clear() {
  TCanvasOutput::Clear(); // the brush becomes solid in its own colour
  Fill(FOrigin);
}

void TPainterOutput::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  TCanvasOutput::Ellipse(X1, Y1, X2, Y2); // pen colour from the record, brush clear
  QRectF box;
  if (!OutlineBox(AtRect({X1, Y1, X2, Y2}), box)) return;
  FPainter->setPen(LinePen());
  FPainter->setBrush(Qt::NoBrush);
  FPainter->drawEllipse(box);
}

void TPainterOutput::Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                         int32_t X4, int32_t Y4) {
  TCanvasOutput::Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4); // pen colour from the record
  const TRect r = AtRect({X1, Y1, X2, Y2});
  QRectF box;
  if (!OutlineBox(r, box)) return;
  const TPoint from = At(X3, Y3), to = At(X4, Y4);
  const TArcAngles a = ArcAngles(r.Left, r.Top, r.Right, r.Bottom, from.X, from.Y, to.X, to.Y);
  FPainter->setPen(LinePen());
  FPainter->drawArc(box, a.Start, a.Span);
}

void TPainterOutput::Triangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3,
                              int32_t Y3) {
  const auto corners = ClosedTriangle(X1, Y1, X2, Y2, X3, Y3);
  std::array<QPointF, 4> pts;
  std::transform(corners.begin(), corners.end(), pts.begin(), Centre);
  FPainter->setPen(LinePen());
  FPainter->drawPolyline(pts.data(), int(pts.size()));
}

void TPainterOutput::FilledTriangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3,
                                    int32_t Y3) {
  const auto corners = ClosedTriangle(X1, Y1, X2, Y2, X3, Y3);
  std::array<QPointF, 3> pts;
  std::transform(corners.begin(), corners.begin() + 3, pts.begin(), Centre);
  // Filled with the brush as it stands (a clear brush leaves an outline) and
  // outlined with the pen.
  FPainter->setPen(LinePen());
  FPainter->setBrush(QtBrush(FState.Brush()));
  FPainter->drawPolygon(pts.data(), int(pts.size()), Qt::OddEvenFill);
}

void TPainterOutput::TextOut(int32_t X, int32_t Y, const QString &Text) {
  const TPoint p = At(X, Y);
  if (!Text.isEmpty()) {
    const TFont &font = FState.Font();
    // The text cell is TextWidth x TextHeight; a solid brush paints all of it.
    if (FState.Brush().Style() == TBrushStyle::bsSolid)
      FPainter->fillRect(QRectF(p.X, p.Y, TextWidth(Text), TextHeight(Text)),
                         ColorToQColor(FState.Brush().Color()));
    FPainter->setFont(font.QtFont());
    FPainter->setPen(ColorToQColor(font.Color()));
    FPainter->drawText(QPointF(p.X, p.Y + font.Metrics().ascent()), Text);
  }
  TCanvasOutput::TextOut(X, Y, Text); // the pen position moves to the end of the text
}

void TPainterOutput::FillRect(const TRect &R, TColor Color) {
  TCanvasOutput::FillRect(R, Color); // the brush becomes solid in Color
  Fill(AtRect(R));
}
