#pragma once
// The raster canvas every chart drawer paints on: a pen, a brush, a font and a
// current pen position over a QImage, with the pixel rules of the classic
// desktop canvas the charts were designed for:
//  - no antialiasing; one-pixel lines;
//  - a line leaves its end pixel unpainted (the pen position moves there);
//  - fills (FillRect, the inside of Rectangle and Ellipse) exclude their right
//    and bottom edges;
//  - setting the brush colour turns a clear brush into a solid one;
//  - text written with a solid brush paints its background in the brush
//    colour, with any other brush it is transparent;
//  - the not-XOR pen mode lets a figure be erased by drawing it again.
// Colours are 0xBBGGRR integers (red in the low byte).
#include "platform/tset.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QStaticText>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// 24-bit colour, 0xBBGGRR: red in the low byte, 0 black, 0xFFFFFF white.
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clGray = 0x808080;

constexpr int ColorRed(TColor c) {
  return c & 0xFF;
}
constexpr int ColorGreen(TColor c) {
  return (c >> 8) & 0xFF;
}
constexpr int ColorBlue(TColor c) {
  return (c >> 16) & 0xFF;
}
constexpr TColor RGBColor(int r, int g, int b) {
  return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// Conversions to and from Qt's colour types; the high byte of a TColor is ignored.
QColor ColorToQColor(TColor c);
TColor QColorToColor(const QColor &c);
// 0xAARRGGBB as QImage stores it, alpha 0xFF.
constexpr QRgb ColorToRgb(TColor c) {
  return 0xFF000000u | (QRgb(ColorRed(c)) << 16) | (QRgb(ColorGreen(c)) << 8) | QRgb(ColorBlue(c));
}
constexpr TColor RgbToColor(QRgb v) {
  return RGBColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint &, const TPoint &) = default;
};

// Left and Top inclusive, Right and Bottom exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRect &, const TRect &) = default;
};

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum class TPenMode { pmCopy, pmNotXor };
// The numbering is the one outputs pass around as an 8-bit value.
enum class TBrushStyle : uint8_t {
  bsSolid = 0,
  bsClear = 1,
  bsHorizontal = 2,
  bsVertical = 3,
  bsFDiagonal = 4,
  bsBDiagonal = 5,
  bsCross = 6,
  bsDiagCross = 7
};
enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

class TPen {
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor c) { FColor = c; }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle s) { FStyle = s; }
  // Width in pixels; values below 1 draw as 1.
  int Width() const { return FWidth; }
  void SetWidth(int w) { FWidth = w; }
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode m) { FMode = m; }

private:
  TColor FColor = clBlack;
  TPenStyle FStyle = TPenStyle::psSolid;
  int FWidth = 1;
  TPenMode FMode = TPenMode::pmCopy;
};

class TBrush {
public:
  TColor Color() const { return FColor; }
  // Setting a colour makes a clear brush solid.
  void SetColor(TColor c) {
    FColor = c;
    if (FStyle == TBrushStyle::bsClear) FStyle = TBrushStyle::bsSolid;
  }
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle s) { FStyle = s; }

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = TBrushStyle::bsSolid;
};

// A font description: face name, size in points (at 96 pixels per inch),
// colour, style set and character set. The character set is carried along but
// does not change how text looks here.
class TFont {
public:
  TFont();
  QString Name() const { return FName; }
  void SetName(const QString &n);
  int Size() const { return FSize; }
  void SetSize(int s);
  // Pixel height of the em box: Size * 96 / 72, rounded.
  int PixelHeight() const;
  TColor Color() const { return FColor; }
  void SetColor(TColor c) { FColor = c; }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles s);
  uint8_t Charset() const { return FCharset; }
  void SetCharset(uint8_t c) { FCharset = c; }
  // Copies every attribute of Source.
  void Assign(const TFont &Source);
  const QFont &QtFont() const { return FQFont; }
  const QFontMetrics &Metrics() const { return FMetrics; }
  friend bool operator==(const TFont &a, const TFont &b) {
    return a.FName == b.FName && a.FSize == b.FSize && a.FColor == b.FColor &&
           a.FStyle == b.FStyle && a.FCharset == b.FCharset;
  }

private:
  void Rebuild();
  QString FName;
  int FSize;
  TColor FColor = clBlack;
  TFontStyles FStyle;
  uint8_t FCharset = 1; // the platform's default character set
  QFont FQFont;
  QFontMetrics FMetrics{FQFont};
};

// Qt's brush for B: hatch patterns paint their lines only, the gaps stay as they were.
QBrush QtBrush(const TBrush &B);
// The dash lengths in pixels (on, off, on, ...) of a one-pixel pen of Style;
// empty for the solid and the clear pen.
QList<qreal> PenDashPattern(TPenStyle Style);

