// Tbvis: the visible-cycles dialog mirrors and sets the seven curves' flags.
#include "app/fvis.h"
#include "modal_helper.h"

#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

#include <array>

namespace {

class FakeCurves : public TCurveVisibility {
public:
  std::array<bool, 7> Flags{true, true, true, false, false, false, false};
  int Writes = 0;
  bool Visible(int Index) const override { return Flags.at(Index); }
  void SetVisible(int Index, bool Visible) override {
    Flags.at(Index) = Visible;
    ++Writes;
  }
};

// Needs seven items in the list; a partly checked item would count as unticked.
std::array<bool, 7> Ticks(const Tbvis &dialog) {
  std::array<bool, 7> ticks{};
  for (int i = 0; i < 7; ++i)
    ticks[i] = dialog.bv->item(i)->checkState() == Qt::Checked;
  return ticks;
}

// A real click on the tick box of item Row.
void ClickTick(QListWidget *list, int Row) {
  QStyleOptionViewItem option;
  option.initFrom(list->viewport());
  option.rect = list->visualItemRect(list->item(Row));
  // Without the check indicator feature the style has no tick box to place, and the click would
  // miss it.
  option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = list->item(Row)->text();
  const QRect box =
      list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

TEST(Tbvis, WindowAndItemsAsDesigned) {
  Tbvis dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Choose visible biorhythms");
  EXPECT_EQ(dialog.size(), QSize(230, 171));
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  // The window types share bits, Qt::Tool including those of Qt::Dialog, so the type is masked out
  // and compared whole.
  EXPECT_EQ((dialog.windowFlags() & Qt::WindowType_Mask), Qt::Tool);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(dialog.bv->geometry(), QRect(0, 0, 230, 137));
  EXPECT_EQ(dialog.Panel1->geometry(), QRect(0, 137, 230, 34));
  EXPECT_EQ(dialog.Button1->geometry(), QRect(80, 8, 75, 20));
  EXPECT_EQ(dialog.Button1->text(), "Close");
  const char *texts[] = {"23 Day: Physical",    "28 Day: Sensetivity", "33 Day: Intellectual",
                         "38 Day: Intuitional", "43 Day: Aesthetic",   "48 Day: Self-awareness",
                         "53 Day: Spiritual"};
  ASSERT_EQ(dialog.bv->count(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(dialog.bv->item(i)->text(), texts[i]);
    EXPECT_TRUE(dialog.bv->item(i)->flags() & Qt::ItemIsUserCheckable);
    // Seven rows of 13 take 91 of the list's 137 pixels, so ClickTick reaches the last row without
    // scrolling.
    EXPECT_EQ(dialog.bv->visualItemRect(dialog.bv->item(i)).height(), 13);
  }
}

TEST(Tbvis, OpeningTicksTheVisibleCurvesWithoutTouchingThem) {
  FakeCurves curves;
  // Differs from the default flags, so ticks that ignored the curves would fail.
  curves.Flags = {true, false, true, false, false, true, false};
  Tbvis dialog(nullptr);
  dialog.Biov = &curves;
  std::array<bool, 7> shown{};
  EXPECT_TRUE(WithModal([&] { dialog.exec(); }, [&](QWidget *) { shown = Ticks(dialog); }));
  EXPECT_EQ(shown, curves.Flags);
  // Setting the ticks while opening must not be taken for a user's change and written back.
  EXPECT_EQ(curves.Writes, 0);
}

TEST(Tbvis, EveryTickChangeCopiesAllSevenTicks) {
  FakeCurves curves;
  Tbvis dialog(nullptr);
  dialog.Biov = &curves;
  WithModal([&] { dialog.exec(); },
            [&](QWidget *) {
              ClickTick(dialog.bv, 6); // "53 Day: Spiritual" on
              EXPECT_EQ(curves.Writes, 7);
              EXPECT_TRUE(curves.Flags[6]);
              // The keyboard: select "Physical" and press the space bar.
              dialog.bv->setFocus();
              dialog.bv->setCurrentRow(0);
              QTest::keyClick(dialog.bv, Qt::Key_Space);
              // Seven more for the space bar alone: moving the current row wrote nothing.
              EXPECT_EQ(curves.Writes, 14);
              QTest::mouseClick(dialog.Button1, Qt::LeftButton);
              EXPECT_FALSE(dialog.isVisible());
            });
  // From the defaults, curve 6 went on and curve 0 off; the other five were rewritten with their
  // old values.
  EXPECT_EQ(curves.Flags, (std::array<bool, 7>{false, true, true, false, false, false, true}));
  // The next opening starts from the curves as they are now.
  Tbvis next(nullptr);
  next.Biov = &curves;
  std::array<bool, 7> shown{};
  WithModal([&] { next.exec(); }, [&](QWidget *) { shown = Ticks(next); });
  EXPECT_EQ(shown, curves.Flags);
}

TEST(Tbvis, OpenedWithoutTheCurvesSaysPassBiov) {
  Tbvis dialog(nullptr);
  QString message;
  // The dialog opens, and the message box over it.
  WithModal([&] { dialog.exec(); },
            [&](QWidget *modal) {
              // Any other kind of modal leaves message empty, and the last check then fails.
              if (auto *box = qobject_cast<QMessageBox *>(modal)) message = box->text();
              modal->close();
              EXPECT_EQ(Ticks(dialog), (std::array<bool, 7>{}));
              // Closing the box does not end the dialog's exec, so the dialog is rejected on a
              // later turn of the event loop.
              QTimer::singleShot(0, &dialog, &QDialog::reject);
            });
  EXPECT_EQ(message, "Pass Biov!");
}

} // namespace
