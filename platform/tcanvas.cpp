#include "platform/tcanvas.h"

#include "platform/exception.h"

#include <QFontMetrics>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

QColor ColorToQColor(TColor c) {
  return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
}

TColor QColorToColor(const QColor &c) {
  return RGBColor(c.red(), c.green(), c.blue());
}

// ---------------------------------------------------------------------------
// TFont

TFont::TFont() : FName(QStringLiteral("MS Sans Serif")), FSize(8) {
  Rebuild();
}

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
  // Every member is copied, the built Qt font and its metrics included.
  *this = Source;
}

void TFont::Rebuild() {
  QFont f(FName);
  f.setPixelSize(PixelHeight());
  f.setBold(FStyle.Contains(TFontStyle::fsBold));
  f.setItalic(FStyle.Contains(TFontStyle::fsItalic));
  f.setUnderline(FStyle.Contains(TFontStyle::fsUnderline));
  f.setStrikeOut(FStyle.Contains(TFontStyle::fsStrikeOut));
  // Text is drawn without smoothing like every other shape, so a picture in
  // black-and-white mode holds only black and white, and pixels are exact.
  f.setStyleStrategy(QFont::NoAntialias);
  FQFont = f;
  FMetrics = QFontMetrics(FQFont);
}

// ---------------------------------------------------------------------------
// TCanvas

TCanvas::TCanvas(QImage *Image) : FImage(Image) {}

TCanvas::~TCanvas() {
  Flush();
}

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
  FBits = nullptr;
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
    // The painter has made the image's buffer its own; it stays put until Flush.
    const QImage::Format f = FImage->format();
    if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
        f == QImage::Format_ARGB32_Premultiplied) {
      FBits = FImage->bits();
      FStride = FImage->bytesPerLine();
    }
  }
  return FPainter.get();
}

namespace {

// Dash patterns of the one-pixel pen (on, off, on, off, ...), in pixels.
struct TDash {
  int count;
  int len[6];
  int period;
};
const TDash *DashOf(TPenStyle s) {
  static const TDash dash{2, {18, 6}, 24}, dot{2, {3, 3}, 6}, dashDot{4, {9, 6, 3, 6}, 24},
      dashDotDot{6, {9, 3, 3, 3, 3, 3}, 24};
  switch (s) {
  case TPenStyle::psDash:
    return &dash;
  case TPenStyle::psDot:
    return &dot;
  case TPenStyle::psDashDot:
    return &dashDot;
  case TPenStyle::psDashDotDot:
    return &dashDotDot;
  default:
    return nullptr;
  }
}
} // namespace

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
      // The figures Qt outlines get the same dashes as the lines stepped here.
      if (DashOf(FPen.Style())) pen.setDashPattern(PenDashPattern(FPen.Style()));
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
  case TBrushStyle::bsSolid:
    return Qt::SolidPattern;
  case TBrushStyle::bsClear:
    return Qt::NoBrush;
  case TBrushStyle::bsHorizontal:
    return Qt::HorPattern;
  case TBrushStyle::bsVertical:
    return Qt::VerPattern;
  case TBrushStyle::bsFDiagonal:
    return Qt::FDiagPattern;
  case TBrushStyle::bsBDiagonal:
    return Qt::BDiagPattern;
  case TBrushStyle::bsCross:
    return Qt::CrossPattern;
  case TBrushStyle::bsDiagCross:
    return Qt::DiagCrossPattern;
  }
  return Qt::NoBrush;
}

QList<qreal> PenDashPattern(TPenStyle Style) {
  const TDash *d = DashOf(Style);
  return d ? QList<qreal>(d->len, d->len + d->count) : QList<qreal>();
}

QBrush QtBrush(const TBrush &b) {
  return QBrush(ColorToQColor(b.Color()), QtBrushStyle(b.Style()));
}

void TCanvas::ApplyBrush(QPainter &p) {
  p.setBrush(QtBrush(FBrush));
}

