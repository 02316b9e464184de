// Every window of the program speaks in the one shell font: the family the
// main window resolves to, 11 pixels high, whatever fonts the machine lacks.
#include "../app/modal_helper.h"
#include "../app/settings_fixture.h"
#include "app/faddperson.h"
#include "app/fpeople.h"
#include "app/fprintpreview.h"
#include "app/fvis.h"
#include "app/main.h"
#include "people/upeoplestore.h"
#include "platform/ushell.h"
#include "web/uhelpwin.h"
#include "web/ureport.h"

#include <QFontInfo>
#include <QTemporaryDir>

namespace {

// Gives the main window to each of the program's other windows and compares the font each one
// resolves to with the main window's. QFontInfo reports the font actually matched on the machine,
// so the family is checked against the main window's and not a fixed name, while the size must be
// 11 pixels.
class Fonts : public SettingsFolder {};

TEST_F(Fonts, EveryWindowResolvesToTheMainWindowsFont) {
  // Declared first because locals are destroyed in reverse order: the windows that take it as
  // parent go before it.
  TFMain main;
  const QFontInfo shell(main.font());
  EXPECT_EQ(shell.pixelSize(), 11);

  Tbvis dialog(&main);
  TPeopleStore store(QDir(Folder()).filePath("people.json")); // not the user's list
  TFPeople manager(&main, store, main.Settings(), QDate(2000, 1, 1));
  TFAddPerson addPerson(&main, QDate(2000, 1, 1));
  TFPrintPreview preview(*main.Printer(), *main.Bio()->Panel(), "x", false, &main);
  TReport page(&main);
  QTemporaryDir pages;
  THelpWindow help(pages.path(), &main);
  // Filled in while the modal box is open. Should the callback never run, the 0 pixels left here
  // fail the check against 11.
  QString boxFamily;
  int boxPixels = 0;
  WithModal([&] { ShowMessage(&main, "x"); },
            [&](QWidget *Box) {
              boxFamily = QFontInfo(Box->font()).family();
              boxPixels = QFontInfo(Box->font()).pixelSize();
            });

  const struct {
    const char *Name;
    QFontInfo Info;
  } windows[] = {
      {"Tbvis", QFontInfo(dialog.font())},          {"TFPeople", QFontInfo(manager.font())},
      {"TFAddPerson", QFontInfo(addPerson.font())}, {"TFPrintPreview", QFontInfo(preview.font())},
      {"TReport", QFontInfo(page.font())},          {"THelpWindow", QFontInfo(help.font())}};
  for (const auto &w : windows) {
    // EXPECT lets the loop go on after a mismatch, so one run names every window that differs.
    EXPECT_EQ(w.Info.family(), shell.family()) << w.Name;
    EXPECT_EQ(w.Info.pixelSize(), 11) << w.Name;
  }
  EXPECT_EQ(boxFamily, shell.family()) << "ShowMessage";
  EXPECT_EQ(boxPixels, 11) << "ShowMessage";
}

} // namespace
