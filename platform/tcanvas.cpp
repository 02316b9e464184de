#include "platform/tcanvas.h"

#include "platform/exception.h"

#include <QFontMetrics>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

QColor ColorToQColor(TColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

TColor QColorToColor(const QColor &c) { return RGBColor(c.red(), c.green(), c.blue()); }

// ---------------------------------------------------------------------------
// TFont

TFont::TFont() : FName(QStringLiteral("MS Sans Serif")), FSize(8) { Rebuild(); }

void TFont::SetName(const QString &n) {
  if (n == FName) return;
  FName = n;
  Rebuild();
}

void TFont::SetSize(int s) {
  if (s == FSize) return;
  FSize = s;
  Rebuild();
}

void TFont::SetStyle(TFontStyles s) {
  if (s == FStyle) return;
  FStyle = s;
  Rebuild();
}

int TFont::PixelHeight() const {
  // A negative size is a pixel height already; points are taken at 96 per inch.
  int px = FSize < 0 ? -FSize : static_cast<int>(std::lround(FSize * 96.0 / 72.0));
  return std::max(px, 1);
}

void TFont::Assign(const TFont &Source) {
  if (this == &Source) return;
  FName = Source.FName;
  FSize = Source.FSize;
  FColor = Source.FColor;
  FStyle = Source.FStyle;
  FCharset = Source.FCharset;
  FQFont = Source.FQFont;
}

void TFont::Rebuild() {
  QFont f(FName);
  f.setPixelSize(PixelHeight());
  f.setBold(FStyle.Contains(TFontStyle::fsBold));
  f.setItalic(FStyle.Contains(TFontStyle::fsItalic));
  f.setUnderline(FStyle.Contains(TFontStyle::fsUnderline));
  f.setStrikeOut(FStyle.Contains(TFontStyle::fsStrikeOut));
  FQFont = f;
}

// ---------------------------------------------------------------------------
// TCanvas

TCanvas::TCanvas(QImage *Image) : FImage(Image) {}

TCanvas::~TCanvas() { Flush(); }

void TCanvas::SetImage(QImage *Image) {
  Flush();
  FImage = Image;
}

QImage *TCanvas::Image() {
  Flush();
  return FImage;
}

void TCanvas::Flush() {
  if (FPainter) {
    FPainter->end();
    FPainter.reset();
  }
}

QPainter *TCanvas::Painter() {
  if (!FImage || FImage->isNull()) return nullptr;
  if (!FPainter) {
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(FImage)) {
      FPainter.reset();
      return nullptr;
    }
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setBackgroundMode(Qt::TransparentMode);
  }
  return FPainter.get();
}

void TCanvas::ApplyPen(QPainter &p, bool rasterOp) {
  if (FPen.Style() == TPenStyle::psClear) {
    p.setPen(Qt::NoPen);
  } else {
    QPen pen(ColorToQColor(FPen.Color()));
    int w = std::max(FPen.Width(), 1);
    if (w == 1) {
      // One-pixel cosmetic pen with flat caps: lines stop short of their end pixel.
      pen.setWidth(0);
      pen.setCapStyle(Qt::FlatCap);
      // The dash lengths of the classic cosmetic pens, in pixels.
      switch (FPen.Style()) {
      case TPenStyle::psDash: pen.setDashPattern({18, 6}); break;
      case TPenStyle::psDot: pen.setDashPattern({3, 3}); break;
      case TPenStyle::psDashDot: pen.setDashPattern({9, 6, 3, 6}); break;
      case TPenStyle::psDashDotDot: pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
      default: break;
      }
    } else {
      // Wide pens are solid with round ends.
      pen.setWidth(w);
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
    }
    p.setPen(pen);
  }
  p.setCompositionMode(rasterOp && FPen.Mode() == TPenMode::pmNotXor
                           ? QPainter::RasterOp_NotSourceXorDestination
                           : QPainter::CompositionMode_SourceOver);
}

static Qt::BrushStyle QtBrushStyle(TBrushStyle s) {
  switch (s) {
  case TBrushStyle::bsSolid: return Qt::SolidPattern;
  case TBrushStyle::bsClear: return Qt::NoBrush;
  case TBrushStyle::bsHorizontal: return Qt::HorPattern;
  case TBrushStyle::bsVertical: return Qt::VerPattern;
  case TBrushStyle::bsFDiagonal: return Qt::FDiagPattern;
  case TBrushStyle::bsBDiagonal: return Qt::BDiagPattern;
  case TBrushStyle::bsCross: return Qt::CrossPattern;
  case TBrushStyle::bsDiagCross: return Qt::DiagCrossPattern;
  }
  return Qt::NoBrush;
}