void TCanvas::DrawSegment(QPainter &p, TPoint a, TPoint b) {
  // A segment of no length paints nothing, like any line's missing end pixel.
  if (a == b || FPen.Style() == TPenStyle::psClear) return;
  if (FPen.Width() > 1) {
    ApplyPen(p, true);
    p.drawLine(QPoint(a.X, a.Y), QPoint(b.X, b.Y));
    return;
  }
  PlotLine(p, a.X, a.Y, b.X, b.Y);
}

namespace {

// A pixel the pen paints over Screen: the ink itself, or in not-XOR mode
// NOT (screen XOR ink), which drawing a second time undoes.
inline QRgb PenPixel(QRgb Screen, QRgb Ink, bool NotXor) {
  return NotXor ? (0xFF000000u | (~(Screen ^ Ink) & 0x00FFFFFFu)) : Ink;
}

bool DashOn(const TDash &d, int64_t phase) {
  int pos = static_cast<int>(phase % d.period);
  for (int k = 0; k < d.count; ++k) {
    if (pos < d.len[k]) return (k % 2) == 0;
    pos -= d.len[k];
  }
  return false;
}

// Cuts a segment with ends beyond +-Far down to the box +-Far in doubles, so
// the exact integer stepping below cannot overflow. Only lines thousands of
// times longer than any image are affected, and only by rounding.
constexpr int64_t Far = int64_t(1) << 24;
bool PreClip(int64_t &x0, int64_t &y0, int64_t &x1, int64_t &y1) {
  double t0 = 0, t1 = 1;
  const double dx = double(x1 - x0), dy = double(y1 - y0);
  auto edge = [&](double p, double q) { // p * t <= q
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    return t0 <= t1;
  };
  const double F = double(Far);
  if (!edge(-dx, double(x0) + F) || !edge(dx, F - double(x0)) || !edge(-dy, double(y0) + F) ||
      !edge(dy, F - double(y0)))
    return false;
  const double ax = double(x0), ay = double(y0);
  if (t1 < 1) {
    x1 = std::llround(ax + t1 * dx);
    y1 = std::llround(ay + t1 * dy);
  }
  if (t0 > 0) {
    x0 = std::llround(ax + t0 * dx);
    y0 = std::llround(ay + t0 * dy);
  }
  return true;
}

// The one rule every one-pixel line of the canvas follows, for the lines it
// paints and for the outlines of the polygons it fills. A line from (x0, y0)
// to (x1, y1) has n = max(|dx|, |dy|) pixels, all but its end: pixel i
// (0 <= i < n) lies i steps along the major axis (the longer one) and
// floor((2 i m + n) / 2n) steps along the minor one, m being the minor
// length. That is the row (or column) nearest to the ideal line, halves going
// away from the start. The walk carries the quotient and its remainder from
// pixel to pixel, so it needs one division per line, not one per pixel.
class TLineStepper {
public:
  TLineStepper(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const int64_t dx = x1 - x0, dy = y1 - y0;
    FXMajor = std::abs(dx) >= std::abs(dy);
    FN = FXMajor ? std::abs(dx) : std::abs(dy);
    FM = FXMajor ? std::abs(dy) : std::abs(dx);
    FMajorStep = (FXMajor ? dx : dy) < 0 ? -1 : 1;
    FMinorStep = (FXMajor ? dy : dx) < 0 ? -1 : 1;
    FMajor0 = FXMajor ? x0 : y0;
    FMinor0 = FXMajor ? y0 : x0;
  }

  // The number of pixels the line paints.
  int64_t Count() const { return FN; }
  // A line along one row or one column.
  bool Straight() const { return FM == 0; }
  // Whether the line runs along rows (x is its major axis).
  bool XMajor() const { return FXMajor; }

