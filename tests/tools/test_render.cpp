// cyclara-chart render, run as a process: the image and vector files it
// writes, that they hold the very chart the biorhythm view paints, and its
// answers to bad command lines.
#include "bio/ubdrawer.h"
#include "bio/uchartrequest.h"
#include "common/pdf_pages.h"
#include "tests/common/run_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the chart tool as a separate process and judges it by its exit status, its standard error
// and the files it leaves in a temporary folder. RunChart turns an argument list into a process
// call and hands the outcome back as a TRun; ErrorLines then strips Qt's notes so that the tests
// can count the tool's own messages. Pictures from successful runs are decoded back to pixels,
// which are compared with a view painted in the test or counted by colour. Failing runs must leave
// the folder empty, which works because the fixture gives each test a new one.
struct TRun {
  int Status = -1;
  QString Out;
  QString Err;
};

// A variable paired with nullopt is removed from the child's environment, so the result does not
// depend on the display the tests run under. A timeout is recorded as a failure but does not stop
// the test; the result is still returned for the caller to check.
TRun RunChart(const QStringList &Args) {
  TCommand command{CYCLARA_BIN_DIR "/cyclara-chart", {}, {}, {}};
  for (const QString &a : Args)
    command.Args.push_back(a.toStdString());
  // The tool chooses its platform itself.
  command.Env = {{"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", std::nullopt}};
  const TProcessResult p = RunProcess(command);
  EXPECT_FALSE(p.TimedOut);
  TRun r;
  r.Status = p.Status;
  r.Out = QString::fromStdString(p.Out);
  r.Err = QString::fromStdString(p.Err);
  return r;
}

// Standard error without Qt's own start-up notes (a missing runtime folder).
QStringList ErrorLines(const QString &Err) {
  // Skipping empty parts matters to the callers that expect exactly one line: "message\n" would
  // otherwise split into two entries, the second empty.
  QStringList lines;
  for (const QString &l : Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (!l.startsWith(QLatin1String("QStandardPaths:"))) lines << l;
  return lines;
}

// True for black, white and every grey between, because their three channels are equal; alpha is
// not looked at.
bool Achromatic(QRgb c) {
  return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

struct Render : ::testing::Test {
  QTemporaryDir Dir;
  QString File(const char *Name) { return Dir.filePath(QLatin1String(Name)); }
};

TEST_F(Render, WritesTheViewsChart) {
  const QString out = File("chart.png");
  const TRun r =
      RunChart({"render", "--born", "13.01.1969", "--start", "04.03.2002", "--output", out});
  ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
  EXPECT_TRUE(ErrorLines(r.Err).isEmpty()) << r.Err.toStdString();
  QImage img(out);
  ASSERT_FALSE(img.isNull());
  ASSERT_EQ(img.size(), QSize(640, 384));

  // The same chart painted here through the view, twice as the window paints it.
  QWidget host;
  host.resize(640, 384);
  TMainBio view(&host);
  view.Panel()->resize(640, 384);
  // The start date sits in the middle of the window: with 30 days the first one is 15 days
  // earlier, so 04.03.2002 becomes day 15 counted from 0.
  const TCalendarDate first = WindowStartDate({2002, 3, 4}, 30); // 17.02.2002
  view.Recalculate(1969, 1, 13, first.Year, first.Month, first.Day, 30, 2002, 3, 4);
  view.Panel()->Redraw();
  // QImage equality also requires equal formats, and the PNG reader may pick another one, so both
  // sides are converted to RGB32 before they are compared.
  const QImage expected = view.Panel()->ScreenImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(img.convertToFormat(QImage::Format_RGB32) == expected);

  // Day 15 (04.03.2002) is highlighted: silver, with navy edges at 319/320 and 340/341.
  EXPECT_EQ(img.pixel(330, 378), ColorToRgb(BioSilver));
  EXPECT_EQ(img.pixel(320, 378), ColorToRgb(BioNavy));
  EXPECT_EQ(img.pixel(341, 378), ColorToRgb(BioNavy));
}

TEST_F(Render, FormatsSizesCyclesAndBlackAndWhite) {
  struct Case {
    const char *Name;
    const char *Format;
    QStringList Extra;
    QSize Size;
    bool BW;
  };
  // Besides the formats, the rows vary the spelling: an upper-case extension, and a size joined to
  // its option by an equals sign. The row without a size expects the default 640 by 384.
  const Case cases[] = {
      {"a.bmp", "BMP", {"--size", "320x200", "--bw", "--cycles", "0,3,6"}, {320, 200}, true},
      {"b.JPG", "JPG", {"--period", "60"}, {640, 384}, false},
      {"c.png",
       "PNG",
       {"--period", "10", "--cycles", "0,1,2,3,4,5,6", "--size=800x500"},
       {800, 500},
       false},
  };
  for (const Case &c : cases) {
    const QString out = File(c.Name);
    const TRun r = RunChart(
        QStringList{"render", "--born", "13.01.1969", "--start", "31.12.2003", "--output", out} +
        c.Extra);
    ASSERT_EQ(r.Status, 0) << c.Name << ": " << r.Err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.Name;
    // Four bytes are enough for the longest signature compared, the PNG one. Checking the content
    // shows that the extension really chose the encoder, which the file name alone would not.
    const QByteArray head = f.read(4);
    const std::string format = c.Format;
    const QByteArray magic = format == "PNG" ? "\x89PNG" : format == "BMP" ? "BM" : "\xFF\xD8";
    EXPECT_TRUE(head.startsWith(magic)) << c.Name;
    QImage img(out);
    ASSERT_EQ(img.size(), c.Size) << c.Name;
    if (!c.BW) continue;
    int silver = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        // An assertion, so the first coloured pixel ends the test instead of reporting thousands
        // of them.
        ASSERT_TRUE(Achromatic(img.pixel(x, y))) << c.Name << " " << x << "," << y;
        silver += img.pixel(x, y) == ColorToRgb(BioSilver);
      }
    // A blank white picture would pass the grey check too; the silver count shows that a chart was
    // drawn.
    EXPECT_GT(silver, 1000) << c.Name;
  }

  // The visible cycles are the ones listed: Spiritual's navy squares show,
  // Teal (Self-awareness) does not.
  const QString out = File("d.png");
  ASSERT_EQ(RunChart({"render", "--born", "13.01.1969", "--start", "04.03.2002", "--cycles", "6",
                      "--output", out})
                .Status,
            0);
  QImage img(out);
  int teal = 0, red = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      // The colour numbers hold blue, green and red from high to low, so 0x0000FF is red and
      // 0x808000 is teal.
      teal += img.pixel(x, y) == ColorToRgb(0x808000);
      red += img.pixel(x, y) == ColorToRgb(0x0000FF) ? 1 : 0;
    }
  EXPECT_EQ(teal, 0);
  EXPECT_GT(red, 0); // the zero-crossing diamonds are red whatever the curve's colour
}

