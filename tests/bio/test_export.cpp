// The biorhythm chart leaving the screen: its picture as the panel shows it,
// the five file formats (the vector ones read back with Qt's SVG renderer
// and poppler), black and white without touching the screen, failed writes,
// and the printed page.
#include "bio/ubdrawer.h"
#include "bio/uchartrequest.h"
#include "chart/uexport.h"
#include "common/pdf_pages.h"
#include "common/unwritable_folder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr QRgb Silver = ColorToRgb(BioSilver);

bool Achromatic(QRgb c) {
  return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

// Pixels that are plainly the blue, red and green of the first three curves
// (lines drawn with antialiasing blend into the white around them).
struct TColours {
  int Blue = 0, Red = 0, Green = 0, Chromatic = 0, Silver = 0;
};
TColours Colours(const QImage &Image) {
  TColours c;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) {
      const QRgb p = Image.pixel(x, y);
      const int r = qRed(p), g = qGreen(p), b = qBlue(p);
      c.Blue += b > 180 && r < 90 && g < 90;
      c.Red += r > 180 && g < 90 && b < 90;
      c.Green += g > 90 && r < 60 && b < 60;
      c.Chromatic += !Achromatic(p);
      c.Silver += (p & 0xFFFFFF) == (Silver & 0xFFFFFF);
    }
  return c;
}

// The chart of the main window for 04.03.2002 at 640 x 384, painted as the
// window paints it (more than once).
struct Export : ::testing::Test {
  std::unique_ptr<QWidget> Host = std::make_unique<QWidget>();
  std::unique_ptr<TMainBio> View;
  QTemporaryDir Dir;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Host->resize(640, 384);
    View = std::make_unique<TMainBio>(Host.get());
    Panel().resize(640, 384);
    const TCalendarDate first = WindowStartDate({2002, 3, 4}, 30);
    View->Recalculate(1969, 1, 13, first.Year, first.Month, first.Day, 30, 2002, 3, 4);
    Panel().Redraw();
  }
  void TearDown() override {
    View.reset();
    Host.reset();
  }
  TStdPanel &Panel() { return *View->Panel(); }
  QImage Screen() { return Panel().ScreenImage().convertToFormat(QImage::Format_RGB32); }
  QString File(const char *Name) { return Dir.filePath(QLatin1String(Name)); }
  QString Save(const char *Name, TChartFormat Format, bool BW = false) {
    const QString file = File(Name);
    QString error;
    EXPECT_TRUE(SaveChart(Panel(), file, Format, BW, error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    return file;
  }
  static QImage RenderSvg(const QString &File) {
    QSvgRenderer svg(File);
    EXPECT_TRUE(svg.isValid());
    QImage image(svg.viewBox().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    svg.render(&p);
    return image;
  }
};

TEST_F(Export, ChartImageIsThePictureOnTheScreenAndLeavesThePanelAlone) {
  const QImage screen = Screen();
  EXPECT_EQ(ChartImage(Panel(), false), screen);

  TBaseOutput *ownOutput = Panel().Drawers().Output();
  const TViewTransform transform = Panel().Drawers().Transform();
  const QImage bw = ChartImage(Panel(), true);
  ASSERT_EQ(bw.size(), QSize(640, 384));
  const TColours c = Colours(bw);
  EXPECT_EQ(c.Chromatic, 0);
  EXPECT_GT(c.Silver, 5000); // the highlighted day's column, 19 x 383 pixels less the lines
  EXPECT_EQ(bw.pixel(330, 200), Silver);

  // The screen, the panel and every drawer are as the last screen paint left them.
  EXPECT_EQ(Screen(), screen);
  EXPECT_FALSE(Panel().BWColors());
  EXPECT_EQ(Panel().Drawers().Output(), ownOutput);
  EXPECT_TRUE(Panel().Drawers().Transform() == transform);
  for (int32_t i = 0; i < Panel().Drawers().Count(); ++i) {
    TDrawer *d = Panel().Drawers().GetDrawer(i);
    EXPECT_FALSE(d->BWColors()) << i;
    EXPECT_TRUE(d->Output() == nullptr || d->Output() == ownOutput) << i;
  }
  Panel().Redraw();
  EXPECT_EQ(Screen(), screen);
}

TEST_F(Export, BitmapFilesHoldTheScreensPixels) {
  const QImage screen = Screen();
  EXPECT_EQ(QImage(Save("a.png", TChartFormat::Png)).convertToFormat(QImage::Format_RGB32), screen);
  EXPECT_EQ(QImage(Save("a.bmp", TChartFormat::Bmp)).convertToFormat(QImage::Format_RGB32), screen);
  const QString jpg = Save("a.jpg", TChartFormat::Jpg);
  EXPECT_EQ(QImage(jpg).size(), QSize(640, 384));
  // The screen's pixels encoded at quality 95, byte for byte.
  QByteArray expected;
  QBuffer buffer(&expected);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "JPG");
  writer.setQuality(95);
  ASSERT_TRUE(writer.write(screen));
  QFile f(jpg);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll() == expected);
}