  // Calls Pixel(I, X, Y) for every pixel of the line, in order.
  template <typename F> void ForEach(F Pixel) const { Walk(0, FN, INT64_MIN, INT64_MAX, Pixel); }
  // Calls Pixel(I, X, Y) for the pixels that lie on a Width x Height image, in order.
  template <typename F> void ForEachOn(int64_t Width, int64_t Height, F Pixel) const {
    int64_t lo, hi;
    OnImage(Width, Height, lo, hi);
    Walk(lo, hi, 0, FXMajor ? Height : Width, Pixel);
  }
  // A straight line's pixels on the image as one run: its row (or column)
  // and the first and last of its columns (or rows) there, First <= Last.
  // False when no pixel of it is on the image.
  bool Run(int64_t Width, int64_t Height, int64_t &Minor, int64_t &First, int64_t &Last) const {
    int64_t lo, hi;
    OnImage(Width, Height, lo, hi);
    if (lo >= hi || FMinor0 < 0 || FMinor0 >= (FXMajor ? Height : Width)) return false;
    const int64_t a = FMajor0 + FMajorStep * lo, b = FMajor0 + FMajorStep * (hi - 1);
    Minor = FMinor0;
    First = std::min(a, b);
    Last = std::max(a, b);
    return true;
  }

private:
  // The steps lo <= i < hi whose major coordinate lies on the image.
  void OnImage(int64_t Width, int64_t Height, int64_t &Lo, int64_t &Hi) const {
    const int64_t size = FXMajor ? Width : Height;
    if (FMajorStep > 0) {
      Lo = std::max<int64_t>(0, -FMajor0);
      Hi = std::min<int64_t>(FN, size - FMajor0);
    } else {
      Lo = std::max<int64_t>(0, FMajor0 - (size - 1));
      Hi = std::min<int64_t>(FN, FMajor0 + 1);
    }
  }
  template <typename F>
  void Walk(int64_t Lo, int64_t Hi, int64_t MinorLo, int64_t MinorHi, F &Pixel) const {
    if (FXMajor)
      Steps<true>(Lo, Hi, MinorLo, MinorHi, Pixel);
    else
      Steps<false>(Lo, Hi, MinorLo, MinorHi, Pixel);
  }
  // Pixels Lo..Hi-1 whose minor coordinate lies in MinorLo..MinorHi-1.
  template <bool AlongX, typename F>
  void Steps(int64_t Lo, int64_t Hi, int64_t MinorLo, int64_t MinorHi, F &Pixel) const {
    if (Lo >= Hi) return; // also a line of no length, whose n is 0
    const int64_t m2 = 2 * FM, den = 2 * FN;
    const int64_t major0 = FMajor0, minor0 = FMinor0, sMajor = FMajorStep, sMinor = FMinorStep;
    const int64_t num = Lo * m2 + FN;
    int64_t q = num / den, r = num % den;
    for (int64_t i = Lo; i < Hi; ++i) {
      const int64_t minor = minor0 + sMinor * q;
      if (minor >= MinorLo && minor < MinorHi) {
        const int64_t major = major0 + sMajor * i;
        if constexpr (AlongX)
          Pixel(i, major, minor);
        else
          Pixel(i, minor, major);
      }
      r += m2;
      if (r >= den) {
        r -= den;
        ++q;
      }
    }
  }

  bool FXMajor;
  int64_t FN, FM;
  int64_t FMajorStep, FMinorStep;
  int64_t FMajor0, FMinor0;
};

} // namespace

