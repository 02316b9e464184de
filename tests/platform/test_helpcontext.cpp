// Help contexts: a control's own context, else its nearest parent's.
#include "platform/uhelpcontext.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(HelpContext, AControlHasItsOwnOrItsNearestParentsContext) {
  QWidget window;
  auto *panel = new QWidget(&window);
  auto *field = new QWidget(panel);
  auto *chart = new QWidget(&window);
  EXPECT_EQ(HelpContextOf(field), 0);
  EXPECT_EQ(HelpContextOf(nullptr), 0);

  SetHelpContext(&window, THelpContext::Main);
  SetHelpContext(panel, THelpContext::Chart);
  EXPECT_EQ(HelpContextOf(&window), 1000);
  EXPECT_EQ(HelpContextOf(panel), 1005);
  EXPECT_EQ(HelpContextOf(field), 1005); // from the panel, not the window
  EXPECT_EQ(HelpContextOf(chart), 1000);

  SetHelpContext(panel, THelpContext::None); // taken away: the window's again
  EXPECT_EQ(HelpContextOf(field), 1000);
}
