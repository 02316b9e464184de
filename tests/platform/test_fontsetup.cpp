// The fonts' set-up on its own thread: it ends on every way out, and the
// main thread, laying texts out while the set-up runs, gets what it gets
// without one.
#include "platform/tcanvas.h"
#include "platform/ufontsetup.h"
#include "platform/ushell.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fonts of the program's first picture, and one more.
QList<QFont> StartFonts() {
  TFont labels;
  labels.SetName(QStringLiteral("Arial"));
  return {ShellFont(), QFont(), labels.QtFont(), ShellFont(13, true)};
}

struct TMeasured {
  QString Family;
  int Height;
  int Width;
  bool operator==(const TMeasured &) const = default;
};

std::vector<TMeasured> Measure(const QList<QFont> &Fonts) {
  std::vector<TMeasured> measured;
  for (const QFont &font : Fonts) {
    const QFontMetrics metrics(font);
    measured.push_back({QFontInfo(font).family(), metrics.height(),
                        metrics.horizontalAdvance(QStringLiteral("30 Mon 12.12.2026"))});
  }
  return measured;
}

} // namespace

// A start that ends before the application's fonts are asked for (a second
// instance, a failure) still ends the thread, whichever of the calls come.
TEST(FontSetUp, EndsOnEveryWayOut) {
  { TFontSetUp setUp; }
  {
    TFontSetUp setUp;
    setUp.WaitForFontconfig();
    setUp.Finish();
    setUp.Finish();
  }
  {
    TFontSetUp setUp;
    setUp.Finish();
    setUp.Continue(); // too late: nothing runs
    setUp.WaitForFontconfig();
  }
  {
    TFontSetUp setUp;
    setUp.Continue();
  }
}

// Texts measured on the main thread while the set-up lists the fonts, and
// after it, come out the same as the faces Qt picks for them.
TEST(FontSetUp, TextsLaidOutMeanwhileMatchThoseLaidOutAfter) {
  std::vector<TMeasured> during;
  {
    TFontSetUp setUp;
    setUp.Continue();
    setUp.WaitForFontconfig();
    during = Measure(StartFonts());
    setUp.Finish();
  }
  const std::vector<TMeasured> after = Measure(StartFonts());
  ASSERT_EQ(during.size(), after.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(during[i], after[i]) << "font " << i;
    EXPECT_FALSE(after[i].Family.isEmpty());
    EXPECT_GT(after[i].Height, 0);
  }
}