void TCanvas::PlotLine(QPainter &p, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const int64_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  const int64_t phase = FDashPhase;
  FDashPhase += steps;
  if (std::max({std::abs(x0), std::abs(y0), std::abs(x1), std::abs(y1)}) > Far &&
      !PreClip(x0, y0, x1, y1))
    return;
  const TLineStepper line(x0, y0, x1, y1);
  const int64_t w = FImage->width(), h = FImage->height();
  const TDash *dash = DashOf(FPen.Style());
  const bool notXor = FPen.Mode() == TPenMode::pmNotXor;
  const QRgb ink = ColorToRgb(FPen.Color());
  auto row = [this](int64_t y) { return reinterpret_cast<QRgb *>(FBits + y * FStride); };
  if (FBits && !dash && !notXor) {
    // The common case, a solid line in copy mode, without per-pixel choices.
    if (line.Straight()) {
      int64_t fixed, first, last;
      if (!line.Run(w, h, fixed, first, last)) return;
      if (line.XMajor()) {
        std::fill(row(fixed) + first, row(fixed) + last + 1, ink);
      } else {
        uchar *px = FBits + first * FStride + fixed * qsizetype(sizeof(QRgb));
        for (int64_t y = first; y <= last; ++y, px += FStride)
          *reinterpret_cast<QRgb *>(px) = ink;
      }
      return;
    }
    line.ForEachOn(w, h, [&](int64_t, int64_t x, int64_t y) { row(y)[x] = ink; });
    return;
  }
  std::vector<QPoint> fallback;
  line.ForEachOn(w, h, [&](int64_t i, int64_t x, int64_t y) {
    if (dash && !DashOn(*dash, phase + i)) return;
    if (FBits) {
      QRgb *px = row(y) + x;
      *px = PenPixel(*px, ink, notXor);
    } else {
      fallback.emplace_back(int(x), int(y));
    }
  });
  if (!fallback.empty()) {
    ApplyPen(p, true);
    QPen pen = p.pen();
    pen.setStyle(Qt::SolidLine);
    p.setPen(pen);
    p.drawPoints(fallback.data(), int(fallback.size()));
  }
}

void TCanvas::MoveTo(int32_t X, int32_t Y) {
  FPenPos = {X, Y};
  FDashPhase = 0;
}

void TCanvas::LineTo(int32_t X, int32_t Y) {
  TPoint to{X, Y};
  if (QPainter *p = Painter()) DrawSegment(*p, FPenPos, to);
  FPenPos = to;
}

void TCanvas::Polyline(const TPoint *Points, int Count) {
  if (Count < 2) return;
  QPainter *p = Painter();
  if (!p) return;
  FDashPhase = 0;
  for (int i = 1; i < Count; ++i)
    DrawSegment(*p, Points[i - 1], Points[i]);
}