// An elliptic arc as QPainter::drawArc takes it, in 1/16 degree: the arc in
// the box (X1, Y1)-(X2, Y2), counter-clockwise from the ray towards (X3, Y3)
// to the ray towards (X4, Y4); equal rays give the whole ellipse.
struct TArcAngles {
  int Start;
  int Span;
};
TArcAngles ArcAngles(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                     int32_t X4, int32_t Y4);

// Paints on a QImage it does not own (the image must outlive the canvas or be
// detached with SetImage(nullptr)). Painting state is kept open between calls
// for speed; Image() and SetImage() close it, so read or resize the image only
// through them.
class TCanvas {
public:
  explicit TCanvas(QImage *Image = nullptr);
  ~TCanvas();
  TCanvas(const TCanvas &) = delete;
  TCanvas &operator=(const TCanvas &) = delete;

  void SetImage(QImage *Image);
  // The target image with all painting finished; null when there is none.
  QImage *Image();
  // Finishes any painting in progress.
  void Flush();

  TPen &Pen() { return FPen; }
  TBrush &Brush() { return FBrush; }
  TFont &Font() { return FFont; }
  const TPen &Pen() const { return FPen; }
  const TBrush &Brush() const { return FBrush; }
  const TFont &Font() const { return FFont; }

  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint p) { FPenPos = p; }

  void MoveTo(int32_t X, int32_t Y);
  // Line from the pen position to (X, Y); (X, Y) is not painted and becomes the pen position.
  void LineTo(int32_t X, int32_t Y);
  // Segments through the points, each without its end pixel; the pen position is not used.
  void Polyline(const TPoint *Points, int Count);
  // Filled with the brush (even-odd rule) and outlined with the pen.
  void Polygon(const TPoint *Points, int Count);
  // Outline with the pen and inside with the brush, in the box X1..X2-1, Y1..Y2-1.
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // Elliptic arc in the box (X1, Y1)-(X2, Y2), counter-clockwise from the ray
  // towards (X3, Y3) to the ray towards (X4, Y4); equal rays give the whole ellipse.
  void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
           int32_t Y4);
  // Fills R with the brush; Right and Bottom are exclusive, an empty or inverted R fills nothing.
  void FillRect(const TRect &R);

  // Writes Text with its top-left corner at (X, Y); the pen position moves to
  // (X + TextWidth(Text), Y).
  void TextOut(int32_t X, int32_t Y, const QString &Text);
  int32_t TextWidth(const QString &Text) const;
  int32_t TextHeight(const QString &Text) const;

  // Source copy of the block SrcRect of Source onto Dest (same size: the width
  // and height of Dest are used, the block is clipped to both images).
  void CopyRect(const TRect &Dest, TCanvas &Source, const TRect &SrcRect);
  // Source copy of a whole image with its top-left corner at (X, Y).
  void Draw(int32_t X, int32_t Y, const QImage &Source);

  TColor Pixel(int32_t X, int32_t Y);
  void SetPixel(int32_t X, int32_t Y, TColor Color);

private:
  QPainter *Painter();
  void ApplyPen(QPainter &p, bool rasterOp);
  void ApplyBrush(QPainter &p);
  // One pen segment from a to b, b itself not painted.
  void DrawSegment(QPainter &p, TPoint a, TPoint b);
  // The one-pixel pen's segments are rasterised here, straight into the image.
  void PlotLine(QPainter &p, int64_t x0, int64_t y0, int64_t x1, int64_t y1);

  QImage *FImage = nullptr;
  std::unique_ptr<QPainter> FPainter;
  // The image's pixels while painting is open (32-bit formats only), else null.
  uchar *FBits = nullptr;
  qsizetype FStride = 0;
  // Position in the pen's dash pattern; a line continues the pattern of the one before.
  int64_t FDashPhase = 0;
  // A text as measured in one font, and its layout once it has been written.
  struct TFontText {
    int32_t Width = 0;
    std::optional<QStaticText> Layout;
  };
  struct TFontTexts {
    QFont Font;
    QHash<QString, TFontText> Texts;
  };
  // Text in the current font, measured here the first time.
  TFontText &FontText(const QString &Text) const;
  // The texts of the last few fonts, the latest first: charts measure and
  // write the same labels on every paint, in more than one font (the day
  // numbers at two sizes).
  mutable std::vector<TFontTexts> FTextCache;
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TPoint FPenPos;
};

// An off-screen image with its canvas. Resizing keeps the pixels that remain
// inside; new pixels are white.
class TBitmap {
public:
  TBitmap();
  TBitmap(const TBitmap &) = delete;
  TBitmap &operator=(const TBitmap &) = delete;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  void SetWidth(int32_t W);
  void SetHeight(int32_t H);
  void SetSize(int32_t W, int32_t H);
  TCanvas &Canvas() { return FCanvas; }
  // The image with all painting finished.
  QImage &Image();

private:
  void Resize(int32_t W, int32_t H);
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  QImage FImage;
  TCanvas FCanvas;
};
