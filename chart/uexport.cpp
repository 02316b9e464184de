#include "chart/uexport.h"

#include "chart/uoutput_canvas.h"
#include "chart/uoutput_painter.h"
#include "platform/tstream.h"
#include "platform/ushell.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPdfWriter>

#include <array>

namespace {

// The title an SVG or PDF file of the chart carries: "Cyclara chart".
QString ChartTitle() {
  return QString::fromLatin1(ApplicationTitle) + QStringLiteral(" chart");
}

struct TFormatInfo {
  TChartFormat Format;
  const char *Name;   // as the menu names it, and Qt's image format
  const char *Suffix; // the extension the file gets
  const char *Filter; // the save dialog's name filter
};

constexpr std::array<TFormatInfo, 5> Formats = {{
    {TChartFormat::Png, "PNG", "png", "PNG image (*.png)"},
    {TChartFormat::Bmp, "BMP", "bmp", "BMP image (*.bmp)"},
    {TChartFormat::Jpg, "JPG", "jpg", "JPG image (*.jpg *.jpeg)"},
    {TChartFormat::Svg, "SVG", "svg", "SVG drawing (*.svg)"},
    {TChartFormat::Pdf, "PDF", "pdf", "PDF document (*.pdf)"},
}};

TSvgDeviceMaker gSvgDeviceMaker = nullptr;

const TFormatInfo &Info(TChartFormat Format) {
  return Formats[static_cast<size_t>(Format)];
}

constexpr int JpgQuality = 95;
// Vector files measure the chart in pixels of 1/96 inch, as the screen does.
constexpr int VectorDpi = 96;

bool Fail(QString &Error, const QString &Reason) {
  Error = Reason;
  return false;
}

// Draws the chart onto a vector device through Painter, reporting a painter
// that cannot start on it.
template <typename Device>
bool DrawVector(TStandartPanel &Panel, Device &Target, int32_t W, int32_t H, bool BW,
                QString &Error) {
  QPainter painter;
  if (!painter.begin(&Target)) return Fail(Error, QStringLiteral("cannot draw on the file"));
  DrawChart(Panel, painter, W, H, BW);
  if (!painter.end()) return Fail(Error, QStringLiteral("cannot finish the drawing"));
  return true;
}

// Writes Image onto Device in one of the bitmap formats.
bool WriteImage(const QImage &Image, TChartFormat Format, QIODevice &Device, QString &Error) {
  QImageWriter writer(&Device, Info(Format).Name);
  if (Format == TChartFormat::Jpg) writer.setQuality(JpgQuality);
  if (!writer.write(Image)) return Fail(Error, writer.errorString());
  return true;
}

} // namespace

std::optional<TChartFormat> ChartFormatNamed(const QString &Name) {
  for (const TFormatInfo &f : Formats)
    if (Name.compare(QLatin1String(f.Name), Qt::CaseInsensitive) == 0) return f.Format;
  return std::nullopt;
}

std::optional<TChartFormat> ChartFormatOfFile(const QString &FileName) {
  const QString suffix = QFileInfo(FileName).suffix();
  if (suffix.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0) return TChartFormat::Jpg;
  for (const TFormatInfo &f : Formats)
    if (suffix.compare(QLatin1String(f.Suffix), Qt::CaseInsensitive) == 0) return f.Format;
  return std::nullopt;
}

QString ChartFormatName(TChartFormat Format) {
  return QLatin1String(Info(Format).Name);
}

QString ChartFormatSuffix(TChartFormat Format) {
  return QLatin1String(Info(Format).Suffix);
}

QString ChartFormatFilter(TChartFormat Format) {
  return QLatin1String(Info(Format).Filter);
}

void SetSvgDeviceMaker(TSvgDeviceMaker Maker) {
  gSvgDeviceMaker = Maker;
}

QString WithChartSuffix(const QString &File, TChartFormat Format) {
  if (ChartFormatOfFile(File) == Format) return File;
  return File + QLatin1Char('.') + ChartFormatSuffix(Format);
}

QImage ChartImage(TStandartPanel &Panel, bool BlackAndWhite) {
  const int32_t W = Panel.width(), H = Panel.height();
  TBitmapOutput out(W, H);
  if (!Panel.PaintOnto(out, W, H, BlackAndWhite)) return QImage();
  // A copy of exactly the panel's size (the bitmap is never larger).
  return out.Bitmap().Image().copy(0, 0, W, H);
}