namespace {

bool IsConvex(const TPoint *P, int Count) {
  int sign = 0;
  for (int i = 0; i < Count; ++i) {
    const TPoint &a = P[i], &b = P[(i + 1) % Count], &c = P[(i + 2) % Count];
    const int64_t cross =
        (int64_t(b.X) - a.X) * (int64_t(c.Y) - b.Y) - (int64_t(b.Y) - a.Y) * (int64_t(c.X) - b.X);
    if (cross == 0) continue;
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

} // namespace

void TCanvas::Polygon(const TPoint *Points, int Count) {
  if (Count < 2) return;
  QPainter *p = Painter();
  if (!p) return;
  if (FBrush.Style() != TBrushStyle::bsClear) {
    int32_t minX = Points[0].X, maxX = minX, minY = Points[0].Y, maxY = minY;
    for (int i = 1; i < Count; ++i) {
      minX = std::min(minX, Points[i].X), maxX = std::max(maxX, Points[i].X);
      minY = std::min(minY, Points[i].Y), maxY = std::max(maxY, Points[i].Y);
    }
    const QBrush brush = QtBrush(FBrush);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    constexpr int64_t kSmall = 4096;
    if (int64_t(maxX) - minX <= kSmall && int64_t(maxY) - minY <= kSmall &&
        IsConvex(Points, Count)) {
      // A convex figure (every marker) is filled row by row between its own
      // outline pixels, so the fill neither leaks past the outline nor leaves
      // a gap inside it.
      const size_t rows = size_t(maxY - minY) + 1;
      std::vector<int32_t> lo(rows, INT32_MAX), hi(rows, INT32_MIN);
      for (int i = 0; i < Count; ++i) {
        const TPoint &a = Points[i], &b = Points[(i + 1) % Count];
        if (a == b) {
          const size_t row = size_t(a.Y - minY);
          lo[row] = std::min(lo[row], a.X), hi[row] = std::max(hi[row], a.X);
          continue;
        }
        TLineStepper(a.X, a.Y, b.X, b.Y).ForEach([&](int64_t, int64_t x, int64_t y) {
          const size_t row = size_t(y - minY);
          lo[row] = std::min(lo[row], int32_t(x)), hi[row] = std::max(hi[row], int32_t(x));
        });
      }
      const bool outlined = FPen.Style() != TPenStyle::psClear;
      const bool solid = FBits && FBrush.Style() == TBrushStyle::bsSolid;
      const QRgb fill = ColorToRgb(FBrush.Color());
      const int64_t top = std::max<int64_t>(minY, 0);
      const int64_t bottom = std::min<int64_t>(maxY, FImage->height() - 1);
      for (int64_t y = top; y <= bottom; ++y) {
        const size_t row = size_t(y - minY);
        if (lo[row] > hi[row]) continue;
        int64_t l = int64_t(lo[row]) + (outlined ? 1 : 0);
        int64_t r = int64_t(hi[row]) - (outlined ? 1 : 0);
        l = std::max<int64_t>(l, 0);
        r = std::min<int64_t>(r, FImage->width() - 1);
        if (l > r) continue;
        if (solid) {
          QRgb *line = reinterpret_cast<QRgb *>(FBits + y * FStride);
          std::fill(line + l, line + r + 1, fill);
        } else {
          p->fillRect(QRect(int(l), int(y), int(r - l + 1), 1), brush);
        }
      }
    } else {
      QPolygon poly;
      poly.reserve(Count);
      for (int i = 0; i < Count; ++i)
        poly.append(QPoint(Points[i].X, Points[i].Y));
      p->setPen(Qt::NoPen);
      p->setBrush(brush);
      p->drawPolygon(poly, Qt::OddEvenFill);
    }
  }
  // The outline is closed: the last point is joined back to the first.
  FDashPhase = 0;
  for (int i = 1; i <= Count; ++i)
    DrawSegment(*p, Points[i - 1], Points[i % Count]);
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

namespace {

// The pixels of a one-pixel ellipse outline in a box of w x h pixels, as the
// painter draws it, rendered once per box size: markers draw the same small
// circles hundreds of times per paint.
const std::vector<QPoint> &EllipseOutline(int w, int h) {
  static QHash<quint64, std::vector<QPoint>> cache;
  const quint64 key = (quint64(uint32_t(w)) << 32) | uint32_t(h);
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  QImage mask(w, h, QImage::Format_RGB32);
  mask.fill(0xFFFFFFFFu);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black);
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(0, 0, w - 1, h - 1));
  }
  std::vector<QPoint> pts;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mask.pixel(x, y) != 0xFFFFFFFFu) pts.emplace_back(x, y);
  if (cache.size() > 256) cache.clear();
  return *cache.insert(key, std::move(pts));
}

} // namespace

void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  QRect r;
  if (!FigureBox(X1, Y1, X2, Y2, r)) return;
  QPainter *p = Painter();
  if (!p) return;
  const int w = r.width() + 1, h = r.height() + 1;
  if (FBits && FBrush.Style() == TBrushStyle::bsClear && FPen.Width() <= 1 &&
      FPen.Style() == TPenStyle::psSolid && w <= 256 && h <= 256) {
    const QRgb ink = ColorToRgb(FPen.Color());
    const bool notXor = FPen.Mode() == TPenMode::pmNotXor;
    const int64_t iw = FImage->width(), ih = FImage->height();
    for (const QPoint &o : EllipseOutline(w, h)) {
      const int64_t x = int64_t(r.left()) + o.x(), y = int64_t(r.top()) + o.y();
      if (x < 0 || y < 0 || x >= iw || y >= ih) continue;
      QRgb *px = reinterpret_cast<QRgb *>(FBits + y * FStride) + x;
      *px = PenPixel(*px, ink, notXor);
    }
    return;
  }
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
  const TArcAngles angles = ArcAngles(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  p->drawArc(r, angles.Start, angles.Span);
}

TArcAngles ArcAngles(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                     int32_t X4, int32_t Y4) {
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
  return {int(std::lround(start * 16)), int(std::lround(span * 16))};
}

