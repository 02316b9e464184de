// TAppStyle: the desktop's style, with the extension buttons' icons read at
// their first use.
#include "app/uappstyle.h"

#include <QApplication>
#include <QImage>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A tool button showing Icon, as a menu bar shows its extension arrow.
QImage ButtonWith(const QIcon &Icon) {
  QToolButton button;
  button.setAutoRaise(true);
  button.setIcon(Icon);
  button.resize(button.sizeHint());
  return button.grab().toImage();
}

TEST(AppStyle, TheExtensionArrowsAreTheDesktopStylesPictureForPicture) {
  TAppStyle style;
  for (const QStyle::StandardPixmap arrow :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
    const QIcon icon = style.standardIcon(arrow);
    const QIcon expected = QApplication::style()->standardIcon(arrow);
    ASSERT_FALSE(expected.isNull());
    // Before the pictures are read, and after.
    EXPECT_FALSE(icon.isNull()) << arrow;
    EXPECT_EQ(ButtonWith(icon), ButtonWith(expected)) << arrow;
    EXPECT_EQ(icon.availableSizes(), expected.availableSizes()) << arrow;
    for (const int side : {8, 16, 32})
      EXPECT_EQ(icon.pixmap(side).toImage(), expected.pixmap(side).toImage()) << arrow << side;
    // A copy of the icon is the icon.
    const QIcon copy = icon;
    EXPECT_EQ(copy.pixmap(16).toImage(), expected.pixmap(16).toImage()) << arrow;
  }
}

TEST(AppStyle, EveryOtherIconIsTheDesktopStyles) {
  TAppStyle style;
  for (const QStyle::StandardPixmap pixmap :
       {QStyle::SP_DialogSaveButton, QStyle::SP_DialogCloseButton, QStyle::SP_DialogHelpButton,
        QStyle::SP_MessageBoxInformation, QStyle::SP_ArrowDown})
    EXPECT_EQ(style.standardIcon(pixmap).pixmap(16).toImage(),
              QApplication::style()->standardIcon(pixmap).pixmap(16).toImage())
        << pixmap;
}

} // namespace