QMimeData *ChartMimeData(TStandartPanel &Panel) {
  const QImage image = ChartImage(Panel, false);
  if (image.isNull()) return nullptr;
  // The PNG data of this very picture, not of a second paint.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QString error;
  if (!WriteImage(image, TChartFormat::Png, buffer, error)) return nullptr;
  auto *data = new QMimeData;
  data->setImageData(image);
  data->setData(QStringLiteral("image/png"), png);
  return data;
}

bool DrawChart(TStandartPanel &Panel, QPainter &Painter, int32_t Width, int32_t Height,
               bool BlackAndWhite) {
  Painter.save();
  Painter.setClipRect(QRect(0, 0, Width, Height), Qt::IntersectClip);
  Painter.setRenderHint(QPainter::Antialiasing, true);
  TPainterOutput out(&Painter, Width, Height);
  const bool drawn = Panel.PaintOnto(out, Width, Height, BlackAndWhite);
  Painter.restore();
  return drawn;
}

bool ChartFileData(TStandartPanel &Panel, TChartFormat Format, bool BlackAndWhite, QByteArray &Data,
                   QString &Error) {
  const int32_t W = Panel.width(), H = Panel.height();
  if (W <= 0 || H <= 0) return Fail(Error, QStringLiteral("the chart has no size"));
  Data.clear();
  QBuffer buffer(&Data);
  buffer.open(QIODevice::WriteOnly);
  switch (Format) {
  case TChartFormat::Png:
  case TChartFormat::Bmp:
  case TChartFormat::Jpg: {
    const QImage image = ChartImage(Panel, BlackAndWhite);
    if (image.isNull()) return Fail(Error, QStringLiteral("the chart has no picture"));
    return WriteImage(image, Format, buffer, Error);
  }
  case TChartFormat::Svg: {
    if (!gSvgDeviceMaker) return Fail(Error, QStringLiteral("SVG drawings cannot be written"));
    const std::unique_ptr<QPaintDevice> svg =
        gSvgDeviceMaker(buffer, QSize(W, H), VectorDpi, ChartTitle(), Error);
    if (!svg) return false;
    return DrawVector(Panel, *svg, W, H, BlackAndWhite, Error);
  }
  case TChartFormat::Pdf: {
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QString::fromLatin1(ApplicationTitle));
    pdf.setTitle(ChartTitle());
    pdf.setResolution(VectorDpi);
    // A page of exactly the chart's size, without margins.
    const QSizeF points(W * 72.0 / VectorDpi, H * 72.0 / VectorDpi);
    pdf.setPageLayout(
        QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    return DrawVector(Panel, pdf, W, H, BlackAndWhite, Error);
  }
  }
  return Fail(Error, QStringLiteral("unknown format"));
}

bool SaveChart(TStandartPanel &Panel, const QString &File, TChartFormat Format, bool BlackAndWhite,
               QString &Error) {
  return SaveChartFile(Panel, QFile::encodeName(File), Format, BlackAndWhite, Error);
}

bool SaveChartFile(TStandartPanel &Panel, const QByteArray &NativeFile, TChartFormat Format,
                   bool BlackAndWhite, QString &Error) {
  QByteArray data;
  if (!ChartFileData(Panel, Format, BlackAndWhite, data, Error)) return false;
  // Whole or not at all: a temporary file beside the target, every byte of
  // it checked, then renamed into place.
  try {
    TAtomicFileStream file(NativeFile.toStdString());
    file.WriteBuffer(data.constData(), data.size());
    file.Commit();
  } catch (const EStreamError &e) {
    return Fail(Error, QString::fromLocal8Bit(e.what()));
  }
  return true;
}

void DrawChartPage(TStandartPanel &Panel, QPainter &Painter, const QRect &Page, int Dpi,
                   const QString &Title, bool BlackAndWhite) {
  // The page in pixels of 1/96 inch, the unit the chart is laid out in.
  const double scale = double(Dpi) / VectorDpi;
  const int32_t W = int32_t(Page.width() / scale), H = int32_t(Page.height() / scale);
  TFont font;
  font.SetName(QStringLiteral("Arial"));
  font.SetSize(10);
  font.SetStyle({TFontStyle::fsBold});
  const QFontMetrics &fm = font.Metrics();
  const int32_t top = fm.height() * 3 / 2; // the title line and half a line below it

  Painter.save();
  Painter.translate(Page.topLeft());
  Painter.scale(scale, scale);
  Painter.setClipRect(QRect(0, 0, W, H), Qt::IntersectClip);
  Painter.setFont(font.QtFont());
  Painter.setPen(Qt::black);
  Painter.drawText(QPointF(0, fm.ascent()), Title);
  Painter.translate(0, top);
  DrawChart(Panel, Painter, W, H - top, BlackAndWhite);
  Painter.restore();
}