void TCanvas::FillRect(const TRect &R) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  QPainter *p = Painter();
  if (!p) return;
  // Cut to the image first, so that no extent has to fit in a QRect.
  const int64_t l = std::max<int64_t>(R.Left, 0), t = std::max<int64_t>(R.Top, 0);
  const int64_t r = std::min<int64_t>(R.Right, FImage->width());
  const int64_t b = std::min<int64_t>(R.Bottom, FImage->height());
  if (r <= l || b <= t) return;
  // Small solid fills (markers) skip the painter's setup; large ones use its fast fill.
  if (FBits && FBrush.Style() == TBrushStyle::bsSolid && (r - l) * (b - t) <= 4096) {
    const QRgb fill = ColorToRgb(FBrush.Color());
    for (int64_t y = t; y < b; ++y) {
      QRgb *line = reinterpret_cast<QRgb *>(FBits + y * FStride);
      std::fill(line + l, line + r, fill);
    }
    return;
  }
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->fillRect(QRect(int(l), int(t), int(r - l), int(b - t)), QtBrush(FBrush));
}

void TCanvas::TextOut(int32_t X, int32_t Y, const QString &Text) {
  TFontText &text = FontText(Text);
  const int32_t w = text.Width;
  if (QPainter *p = Painter(); p && !Text.isEmpty()) {
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QFont &f = FFont.QtFont();
    const QFontMetrics &fm = FFont.Metrics();
    // The text cell is TextWidth x TextHeight; a solid brush paints all of it.
    if (FBrush.Style() == TBrushStyle::bsSolid)
      p->fillRect(QRect(X, Y, w, fm.height()), ColorToQColor(FBrush.Color()));
    p->setFont(f);
    p->setPen(ColorToQColor(FFont.Color()));
    if (!text.Layout) {
      QStaticText st(Text);
      st.setTextFormat(Qt::PlainText);
      st.prepare(QTransform(), f);
      text.Layout = std::move(st);
    }
    p->drawStaticText(QPoint(X, Y), *text.Layout);
  }
  FPenPos = {static_cast<int32_t>(std::min<int64_t>(int64_t(X) + w, INT32_MAX)), Y};
}

TCanvas::TFontText &TCanvas::FontText(const QString &Text) const {
  constexpr size_t FontsKept = 4;
  constexpr qsizetype TextsKept = 1024;
  const QFont &f = FFont.QtFont();
  auto font = std::find_if(FTextCache.begin(), FTextCache.end(),
                           [&f](const TFontTexts &t) { return t.Font == f; });
  if (font == FTextCache.end()) {
    if (FTextCache.size() >= FontsKept) FTextCache.pop_back();
    FTextCache.insert(FTextCache.begin(), TFontTexts{f, {}});
  } else if (font != FTextCache.begin()) {
    std::rotate(FTextCache.begin(), font, font + 1);
  }
  QHash<QString, TFontText> &texts = FTextCache.front().Texts;
  auto it = texts.find(Text);
  if (it == texts.end()) {
    if (texts.size() >= TextsKept) texts.clear();
    it = texts.insert(Text, TFontText{FFont.Metrics().horizontalAdvance(Text), std::nullopt});
  }
  return *it;
}

int32_t TCanvas::TextWidth(const QString &Text) const {
  return FontText(Text).Width;
}

int32_t TCanvas::TextHeight(const QString &) const {
  return FFont.Metrics().height();
}

void TCanvas::CopyRect(const TRect &Dest, TCanvas &Source, const TRect &SrcRect) {
  QImage *src = Source.Image();
  if (!src || src->isNull()) return;
  const int64_t w64 = int64_t(Dest.Right) - Dest.Left, h64 = int64_t(Dest.Bottom) - Dest.Top;
  if (w64 <= 0 || h64 <= 0) return;
  const int w = int(std::min<int64_t>(w64, src->width())),
            h = int(std::min<int64_t>(h64, src->height()));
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

void TBitmap::SetWidth(int32_t W) {
  Resize(W, Height());
}

void TBitmap::SetHeight(int32_t H) {
  Resize(Width(), H);
}

void TBitmap::SetSize(int32_t W, int32_t H) {
  Resize(W, H);
}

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
    throw EOutOfMemory("Out of memory: cannot make a bitmap of " + std::to_string(W) + " x " +
                       std::to_string(H));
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
