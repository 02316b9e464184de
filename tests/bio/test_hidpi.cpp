// The biorhythm chart on a screen whose device pixel ratio is not 1: drawn
// at that ratio, with text at the screen's resolution and lines of the size
// they have at 1, while a ratio of 1 keeps the very pixels of the screen
// image and Copy and Save As keep pictures at the panel's size. The
// HiDpiScreen tests need a real ratio of 2: ctest runs them once more under
// QT_SCALE_FACTOR=2 (tests/bio/CMakeLists.txt); elsewhere they are skipped.
#include "bio/ubdrawer.h"
#include "bio/uchartrequest.h"
#include "chart/uexport.h"

#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr QRgb Grey = ColorToRgb(BioGrey);

bool Ink(QRgb c) {
  return qRed(c) < 0x60 && qGreen(c) < 0x60 && qBlue(c) < 0x60;
}

// The main window's chart for 22.12.2026, 30 days, in a 640 x 384 panel.
struct TChart {
  QWidget Host;
  std::unique_ptr<TMainBio> View;
  TChart() {
    Host.resize(640, 384);
    View = std::make_unique<TMainBio>(&Host);
    Panel().resize(640, 384);
    View->Recalculate(ChartRequestFor({1969, 1, 13}, {2026, 12, 22}, 30));
    Panel().Redraw(); // the second paint: the labels in the legend's Arial
  }
  ~TChart() { View.reset(); }
  TStdPanel &Panel() { return *View->Panel(); }
};

// Ink pixels of Image in the rectangle whose 2 x 2 block, at even
// coordinates, is not all ink or all not: none in a pixel-doubled picture.
int MixedBlocks(const QImage &Image, const QRect &R) {
  int n = 0;
  for (int y = R.top() & ~1; y + 1 <= R.bottom(); y += 2)
    for (int x = R.left() & ~1; x + 1 <= R.right(); x += 2) {
      const int ink = Ink(Image.pixel(x, y)) + Ink(Image.pixel(x + 1, y)) +
                      Ink(Image.pixel(x, y + 1)) + Ink(Image.pixel(x + 1, y + 1));
      n += ink != 0 && ink != 4;
    }
  return n;
}

TEST(HiDpiPicture, AtRatioOneTheScreensPixels) {
  TChart chart;
  const QImage screen = chart.Panel().ScreenImage().convertToFormat(QImage::Format_RGB32);
  const QImage one = chart.Panel().PictureAt(1);
  EXPECT_EQ(one.devicePixelRatio(), 1.0);
  EXPECT_EQ(one, screen);
  EXPECT_EQ(ChartImage(chart.Panel(), false), screen);
  // Nothing else is shown on a screen of ratio 1.
  EXPECT_TRUE(chart.Panel().HiDpiScreenImage().isNull());
}

TEST(HiDpiPicture, AtRatioTwoTwiceTheSizeWithTextAtFullResolution) {
  TChart chart;
  const QImage one = chart.Panel().PictureAt(1);
  const QImage two = chart.Panel().PictureAt(2);
  ASSERT_EQ(two.size(), QSize(1280, 768));
  EXPECT_EQ(two.devicePixelRatio(), 2.0);
  // Day i spans 1x pixels 21.33 i ..; the day numbers lie in rows 355..370
  // (world y -11.1 and below) at 1, twice that at 2.
  const QRect band1(0, 355, 640, 16), band2(0, 710, 1280, 32);
  const QImage doubled = one.scaled(1280, 768, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  EXPECT_EQ(MixedBlocks(doubled, band2), 0); // what a pixel-doubled copy looks like
  EXPECT_NE(two.copy(band2), doubled.copy(band2));
  EXPECT_GT(MixedBlocks(two, band2), 50) << "the numbers are drawn at the full resolution";
  // As much ink as the 1x numbers cover, give or take the finer outlines.
  int ink1 = 0, ink2 = 0;
  for (int y = band1.top(); y <= band1.bottom(); ++y)
    for (int x = band1.left(); x <= band1.right(); ++x)
      ink1 += Ink(one.pixel(x, y));
  for (int y = band2.top(); y <= band2.bottom(); ++y)
    for (int x = band2.left(); x <= band2.right(); ++x)
      ink2 += Ink(two.pixel(x, y));
  EXPECT_GT(ink2, ink1 * 4 / 2);
  EXPECT_LT(ink2, ink1 * 4 * 3 / 2);

  // Lines look as wide as at 1: the frame's top row and day 2's lines
  // (x = 42.67, pixel column 43 at 1) are two pixels wide at 2.
  const int mid = 53; // inside day 2, clear of its lines, above the curves and the legend
  EXPECT_EQ(one.pixel(mid, 0), Grey);
  EXPECT_NE(one.pixel(mid, 1), Grey);
  EXPECT_EQ(two.pixel(2 * mid, 0), Grey);
  EXPECT_EQ(two.pixel(2 * mid, 1), Grey);
  EXPECT_NE(two.pixel(2 * mid, 2), Grey);
  EXPECT_EQ(one.pixel(43, 10), Grey);
  EXPECT_NE(one.pixel(42, 10), Grey);
  EXPECT_NE(one.pixel(44, 10), Grey);
  int greyColumns = 0;
  for (int x = 80; x < 96; ++x)
    greyColumns += two.pixel(x, 20) == Grey;
  EXPECT_EQ(greyColumns, 2);
  // Save As and Copy keep the panel's own size.
  EXPECT_EQ(ChartImage(chart.Panel(), false).size(), QSize(640, 384));
}

TEST(HiDpiScreen, AtDevicePixelRatioTwoTheScreenShowsThePictureAtTwo) {
  TChart chart;
  chart.Host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart.Host));
  if (chart.Panel().devicePixelRatioF() != 2.0)
    GTEST_SKIP() << "needs a device pixel ratio of 2 (QT_SCALE_FACTOR=2)";
  // Painted before it was shown, and by the paint events since.
  const QImage shown = chart.Panel().HiDpiScreenImage();
  ASSERT_EQ(shown.size(), QSize(1280, 768));
  EXPECT_EQ(shown, chart.Panel().PictureAt(2));
  // What the widget puts on the screen, read back at its device pixels.
  const QPixmap grabbed = chart.Panel().grab();
  EXPECT_EQ(grabbed.devicePixelRatio(), 2.0);
  const QImage onScreen = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(onScreen.size(), QSize(1280, 768));
  EXPECT_EQ(onScreen, shown.convertToFormat(QImage::Format_RGB32));
  EXPECT_GT(MixedBlocks(onScreen, QRect(0, 710, 1280, 32)), 50);
  // The panel's own screen image and the exports stay at the panel's size.
  EXPECT_EQ(chart.Panel().ScreenImage().size(), QSize(640, 384));
  EXPECT_EQ(ChartImage(chart.Panel(), false).size(), QSize(640, 384));
}

} // namespace