void TCanvas::ApplyBrush(QPainter &p) {
  // Hatch patterns paint their lines only; the gaps stay as they were.
  p.setBrush(QBrush(ColorToQColor(FBrush.Color()), QtBrushStyle(FBrush.Style())));
}

void TCanvas::DrawSegment(QPainter &p, TPoint a, TPoint b) {
  // A segment of no length paints nothing, like any line's missing end pixel.
  if (a == b) return;
  p.drawLine(QPoint(a.X, a.Y), QPoint(b.X, b.Y));
}

void TCanvas::MoveTo(int32_t X, int32_t Y) { FPenPos = {X, Y}; }

void TCanvas::LineTo(int32_t X, int32_t Y) {
  TPoint to{X, Y};
  if (QPainter *p = Painter()) {
    ApplyPen(*p, true);
    DrawSegment(*p, FPenPos, to);
  }
  FPenPos = to;
}

void TCanvas::Polyline(const TPoint *Points, int Count) {
  if (Count < 2) return;
  QPainter *p = Painter();
  if (!p) return;
  ApplyPen(*p, true);
  QPolygon poly;
  poly.reserve(Count);
  for (int i = 0; i < Count; ++i) {
    // Repeated points would each leave a dot behind; they add nothing to the outline.
    if (i > 0 && Points[i] == Points[i - 1]) continue;
    poly.append(QPoint(Points[i].X, Points[i].Y));
  }
  if (poly.size() < 2) return;
  p->drawPolyline(poly);
}

void TCanvas::Polygon(const TPoint *Points, int Count) {
  if (Count < 2) return;
  QPainter *p = Painter();
  if (!p) return;
  ApplyPen(*p, true);
  ApplyBrush(*p);
  QPolygon poly;
  poly.reserve(Count);
  for (int i = 0; i < Count; ++i) poly.append(QPoint(Points[i].X, Points[i].Y));
  p->drawPolygon(poly, Qt::OddEvenFill);
}

// The box of a figure with exclusive right and bottom edges, normalised.
static bool FigureBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, QRect &r) {
  int64_t l = std::min(X1, X2), t = std::min(Y1, Y2);
  int64_t w = int64_t(std::max(X1, X2)) - l, h = int64_t(std::max(Y1, Y2)) - t;
  if (w < 1 || h < 1 || w > INT32_MAX || h > INT32_MAX) return false;
  // An outline of QRect(x, y, w, h) covers x..x+w, so one less gives the exclusive edge.
  r = QRect(int(l), int(t), int(w - 1), int(h - 1));
  return true;
}

void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  QRect r;
  if (!FigureBox(X1, Y1, X2, Y2, r)) return;
  QPainter *p = Painter();
  if (!p) return;
  ApplyPen(*p, true);
  ApplyBrush(*p);
  p->drawEllipse(r);
}

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  QRect r;
  if (!FigureBox(X1, Y1, X2, Y2, r)) return;
  QPainter *p = Painter();
  if (!p) return;
  ApplyPen(*p, true);
  ApplyBrush(*p);
  p->drawRect(r);
}

void TCanvas::Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                  int32_t X4, int32_t Y4) {
  QRect r;
  if (!FigureBox(X1, Y1, X2, Y2, r)) return;
  QPainter *p = Painter();
  if (!p) return;
  ApplyPen(*p, true);
  const double cx = (double(X1) + X2) / 2, cy = (double(Y1) + Y2) / 2;
  const double a = std::abs(double(X2) - X1) / 2, b = std::abs(double(Y2) - Y1) / 2;
  // Qt measures arc angles on the ellipse as if it were a circle stretched to
  // the box, counter-clockwise with y up; turn each ray into that angle.
  auto angle = [&](int32_t x, int32_t y) {
    double t = std::atan2(-(double(y) - cy) / b, (double(x) - cx) / a);
    return t * 180.0 / std::numbers::pi;
  };
  double start = angle(X3, Y3), end = angle(X4, Y4);
  double span = std::fmod(end - start + 720.0, 360.0);
  if (span <= 0) span = 360.0;
  p->drawArc(r, int(std::lround(start * 16)), int(std::lround(span * 16)));
}

