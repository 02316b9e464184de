// The output module as the program loads it: the tests link its code, so
// only this test sees the file itself, which must load without the
// program's code and be the module.
#include "app/uoutputmodule.h"
#include "web/uwebmodule.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QPluginLoader>
#include <QPrinter>

#include <algorithm>

namespace {

TEST(OutputModule, TheBuiltFileLoadsAndMakesThePrinterTheSvgAndTheCalendar) {
  const QStringList files =
      ModuleCandidates(QStringLiteral(CYCLARA_BIN_DIR), OutputModuleFileName());
  ASSERT_FALSE(files.isEmpty());
  ASSERT_TRUE(QFileInfo::exists(files.front())) << files.front().toStdString();
  QPluginLoader loader(files.front());
  auto *module = qobject_cast<TOutputModule *>(loader.instance());
  ASSERT_NE(module, nullptr) << loader.errorString().toStdString();

  const std::shared_ptr<QPrinter> printer = module->NewPrinter();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);

  QByteArray svg;
  QBuffer buffer(&svg);
  buffer.open(QIODevice::WriteOnly);
  {
    const std::unique_ptr<QPaintDevice> device =
        module->NewSvgGenerator(buffer, QSize(64, 32), 96, QStringLiteral("Cyclara chart"));
    ASSERT_NE(device, nullptr);
    QPainter painter(device.get());
    painter.drawLine(0, 0, 63, 31);
  }
  EXPECT_TRUE(svg.contains("viewBox=\"0 0 64 32\"")) << svg.left(300).toStdString();
  EXPECT_TRUE(svg.contains("<title>Cyclara chart</title>"));

  // The critical days of a month, one event each.
  const std::vector<TRatedDay> days =
      RateDays({1969, 1, 13}, {2002, 3, 4}, 30, DefaultVisibleCycles);
  const auto critical = std::count_if(days.begin(), days.end(), [](const TRatedDay &Day) {
    return Day.Rating == TDayRating::Critical;
  });
  ASSERT_GT(critical, 0);
  const QByteArray calendar =
      QByteArray::fromStdString(module->CriticalDaysCalendar({1969, 1, 13}, days, 0));
  EXPECT_TRUE(calendar.startsWith("BEGIN:VCALENDAR")) << calendar.left(200).toStdString();
  EXPECT_TRUE(calendar.contains("PRODID:-//Tarnwell//Cyclara//EN"));
  EXPECT_EQ(calendar.count("BEGIN:VEVENT"), critical);
}

} // namespace