TEST_F(Export, VectorFilesDrawTheSameChart) {
  const QString svg = Save("a.svg", TChartFormat::Svg);
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 640, 384));
  const QString pdf = Save("a.pdf", TChartFormat::Pdf);
  const pdf_pages::TInfo info = pdf_pages::Info(pdf);
  EXPECT_EQ(info.Pages, 1);
  EXPECT_EQ(info.Size, QSizeF(480, 288)); // 640 x 384 pixels of 1/96 inch
  // The labels and the legend are text, not pixels.
  const QString text = pdf_pages::Text(pdf);
  for (const char *word : {"Physical", "Sensitivity", "Intellectual", "03.2002", "04", "17"})
    EXPECT_TRUE(text.contains(QLatin1String(word))) << word;

  const struct {
    const char *Name;
    QImage Image;
  } pictures[] = {{"svg", RenderSvg(svg)}, {"pdf", pdf_pages::FirstPage(pdf, 96)}};
  for (const auto &p : pictures) {
    SCOPED_TRACE(p.Name);
    ASSERT_EQ(p.Image.size(), QSize(640, 384));
    const TColours c = Colours(p.Image);
    EXPECT_GT(c.Blue, 100);
    EXPECT_GT(c.Red, 100);
    EXPECT_GT(c.Green, 100);
    // The highlighted column where the screen has it, the legend's white box
    // in the top right corner.
    EXPECT_EQ(p.Image.pixel(330, 200), Silver);
    EXPECT_EQ(p.Image.pixel(600, 20) & 0xFFFFFF, 0xFFFFFFu);
  }
}

TEST_F(Export, BlackAndWhiteFilesHaveNoColourButTheScreenKeepsIts) {
  const QImage screen = Screen();
  const QImage pictures[] = {
      QImage(Save("bw.png", TChartFormat::Png, true)).convertToFormat(QImage::Format_RGB32),
      RenderSvg(Save("bw.svg", TChartFormat::Svg, true)),
      pdf_pages::FirstPage(Save("bw.pdf", TChartFormat::Pdf, true), 96),
  };
  for (const QImage &image : pictures) {
    const TColours c = Colours(image);
    EXPECT_EQ(c.Chromatic, 0);
    EXPECT_GT(c.Silver, 5000);
  }
  EXPECT_EQ(Screen(), screen);
  EXPECT_GT(Colours(screen).Blue, 100);
}