TEST_F(Render, VectorFormatsInColourAndBlackAndWhite) {
  struct Case {
    const char *Name;
    QStringList Extra;
    QSize Size;
    bool BW;
  };
  const Case cases[] = {
      {"a.svg", {}, {640, 384}, false},
      {"b.SVG", {"--bw", "--size", "320x200"}, {320, 200}, true},
      {"c.pdf", {"--cycles", "0,1,2,3,4,5,6"}, {640, 384}, false},
      {"d.pdf", {"--bw", "--size", "800x500"}, {800, 500}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString out = File(c.Name);
    const TRun r = RunChart(
        QStringList{"render", "--born", "13.01.1969", "--start", "04.03.2002", "--output", out} +
        c.Extra);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_TRUE(ErrorLines(r.Err).isEmpty()) << r.Err.toStdString();
    QImage picture;
    // The suffix is lowered because one row writes "b.SVG"; without that it would be opened as a
    // PDF.
    if (QFileInfo(out).suffix().toLower() == QLatin1String("svg")) {
      QSvgRenderer svg(out);
      ASSERT_TRUE(svg.isValid());
      ASSERT_EQ(svg.viewBox(), QRect(QPoint(0, 0), c.Size));
      picture = QImage(c.Size, QImage::Format_RGB32);
      // A new QImage holds undefined pixels, and whatever the SVG leaves unpainted would spoil the
      // counts below.
      picture.fill(Qt::white);
      QPainter p(&picture);
      svg.render(&p);
    } else {
      const pdf_pages::TInfo info = pdf_pages::Info(out);
      EXPECT_EQ(info.Pages, 1);
      // A point is 1/72 inch, so the factor is 72 / 96 = 0.75: 640 by 384 pixels become 480 by 288
      // points.
      EXPECT_EQ(info.Size, QSizeF(c.Size) * 0.75); // pixels of 1/96 inch in points
      // Rendering at 96 dots per inch undoes that factor, giving back one picture pixel for each
      // chart pixel.
      picture = pdf_pages::FirstPage(out, 96);
      ASSERT_EQ(picture.size(), c.Size);
    }
    // Counts are used rather than an exact picture, since a renderer may smooth edges. A blend of
    // greys is still grey, so black and white can demand exactly zero coloured pixels.
    int chromatic = 0, silver = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        chromatic += !Achromatic(picture.pixel(x, y));
        silver += picture.pixel(x, y) == ColorToRgb(BioSilver);
      }
    EXPECT_GT(silver, 1000);
    if (c.BW)
      EXPECT_EQ(chromatic, 0);
    else
      EXPECT_GT(chromatic, 1000);
  }
}