void TCanvas::FillRect(const TRect &R) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  QPainter *p = Painter();
  if (!p) return;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const int64_t w = int64_t(R.Right) - R.Left, h = int64_t(R.Bottom) - R.Top;
  p->fillRect(QRect(R.Left, R.Top, int(std::min<int64_t>(w, INT32_MAX)),
                    int(std::min<int64_t>(h, INT32_MAX))),
              QBrush(ColorToQColor(FBrush.Color()), QtBrushStyle(FBrush.Style())));
}

void TCanvas::TextOut(int32_t X, int32_t Y, const QString &Text) {
  const int32_t w = TextWidth(Text);
  if (QPainter *p = Painter(); p && !Text.isEmpty()) {
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QFont &f = FFont.QtFont();
    p->setFont(f);
    QFontMetrics fm(f, FImage);
    if (FBrush.Style() == TBrushStyle::bsSolid)
      p->fillRect(QRect(X, Y, w, fm.height()), ColorToQColor(FBrush.Color()));
    p->setPen(ColorToQColor(FFont.Color()));
    p->drawText(QPoint(X, Y + fm.ascent()), Text);
  }
  FPenPos = {static_cast<int32_t>(std::min<int64_t>(int64_t(X) + w, INT32_MAX)), Y};
}

int32_t TCanvas::TextWidth(const QString &Text) const {
  return QFontMetrics(FFont.QtFont()).horizontalAdvance(Text);
}

int32_t TCanvas::TextHeight(const QString &) const {
  return QFontMetrics(FFont.QtFont()).height();
}

void TCanvas::CopyRect(const TRect &Dest, TCanvas &Source, const TRect &SrcRect) {
  QImage *src = Source.Image();
  if (!src || src->isNull()) return;
  const int64_t w64 = int64_t(Dest.Right) - Dest.Left, h64 = int64_t(Dest.Bottom) - Dest.Top;
  if (w64 <= 0 || h64 <= 0) return;
  const int w = int(std::min<int64_t>(w64, src->width())), h = int(std::min<int64_t>(h64, src->height()));
  QRect from(SrcRect.Left, SrcRect.Top, w, h);
  QPainter *p = Painter();
  if (!p) return;
  p->setCompositionMode(QPainter::CompositionMode_Source);
  if (src == FImage) {
    // Copying within one image: take the block out first so it cannot overlap itself.
    QImage block = src->copy(from);
    p->drawImage(QPoint(Dest.Left, Dest.Top), block);
  } else {
    p->drawImage(QPoint(Dest.Left, Dest.Top), *src, from);
  }
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Draw(int32_t X, int32_t Y, const QImage &Source) {
  if (Source.isNull()) return;
  QPainter *p = Painter();
  if (!p) return;
  p->setCompositionMode(QPainter::CompositionMode_Source);
  if (&Source == FImage)
    p->drawImage(QPoint(X, Y), Source.copy());
  else
    p->drawImage(QPoint(X, Y), Source);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

TColor TCanvas::Pixel(int32_t X, int32_t Y) {
  QImage *img = Image();
  if (!img || !img->valid(X, Y)) return -1;
  return RgbToColor(img->pixel(X, Y));
}

void TCanvas::SetPixel(int32_t X, int32_t Y, TColor Color) {
  QImage *img = Image();
  if (!img || !img->valid(X, Y)) return;
  img->setPixel(X, Y, ColorToRgb(Color));
}

// ---------------------------------------------------------------------------
// TBitmap

TBitmap::TBitmap() : FCanvas(&FImage) {}

void TBitmap::SetWidth(int32_t W) { Resize(W, Height()); }

void TBitmap::SetHeight(int32_t H) { Resize(Width(), H); }

void TBitmap::SetSize(int32_t W, int32_t H) { Resize(W, H); }

QImage &TBitmap::Image() {
  FCanvas.Flush();
  return FImage;
}

void TBitmap::Resize(int32_t W, int32_t H) {
  W = std::max(W, 0);
  H = std::max(H, 0);
  if (W == FWidth && H == FHeight) return;
  FCanvas.Flush();
  if (W == 0 || H == 0) {
    FImage = QImage();
    FWidth = W;
    FHeight = H;
    return;
  }
  QImage next(W, H, QImage::Format_RGB32);
  if (next.isNull()) {
    throw EOutOfMemory("Out of memory: cannot make a bitmap of " +
                                        std::to_string(W) + " x " + std::to_string(H));
  }
  next.fill(0xFFFFFFFFu);
  if (!FImage.isNull()) {
    QPainter p(&next);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), FImage);
  }
  FImage = std::move(next);
  FWidth = W;
  FHeight = H;
}