TEST_F(Export, AFailedWriteLeavesNoFileAndSaysWhy) {
  // A folder that is missing, and one that cannot be written.
  const TUnwritableFolder locked(Dir.path());
  for (const QString &folder : {File("missing"), locked.Path()})
    for (TChartFormat format : {TChartFormat::Png, TChartFormat::Svg, TChartFormat::Pdf}) {
      const QString file = folder + "/chart." + ChartFormatSuffix(format);
      SCOPED_TRACE(file.toStdString());
      QFile probe(file + ".probe");
      ASSERT_FALSE(probe.open(QIODevice::WriteOnly));
      QString error;
      EXPECT_FALSE(SaveChart(Panel(), file, format, false, error));
      EXPECT_EQ(error, QString("Cannot open file \"%1\". %2").arg(file, probe.errorString()));
      EXPECT_FALSE(QFile::exists(file));
    }
  EXPECT_TRUE(locked.OwnFolderEmpty()); // no temporary file left behind either
  // A panel without size has no picture to write.
  Panel().resize(0, 0);
  QString error;
  EXPECT_FALSE(SaveChart(Panel(), File("empty.png"), TChartFormat::Png, false, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(ChartImage(Panel(), false).isNull());
  EXPECT_FALSE(QFile::exists(File("empty.png")));
}

TEST(ChartFormats, NamesExtensionsAndFilters) {
  const struct {
    const char *File;
    std::optional<TChartFormat> Format;
  } files[] = {
      {"a.png", TChartFormat::Png}, {"a.PNG", TChartFormat::Png},  {"b.bmp", TChartFormat::Bmp},
      {"c.jpg", TChartFormat::Jpg}, {"c.JPEG", TChartFormat::Jpg}, {"d.svg", TChartFormat::Svg},
      {"e.pdf", TChartFormat::Pdf}, {"f.gif", std::nullopt},       {"png", std::nullopt},
      {"dir.png/x", std::nullopt},
  };
  for (const auto &f : files)
    EXPECT_EQ(ChartFormatOfFile(QLatin1String(f.File)), f.Format) << f.File;
  EXPECT_EQ(ChartFormatNamed("jpg"), TChartFormat::Jpg);
  EXPECT_EQ(ChartFormatNamed("PDF"), TChartFormat::Pdf);
  EXPECT_EQ(ChartFormatNamed("GIF"), std::nullopt);

  const struct {
    const char *File;
    TChartFormat Format;
    const char *Result;
  } suffixes[] = {
      {"chart", TChartFormat::Png, "chart.png"},
      {"chart.PNG", TChartFormat::Png, "chart.PNG"},
      {"chart.jpeg", TChartFormat::Jpg, "chart.jpeg"},
      {"chart.jpg", TChartFormat::Png, "chart.jpg.png"},
      {"/a.b/chart", TChartFormat::Pdf, "/a.b/chart.pdf"},
      {"cyclara-04.03.2002", TChartFormat::Svg, "cyclara-04.03.2002.svg"},
  };
  for (const auto &s : suffixes)
    EXPECT_EQ(WithChartSuffix(QLatin1String(s.File), s.Format), QLatin1String(s.Result)) << s.File;
  for (TChartFormat f : {TChartFormat::Png, TChartFormat::Bmp, TChartFormat::Jpg, TChartFormat::Svg,
                         TChartFormat::Pdf}) {
    EXPECT_EQ(ChartFormatNamed(ChartFormatName(f)), f);
    EXPECT_TRUE(ChartFormatFilter(f).contains("*." + ChartFormatSuffix(f)));
  }
}

TEST_F(Export, ThePrintedPageHasTheTitleAndTheChartLaidOutForPaper) {
  const QString title = QStringLiteral("Birth date: 13.01.1969    Start date: 04.03.2002");
  for (bool bw : {false, true}) {
    SCOPED_TRACE(bw ? "black and white" : "colour");
    const QString file = File(bw ? "page-bw.pdf" : "page.pdf");
    {
      QPdfWriter pdf(file);
      pdf.setResolution(300);
      pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
      QPainter painter(&pdf);
      DrawChartPage(Panel(), painter, QRect(QPoint(0, 0), QSize(pdf.width(), pdf.height())), 300,
                    title, bw);
    }
    const pdf_pages::TInfo info = pdf_pages::Info(file);
    EXPECT_EQ(info.Pages, 1);
    EXPECT_GT(info.Size.width(), info.Size.height());
    EXPECT_TRUE(pdf_pages::Text(file).contains("Start date: 04.03.2002"));
    const QImage page = pdf_pages::FirstPage(file, 150);
    const TColours c = Colours(page);
    if (bw) {
      EXPECT_EQ(c.Chromatic, 0);
    } else {
      EXPECT_GT(c.Blue, 200);
      EXPECT_GT(c.Red, 200);
    }
    // The navy edges of the highlighted column are two chart pixels, 2/96
    // inch on paper: at 150 dots per inch three dots wide, not one. They are
    // the only dark vertical band left of the silver column's middle row.
    const int row = page.height() / 2;
    int silverX = -1;
    for (int x = 0; x < page.width() && silverX < 0; ++x)
      if ((page.pixel(x, row) & 0xFFFFFF) == (Silver & 0xFFFFFF)) silverX = x;
    ASSERT_GT(silverX, 0);
    int edge = 0;
    for (int x = silverX - 1; x > 0 && qGray(page.pixel(x, row)) < 128; --x)
      ++edge;
    EXPECT_GE(edge, 3);
    EXPECT_LE(edge, 4);
  }
  EXPECT_FALSE(Panel().BWColors());
}

} // namespace