TEST_F(Render, BadInputGetsOneLineExitTwoAndNoFile) {
  const QStringList born{"--born", "13.01.1969"};
  const QStringList start{"--start", "04.03.2002"};
  // "@" stands for a valid PNG path and "#" for a GIF path, both filled in below once the folder
  // is known. Each row breaks one thing: an option missing, repeated, unknown or without its
  // value, or a value malformed or out of range. A window around 01.01.0001 would begin 15 days
  // earlier, before year 1.
  const std::vector<QStringList> cases = {
      {"render", "--start", "04.03.2002", "--output", "@"},
      {"render", "--born", "13.01.1969", "--output", "@"},
      QStringList{"render"} + born + start,
      QStringList{"render", "--born", "31.02.1969"} + start + QStringList{"--output", "@"},
      QStringList{"render", "--born", "1.1.1969"} + start + QStringList{"--output", "@"},
      QStringList{"render"} + born + QStringList{"--start", "01.01.0001", "--output", "@"},
      QStringList{"render"} + born + start + QStringList{"--period", "abc", "--output", "@"},
      QStringList{"render"} + born + start + QStringList{"--period", "0", "--output", "@"},
      QStringList{"render"} + born + start + QStringList{"--cycles", "7", "--output", "@"},
      QStringList{"render"} + born + start + QStringList{"--cycles", "1,,2", "--output", "@"},
      QStringList{"render"} + born + start + QStringList{"--cycles", "-1", "--output", "@"},
      QStringList{"render"} + born + start + QStringList{"--size", "0x100", "--output", "@"},
      QStringList{"render"} + born + start + QStringList{"--size", "640", "--output", "@"},
      QStringList{"render"} + born + start + QStringList{"--size", "640x", "--output", "@"},
      QStringList{"render"} + born + start + QStringList{"--bw=1", "--output", "@"},
      QStringList{"render"} + born + start + QStringList{"--colour", "--output", "@"},
      QStringList{"render"} + born + start + QStringList{"--output", "@", "--output", "@"},
      QStringList{"render"} + born + start + QStringList{"--output", "#"}, // .gif
      QStringList{"render"} + born + start + QStringList{"--output"},
  };
  const QString target = File("out.png");
  // Taken by value, so that filling in the paths changes a copy and not the constant table.
  for (QStringList args : cases) {
    for (QString &a : args) {
      if (a == QLatin1String("@")) a = target;
      if (a == QLatin1String("#")) a = File("out.gif");
    }
    const TRun r = RunChart(args);
    const std::string cmd = args.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(r.Status, 2) << cmd;
    const QStringList lines = ErrorLines(r.Err);
    EXPECT_EQ(lines.size(), 1) << cmd << "\n" << r.Err.toStdString();
    // The size check above does not stop the test, so an empty list must be kept from being
    // indexed.
    if (!lines.isEmpty()) {
      EXPECT_TRUE(lines[0].startsWith(QLatin1String("cyclara-chart: "))) << cmd;
    }
    EXPECT_TRUE(r.Out.isEmpty()) << cmd;
    // The cases share one folder, so a file left by one makes the later ones fail as well; the
    // first command reported is the one that wrote it.
    EXPECT_TRUE(QDir(Dir.path()).isEmpty()) << cmd;
  }
}

// The command line is valid here, hence status 1 and not the 2 of a bad one. The empty folder also
// shows that the tool did not create "missing" itself.
TEST_F(Render, UnwritableOutputFailsWithoutAFile) {
  const QString out = File("missing/chart.png");
  const TRun r =
      RunChart({"render", "--born", "13.01.1969", "--start", "04.03.2002", "--output", out});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(ErrorLines(r.Err).size(), 1) << r.Err.toStdString();
  EXPECT_FALSE(QFile::exists(out));
  EXPECT_TRUE(QDir(Dir.path()).isEmpty());
}

} // namespace
