// The chart demo as a user starts it: it shows the standard panel with axes
// and line drawers and saves what it shows.
#include "tests/common/run_process.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PanelDemo, ShowsThePanelWithAxesAndLines) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString shot = dir.filePath("demo.png");
  const TProcessResult demo = RunProcess({CYCLARA_BIN_DIR "/cyclara-chart-demo",
                                          {"--shot", shot.toStdString()},
                                          {},
                                          {},
                                          std::chrono::milliseconds(30000)});
  ASSERT_FALSE(demo.TimedOut) << demo.Err;
  ASSERT_NE(demo.Status, -1) << demo.Err;
  ASSERT_EQ(demo.Status, 0) << demo.Err;
  const QImage img(shot);
  ASSERT_FALSE(img.isNull());
  EXPECT_GE(img.width(), 900);
  // The x axis runs along the bottom of the plot area, 50 pixels above the
  // panel's bottom edge; the panel is white with a grey grid and coloured lines.
  int axisRows = 0, lineColours = 0;
  for (int y = 0; y < img.height(); ++y) {
    int red = 0;
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      red += p == qRgb(255, 0, 0);
      lineColours += p == qRgb(0xC0, 0, 0) || p == qRgb(0, 0x80, 0) || p == qRgb(0, 0, 0xC0);
    }
    axisRows += red > 700;
  }
  EXPECT_EQ(axisRows, 1);
  EXPECT_GT(lineColours, 1000);
}

TEST(PanelDemo, RejectsUnknownOptions) {
  const TProcessResult demo = RunProcess({CYCLARA_BIN_DIR "/cyclara-chart-demo",
                                          {"--no-such-option"},
                                          {},
                                          {},
                                          std::chrono::milliseconds(30000)});
  ASSERT_FALSE(demo.TimedOut);
  EXPECT_EQ(demo.Status, 2);
  EXPECT_NE(demo.Err.find("usage: cyclara-chart-demo"), std::string::npos);
}
