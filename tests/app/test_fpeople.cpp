// The Birth Date Manager and "Add new person", driven with real mouse and key
// events: adding (and the refused blank name), removing, sorting, using a
// person for the chart, Ok and Cancel, the size it keeps, a damaged list and
// one that cannot be written, and import and export through the buttons.
#include "app/faddperson.h"
#include "app/fpeople.h"
#include "app/main.h"
#include "app/uformats.h"
#include "app/uupdown.h"
#include "bio/ubdrawer.h"
#include "modal_helper.h"
#include "people/uexchange.h"
#include "people/upeoplestore.h"
#include "settings_fixture.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTreeWidget>

// GoogleTest calls this to print a person when a comparison fails, instead of dumping raw bytes.
// It finds the function through the argument's type, so it stands outside the unnamed namespace
// below.
inline void PrintTo(const TPerson &Person, std::ostream *Out) {
  *Out << Person.Name.toStdString() << " " << Person.Born.toString(Qt::ISODate).toStdString();
}

namespace {

// The tests address these people by position, so new entries or another order would change what
// they check. By name they are already sorted; by date the order would be Dieter, Bert, Anna,
// Carla.
const TPeople Family = {
    {"Anna", QDate(1980, 2, 1)},
    {"Bert", QDate(1975, 12, 24)},
    {"Carla", QDate(2001, 6, 30)},
    {"Dieter", QDate(1949, 3, 15)},
};

// Gives each test its own empty data folder and the helpers that click and type in the dialogs.
// The helpers that contain ASSERT macros return void, because a failed ASSERT leaves the function
// with a plain return. It ends only the helper, and the test goes on after it.
class Manager : public SettingsFolder {
protected:
  // The order matters: the base class first, then the environment variable, and only then the
  // path, which is derived from it. A failed ASSERT here keeps the test body from running, so no
  // test can write to a path outside the temporary folder.
  void SetUp() override {
    SettingsFolder::SetUp();
    ASSERT_TRUE(FData.isValid());
    // The people file goes to this folder, never to the user's.
    qputenv("XDG_DATA_HOME", FData.path().toUtf8());
    FFile = TPeopleStore::DefaultFilePath();
    ASSERT_TRUE(FFile.startsWith(FData.path()));
  }
  // Writes through the program's own store, so the file has the exact form that a save from the
  // dialog would give it.
  void Store(const TPeople &People) {
    QString error;
    ASSERT_TRUE(TPeopleStore(FFile).Save(People, error)) << error.toStdString();
  }
  // Loads from disk with a new store each time, so it shows what was really written and not what a
  // dialog still holds in memory.
  TPeople Stored() const { return TPeopleStore(FFile).Load().People; }
  // A file that is missing or cannot be opened gives an empty array, the same as an empty file.
  QByteArray FileBytes() const {
    QFile f(FFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString DataPath(const QString &Name) const { return FData.filePath(Name); }

  // One string per row, top to bottom as shown, with name and date joined by a blank, such as
  // "Anna 01.02.1980". Comparing these checks order, names and date format at once.
  static QStringList Rows(const TFPeople &Dialog) {
    QStringList rows;
    for (int i = 0; i < Dialog.PeopleList->topLevelItemCount(); ++i) {
      const QTreeWidgetItem *item = Dialog.PeopleList->topLevelItem(i);
      rows << item->text(0) + " " + item->text(1);
    }
    return rows;
  }
  // The point is in viewport coordinates, so the mouse event has to go to the list's viewport and
  // not to the list itself. The row must exist.
  static QPoint RowCentre(QTreeWidget *List, int Row) {
    return List->visualItemRect(List->topLevelItem(Row)).center();
  }
  static void ClickRow(QTreeWidget *List, int Row, Qt::KeyboardModifiers Keys = {}) {
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Keys, RowCentre(List, Row));
  }
  // A double-click as the window system delivers it: press and release, then
  // the second press as a double-click, and its release.
  static void DoubleClickRow(QTreeWidget *List, int Row) {
    ClickRow(List, Row);
    QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, RowCentre(List, Row));
  }
  static void ClickHeader(QTreeWidget *List, int Column) {
    QHeaderView *header = List->header();
    // The middle of the section, well away from its edges, where a press would start resizing the
    // column. A section at 200 that is 100 wide is clicked at x = 250.
    const QPoint p(header->sectionViewportPosition(Column) + header->sectionSize(Column) / 2,
                   header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, p);
  }
  static void Click(QWidget *W) { QTest::mouseClick(W, Qt::LeftButton); }
  // Types Text as an input method delivers it: one key event per character,
  // with the character as its text.
  static void Type(QWidget *W, const QString &Text) {
    // Walks over UTF-16 units but sends whole characters. For "a👩", three units long, the first
    // pass sends one unit and the second sends two and moves the index on by one more, which ends
    // the loop.
    for (qsizetype i = 0; i < Text.size(); ++i) {
      // A character outside the BMP takes two units. Sent as two events, each would carry half a
      // character, which is not valid text on its own.
      const qsizetype n = Text[i].isHighSurrogate() && i + 1 < Text.size() ? 2 : 1;
      QTest::sendKeyEvent(QTest::Click, W, Qt::Key_unknown, Text.mid(i, n), Qt::NoModifier);
      i += n - 1;
    }
  }
  // Adds a person through "Add" and "Add new person".
  static void AddThroughTheDialog(TFPeople &Dialog, const QString &Name) {
    // Relies on the preset name being selected when the dialog opens, so that typing replaces it,
    // and on Return acting as Ok. The birth date is left alone, so the person gets the date the
    // manager was opened with.
    ASSERT_TRUE(WithModal([&] { Click(Dialog.AddBut); },
                          [&](QWidget *W) {
                            auto *add = qobject_cast<TFAddPerson *>(W);
                            ASSERT_NE(add, nullptr);
                            Type(add->PersonName, Name);
                            QTest::keyClick(add->PersonName, Qt::Key_Return);
                          }));
  }

  // Deleted with everything in it when the fixture goes, so no test sees another one's people.
  QTemporaryDir FData;
  // Full path of the people file inside FData, set in SetUp.
  QString FFile;
};

TEST_F(Manager, OpensFocusedOnTheFirstPersonSoReturnUsesItAtOnce) {
  Store(Family);
  TPeopleStore store;
  TRegData settings;
  // The last argument is the date that "Add new person" starts with. It is fixed here so that the
  // results do not depend on the day of the run.
  TFPeople dialog(nullptr, store, settings, QDate(1969, 1, 13));
  EXPECT_EQ(dialog.windowTitle(), "Birth Date Manager");
  EXPECT_EQ(dialog.PeopleList->headerItem()->text(0), "Name");
  EXPECT_EQ(dialog.PeopleList->headerItem()->text(1), "Birth Date");
  EXPECT_EQ(dialog.Hint->text(), "Doubleclick on entry to use it");
  QStringList buttons;
  for (QPushButton *b : {dialog.AddBut, dialog.RemoveBut, dialog.ImportBut, dialog.ExportBut,
                         dialog.UseBut, dialog.OkBut, dialog.CancelBut})
    buttons << b->text();
  EXPECT_EQ(buttons, QStringList({"Add", "Remove", "Import...", "Export...", "Use Selected", "Ok",
                                  "Cancel"}));
  // The stored order, unsorted, dates as the date fields show them.
  EXPECT_EQ(Rows(dialog), QStringList({"Anna 01.02.1980", "Bert 24.12.1975", "Carla 30.06.2001",
                                       "Dieter 15.03.1949"}));
  // A section of -1 means no column is the sort column: the list keeps the file's order until a
  // header is clicked.
  EXPECT_EQ(dialog.PeopleList->header()->sortIndicatorSection(), -1);

  QWidget *focus = nullptr;
  WithModal([&] { dialog.exec(); },
            [&](QWidget *) {
              // The focus comes with the dialog's activation, which can
              // follow its showing by a moment on a loaded machine.
              ASSERT_TRUE(
                  QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000));
              // Kept for the check after exec(), since the focus moves away once the dialog has
              // closed.
              focus = QApplication::focusWidget();
              ASSERT_EQ(dialog.PeopleList->selectedItems().size(), 1);
              EXPECT_EQ(dialog.PeopleList->selectedItems()[0], dialog.PeopleList->topLevelItem(0));
              // Sent to whatever has the focus, not straight to the list, so the test also covers
              // what a user gets by pressing Return right after opening.
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
  EXPECT_EQ(focus, dialog.PeopleList);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_TRUE(dialog.Chosen().has_value());
  EXPECT_EQ(*dialog.Chosen(), Family[0]);
  // Nothing changed, so nothing was written.
  EXPECT_EQ(FileBytes(), EncodePeopleJson(Family));
}

TEST_F(Manager, AddReplacesThePresetNameRefusesABlankOneAndKeepsAnyUnicode) {
  TPeopleStore store;
  TRegData settings;
  TFPeople dialog(nullptr, store, settings, QDate(1969, 1, 13));
  // Shown without exec(), so the test keeps control and only the dialogs opened from it are modal.
  dialog.show();
  // Starts as false and is checked outside, so the test also fails if the step never runs.
  bool refused = false;
  WithModal([&] { Click(dialog.AddBut); },
            [&](QWidget *W) {
              auto *add = qobject_cast<TFAddPerson *>(W);
              ASSERT_NE(add, nullptr);
              EXPECT_EQ(add->windowTitle(), "Add new person");
              EXPECT_EQ(add->OkBut->text(), "Ok");
              EXPECT_EQ(add->CancelBut->text(), "Cancel");
              EXPECT_EQ(add->PersonName->text(), "Name");
              EXPECT_EQ(add->PersonName->selectedText(), "Name");
              EXPECT_EQ(add->focusWidget(), add->PersonName);
              EXPECT_EQ(add->PersonBorn->date(), QDate(1969, 1, 13));
              EXPECT_EQ(add->StatusText->text(), "");
              // Blanks over the selected "Name": refused, the dialog stays.
              Type(add->PersonName, "  \t ");
              Click(add->OkBut);
              EXPECT_TRUE(add->isVisible());
              EXPECT_EQ(add->StatusText->text(), "Enter a name!");
              // An emptied field too, with Return.
              add->PersonName->selectAll();
              QTest::keyClick(add->PersonName, Qt::Key_Backspace);
              QTest::keyClick(add->PersonName, Qt::Key_Return);
              // Return must leave the dialog open and not accepted. If it had closed, the typing
              // below would go into a hidden dialog.
              refused = add->isVisible() && add->result() != QDialog::Accepted;
              // A name in three scripts with an emoji, a date typed in.
              Type(add->PersonName, QString::fromUtf8(" Zoë 李 Σ 🎂 "));
              add->PersonBorn->setFocus();
              // With the year selected, the typed digits replace only that part: 13.01.1969
              // becomes 13.01.2004.
              add->PersonBorn->setSelectedSection(QDateTimeEdit::YearSection);
              QTest::keyClicks(add->PersonBorn, "2004");
              Click(add->OkBut);
              EXPECT_FALSE(add->isVisible());
            });
  EXPECT_TRUE(refused);
  ASSERT_EQ(dialog.People().size(), 1);
  // The blanks at both ends are gone while those between the words remain. Comparing the whole
  // person checks the date along with the name.
  EXPECT_EQ(dialog.People()[0], (TPerson{QString::fromUtf8("Zoë 李 Σ 🎂"), QDate(2004, 1, 13)}));
  // The new person is the selection, so Return would use it.
  EXPECT_TRUE(dialog.PeopleList->topLevelItem(0)->isSelected());

  // Cancel in "Add new person" adds nothing.
  WithModal([&] { Click(dialog.AddBut); },
            [&](QWidget *W) { Click(qobject_cast<TFAddPerson *>(W)->CancelBut); });
  EXPECT_EQ(dialog.People().size(), 1);
  // Ok writes the list.
  Click(dialog.OkBut);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Stored(), dialog.People());
}

TEST_F(Manager, ANameStopsAt100Characters) {
  TFAddPerson add(nullptr, QDate(2000, 1, 1));
  add.show();
  add.PersonName->selectAll();
  // 99 letters and a character outside the BMP (two UTF-16 units): 100.
  Type(add.PersonName, QString(99, 'a') + QString::fromUtf8("👩"));
  // The limit counts characters, not QString units: this text has size 101 but counts as 100. A
  // limit on size() would have cut the emoji off or in half.
  EXPECT_EQ(NameLength(add.PersonName->text()), 100);
  EXPECT_EQ(add.StatusText->text(), "");
  // One character too many is dropped as it is typed. The text before it stays whole, and only now
  // does the reason appear.
  Type(add.PersonName, "b");
  EXPECT_EQ(add.PersonName->text(), QString(99, 'a') + QString::fromUtf8("👩"));
  EXPECT_EQ(add.StatusText->text(), "A name has at most 100 characters.");
}

TEST_F(Manager, RemoveTakesTheSelectedRowsWithoutAQuestion) {
  Store(Family);
  TPeopleStore store;
  TRegData settings;
  TFPeople dialog(nullptr, store, settings, QDate(1969, 1, 13));
  dialog.show();
  ClickRow(dialog.PeopleList, 0);
  ClickRow(dialog.PeopleList, 2, Qt::ControlModifier);
  // Stays null unless a modal dialog opens during the click, which is how the test proves that no
  // question was asked.
  QWidget *asked = nullptr;
  WithModal([&] { Click(dialog.RemoveBut); }, [&](QWidget *W) { asked = W; });
  EXPECT_EQ(asked, nullptr);
  EXPECT_EQ(Rows(dialog), QStringList({"Bert 24.12.1975", "Dieter 15.03.1949"}));
  // The row now in the first removed one's place is selected; Delete in the
  // list removes it.
  EXPECT_TRUE(dialog.PeopleList->topLevelItem(0)->isSelected());
  dialog.PeopleList->setFocus();
  QTest::keyClick(dialog.PeopleList, Qt::Key_Delete);
  EXPECT_EQ(Rows(dialog), QStringList({"Dieter 15.03.1949"}));
  // No click comes before this second Delete, so it works only if the selection moved on to the
  // remaining row after the first one.
  QTest::keyClick(dialog.PeopleList, Qt::Key_Delete);
  EXPECT_TRUE(Rows(dialog).isEmpty());
  // Nothing left to remove or use.
  EXPECT_FALSE(dialog.RemoveBut->isEnabled());
  EXPECT_FALSE(dialog.UseBut->isEnabled());
  // Return on an empty list has nobody to use and must not close the dialog.
  QTest::keyClick(dialog.PeopleList, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  Click(dialog.OkBut);
  EXPECT_TRUE(Stored().isEmpty());
  // A missing file also loads as an empty list, so the check above could not tell whether the
  // empty list was saved.
  EXPECT_TRUE(QFileInfo::exists(FFile));
}

TEST_F(Manager, CancelEscapeAndTheCloseBoxDropAnAddAndARemove) {
  Store(Family);
  const QByteArray before = FileBytes();
  // Each way out is paired with a name for SCOPED_TRACE, so a failure tells which of them broke.
  const std::pair<const char *, std::function<void(TFPeople &)>> ways[] = {
      {"Cancel", [](TFPeople &D) { Click(D.CancelBut); }},
      {"Escape", [](TFPeople &D) { QTest::keyClick(D.PeopleList, Qt::Key_Escape); }},
      {"close box", [](TFPeople &D) { D.close(); }},
  };
  for (const auto &[what, cancel] : ways) {
    SCOPED_TRACE(what);
    TPeopleStore store;
    TRegData settings;
    TFPeople dialog(nullptr, store, settings, QDate(1969, 1, 13));
    WithModal([&] { dialog.exec(); },
              [&](QWidget *) {
                AddThroughTheDialog(dialog, "Extra");
                ClickRow(dialog.PeopleList, 1);
                QTest::keyClick(dialog.PeopleList, Qt::Key_Delete);
                // One added and one removed gives 4 + 1 - 1 = 4, the same as at the start. The
                // count alone would not show that anything changed, hence the comparison of the
                // lists after it.
                EXPECT_EQ(dialog.People().size(), 4);
                EXPECT_NE(dialog.People(), Family);
                cancel(dialog);
                EXPECT_FALSE(dialog.isVisible());
              });
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.Chosen().has_value());
    // Compares bytes and not people, so even a rewrite with the same contents in another form
    // would be noticed. The file is written once before the loop, so each pass also checks the
    // ones before it.
    EXPECT_EQ(FileBytes(), before);
    // A new store reads the file again, so nothing can be left over from the cancelled dialog's
    // store.
    TPeopleStore again;
    TFPeople reopened(nullptr, again, settings, QDate(1969, 1, 13));
    EXPECT_EQ(reopened.People(), Family);
  }
}

TEST_F(Manager, SortsNamesByTheLocalesCollationAndDatesByTime) {
  Store({{"Zoe", QDate(1990, 12, 1)},
         {"adam", QDate(1980, 1, 2)},
         {QString::fromUtf8("Émile"), QDate(2000, 1, 1)},
         {"Bert", QDate(1979, 12, 31)}});
  TPeopleStore store;
  TRegData settings;
  TFPeople dialog(nullptr, store, settings, QDate(1969, 1, 13));
  // Checked before it is replaced below: the program sorts by the user's locale, while the test
  // needs a fixed one to give the same order on every machine.
  EXPECT_EQ(dialog.Collation.locale(), QLocale::system());
  // A German user: case and accents do not put "adam" and "Émile" behind Z,
  // as the code point order would.
  dialog.Collation = QCollator(QLocale(QLocale::German, QLocale::Germany));
  dialog.show();
  ClickHeader(dialog.PeopleList, 0);
  EXPECT_EQ(Rows(dialog), QStringList({"adam 02.01.1980", "Bert 31.12.1979",
                                       QString::fromUtf8("Émile 01.01.2000"), "Zoe 01.12.1990"}));
  // The second click on the same header turns the order round, so the last name comes first.
  ClickHeader(dialog.PeopleList, 0);
  EXPECT_EQ(Rows(dialog).first(), "Zoe 01.12.1990");
  // By date: by time, not by the text (which would put 01.01.2000 first).
  ClickHeader(dialog.PeopleList, 1);
  // As text, the ascending order would be 01.01.2000, 01.12.1990, 02.01.1980, 31.12.1979, the
  // exact reverse of this one. The dates are chosen so that a sort by text cannot pass.
  EXPECT_EQ(Rows(dialog), QStringList({"Bert 31.12.1979", "adam 02.01.1980", "Zoe 01.12.1990",
                                       QString::fromUtf8("Émile 01.01.2000")}));
  // A new person takes its place in the order.
  AddThroughTheDialog(dialog, "New");
  // The list is still sorted by date and 1969 is the earliest year, so the new person goes to the
  // top and not to the end.
  EXPECT_EQ(Rows(dialog)[0], "New 13.01.1969");
  // The list is kept in the order it shows.
  Click(dialog.OkBut);
  const TPeople stored = Stored();
  ASSERT_EQ(stored.size(), 5);
  EXPECT_EQ(stored[0].Name, "New");
  EXPECT_EQ(stored[4].Name, QString::fromUtf8("Émile"));
}

// Adds what is needed to compare the main window's chart with one computed separately, so a test
// can tell that the curve really follows the new birth date.
class MainWindowManager : public Manager {
protected:
  static double FirstPoint(TFMain &W) { return W.Bio()->FBioLines[0]->Points().GetY(0); }
  // The first point of the Physical curve for a birth date, from a chart of
  // its own, over the main window's start date and period.
  static double FirstPointFor(TFMain &W, const QDate &Born) {
    QWidget host;
    TMainBio bio(&host);
    const QDate start = W.DateStart->date();
    // Start date and period come from the main window's own fields, so the two charts can differ
    // only through the birth date.
    bio.Recalculate(ChartRequestFor({Born.year(), Born.month(), Born.day()},
                                    {start.year(), start.month(), start.day()},
                                    W.UpDownPeriod->Position()));
    return bio.FBioLines[0]->Points().GetY(0);
  }
};

TEST_F(MainWindowManager, UseSelectedAndDoubleClickSetTheBirthDateAndRecalculate) {
  const std::pair<const char *, std::function<void(TFPeople &)>> ways[] = {
      {"Use Selected",
       [](TFPeople &D) {
         ClickRow(D.PeopleList, 2);
         Click(D.UseBut);
       }},
      {"double-click", [](TFPeople &D) { DoubleClickRow(D.PeopleList, 2); }},
  };
  for (const auto &[what, use] : ways) {
    SCOPED_TRACE(what);
    Store(Family);
    // A new window for each way, made after the list is stored again, since the pass before has
    // removed Anna from the file.
    TFMain w;
    w.show();
    w.DateStart->setDate(QDate(2002, 3, 4));
    // Brings the chart up to date with the new start date before its first point is noted and
    // before the spy listens. The one signal counted below then belongs to the use of the person.
    w.UpdateChart();
    const double before = FirstPoint(w);
    QSignalSpy spy(&w, &TFMain::ChartUpdated);
    // Remove the first person, then use the third row (Dieter).
    EXPECT_EQ(WithModals([&] { Click(w.fpbut); }, {{"TFPeople",
                                                    [&](QWidget *W) {
                                                      auto &dialog = *qobject_cast<TFPeople *>(W);
                                                      // The first row is selected on opening, so Delete
                                                      // removes Anna. Bert, Carla and Dieter remain, and
                                                      // row 2 is now Dieter, not Carla.
                                                      QTest::keyClick(dialog.PeopleList,
                                                                      Qt::Key_Delete);
                                                      use(dialog);
                                                      EXPECT_FALSE(dialog.isVisible());
                                                    }}}),
              1);
    EXPECT_EQ(w.DateBorn->date(), QDate(1949, 3, 15));
    // Exactly one recalculation: setting the date must neither trigger a second one nor leave the
    // chart as it was.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].value<TChartRequest>().Birth, (TCalendarDate{1949, 3, 15}));
    // Exact equality of doubles is meant here, as both values come from the same calculation with
    // the same input.
    EXPECT_EQ(FirstPoint(w), FirstPointFor(w, QDate(1949, 3, 15)));
    EXPECT_NE(FirstPoint(w), before);
    // The removal was kept.
    EXPECT_EQ(Stored(), TPeople(Family.begin() + 1, Family.end()));
  }
}

TEST_F(MainWindowManager, OkKeepsTheListAndTheSizeAcrossARestartAndUsesNobody) {
  {
    TFMain w;
    w.show();
    const QDate born = w.DateBorn->date();
    WithModals([&] { Click(w.fpbut); }, {{"TFPeople", [&](QWidget *W) {
                                            auto &dialog = *qobject_cast<TFPeople *>(W);
                                            AddThroughTheDialog(dialog, "Grandma");
                                            dialog.resize(520, 360);
                                            Click(dialog.OkBut);
                                          }}});
    // Ok saves but chooses nobody, so the main window's birth date stays as it was.
    EXPECT_EQ(w.DateBorn->date(), born);
    w.close();
  }
  EXPECT_EQ(Stored(), (TPeople{{"Grandma", QDate(1969, 1, 13)}}));
  TFMain again;
  again.show();
  QStringList rows;
  QSize size;
  WithModals([&] { Click(again.fpbut); }, {{"TFPeople", [&](QWidget *W) {
                                              rows = Rows(*qobject_cast<TFPeople *>(W));
                                              size = W->size();
                                              QTest::keyClick(W, Qt::Key_Escape);
                                            }}});
  EXPECT_EQ(rows, QStringList({"Grandma 13.01.1969"}));
  EXPECT_EQ(size, QSize(520, 360));
}

TEST_F(MainWindowManager, ADateTheBirthDateFieldCannotHoldIsRefused) {
  // The store takes any valid date, but the main window's date field starts at 14.09.1752, the
  // lower limit of Qt's date fields. A person from 1643 can therefore be listed but not used.
  Store({{"Newton", QDate(1643, 1, 4)}});
  TFMain w;
  w.show();
  const QDate born = w.DateBorn->date();
  QString message;
  WithModals(
      [&] { Click(w.fpbut); },
      {{"TFPeople", [&](QWidget *W) { QTest::keyClick(W, Qt::Key_Return); }},
       {"QMessageBox", [&](QWidget *W) { message = qobject_cast<QMessageBox *>(W)->text(); }}});
  EXPECT_TRUE(message.contains("04.01.1643 cannot be the birth date")) << message.toStdString();
  EXPECT_TRUE(message.contains("14.09.1752")) << message.toStdString();
  EXPECT_EQ(w.DateBorn->date(), born);
}

TEST_F(MainWindowManager, ADamagedListIsReportedOverTheManagerAndMovedAsideWhenSaved) {
  // Well-formed JSON in which only the second entry is wrong, as there is no 30 February. The
  // entries around it show that one bad person does not cost the others.
  const QByteArray damaged =
      "{\"version\": 1, \"people\": [{\"name\": \"Anna\", \"born\": \"1980-02-01\"},"
      " {\"name\": \"Bad\", \"born\": \"1980-02-30\"}, {\"name\": \"Carla\", \"born\": "
      "\"2001-06-30\"}]}";
  // The file is written directly here and not through the store, so its folder has to be made
  // first.
  QDir().mkpath(QFileInfo(FFile).absolutePath());
  QFile f(FFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(damaged);
  // Closing writes out the buffer, so the main window reads the complete file.
  f.close();

  TFMain w;
  w.show();
  QString message;
  bool dismissed = false, over = false;
  QStringList rows;
  const int steps =
      WithModals([&] { Click(w.fpbut); }, {{"QMessageBox",
                                            [&](QWidget *W) {
                                              message = qobject_cast<QMessageBox *>(W)->text();
                                              // Noted while the message is open, because the
                                              // manager is hidden by the time the checks below
                                              // run.
                                              over = qobject_cast<TFPeople *>(W->parentWidget()) &&
                                                     W->parentWidget()->isVisible();
                                              QTest::keyClick(W, Qt::Key_Return);
                                              dismissed = !W->isVisible();
                                            }},
                                           {"TFPeople", [&](QWidget *W) {
                                              auto &dialog = *qobject_cast<TFPeople *>(W);
                                              rows = Rows(dialog);
                                              // Still nothing written.
                                              EXPECT_EQ(FileBytes(), damaged);
                                              AddThroughTheDialog(dialog, "Dora");
                                              Click(dialog.OkBut);
                                            }}});
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(over);
  EXPECT_TRUE(dismissed);
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(FFile))) << message.toStdString();
  EXPECT_TRUE(message.contains("entry 2 (\"Bad\")")) << message.toStdString();
  EXPECT_TRUE(message.contains("people.json.damaged-")) << message.toStdString();
  EXPECT_EQ(rows, QStringList({"Anna 01.02.1980", "Carla 30.06.2001"}));
  // The readable people keep their order and the new one follows. The bad entry is left out of the
  // new file and survives only in the copy set aside.
  EXPECT_EQ(Stored(), (TPeople{Family[0], Family[2], {"Dora", QDate(1969, 1, 13)}}));
  // The end of the name varies, so the copy is found by pattern. Exactly one must exist.
  const QStringList aside =
      QFileInfo(FFile).dir().entryList({"people.json.damaged-*"}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  QFile kept(QFileInfo(FFile).dir().filePath(aside[0]));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), damaged);
}

TEST_F(Manager, AListThatCannotBeWrittenStaysInTheDialogWithTheReason) {
  // A file where the data folder should be.
  QDir().mkpath(QFileInfo(QFileInfo(FFile).absolutePath()).absolutePath());
  QFile blocker(QFileInfo(FFile).absolutePath());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  TPeopleStore store;
  TRegData settings;
  TFPeople dialog(nullptr, store, settings, QDate(1969, 1, 13));
  dialog.show();
  AddThroughTheDialog(dialog, "Unsaved");
  const QString message = MessageOf([&] { Click(dialog.OkBut); });
  EXPECT_TRUE(message.contains("could not be saved")) << message.toStdString();
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(QFileInfo(FFile).absolutePath())))
      << message.toStdString();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Rows(dialog), QStringList({"Unsaved 13.01.1969"}));
  // Use Selected neither closes nor chooses.
  ClickRow(dialog.PeopleList, 0);
  // Use Selected saves before it closes, so it meets the same obstacle and has to show a message
  // as well.
  EXPECT_FALSE(MessageOf([&] { Click(dialog.UseBut); }).isEmpty());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.Chosen().has_value());
  Click(dialog.CancelBut);
}

class ImportExport : public Manager {
protected:
  // Chooses File in the file dialog that Open shows and clicks its Open or
  // Save button.
  static TModalStep ChooseFile(const QString &File) {
    return {"QFileDialog", [File](QWidget *W) {
              // This and "buttonBox" are the object names inside Qt's own file dialog. A native
              // dialog of the platform has no such children, so the step works only with Qt's.
              auto *edit = W->findChild<QLineEdit *>("fileNameEdit");
              ASSERT_NE(edit, nullptr);
              // Qt's own dialog, not ours: the name is put in its field as a
              // whole (typed character by character, its completer takes
              // over the path).
              edit->setText(File);
              auto *buttons = W->findChild<QDialogButtonBox *>("buttonBox");
              ASSERT_NE(buttons, nullptr);
              // button() gives null for a button the box does not have. That tells an open dialog
              // from a save dialog and lets one step serve import and export.
              QPushButton *accept = buttons->button(QDialogButtonBox::Open)
                                        ? buttons->button(QDialogButtonBox::Open)
                                        : buttons->button(QDialogButtonBox::Save);
              ASSERT_NE(accept, nullptr);
              QTest::mouseClick(accept, Qt::LeftButton);
              EXPECT_FALSE(W->isVisible());
            }};
  }
  // Imports File with "Import..." and its file dialog; gives the report.
  static QString ImportThroughTheDialog(TFPeople &Dialog, const QString &File) {
    QString report;
    const int steps = WithModals(
        [&] { Click(Dialog.ImportBut); },
        {ChooseFile(File),
         {"QMessageBox", [&](QWidget *W) { report = qobject_cast<QMessageBox *>(W)->text(); }}});
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. Two
    // steps mean that both the file dialog and the report came up.
    EXPECT_EQ(steps, 2);
    return report;
  }
  void WriteFile(const QString &Name, const QByteArray &Contents) {
    QFile f(DataPath(Name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Contents);
  }
};

TEST_F(ImportExport, ImportAddsTheGoodLinesAndReportsTheBadOnes) {
  Store({Family[0]});
  WriteFile("friends.csv", "\xEF\xBB\xBFname,born\r\n\"Smith, John\",30.11.1955\r\n"
                           "Nobody,31.02.1980\r\nZo\xC3\xAB,2004-07-19\r\n");
  // The second card's BDAY has month and day but no year. It is the ninth line of the file, and
  // the report has to name that line and not the start of the card.
  WriteFile("contacts.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Emil\r\nBDAY:1990-05-06\r\n"
                            "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nFN:Undated\r\n"
                            "BDAY:--0506\r\nEND:VCARD\r\n");
  TPeopleStore store;
  TRegData settings;
  TFPeople dialog(nullptr, store, settings, QDate(1969, 1, 13));
  dialog.show();
  const QString csvReport = ImportThroughTheDialog(dialog, DataPath("friends.csv"));
  EXPECT_TRUE(csvReport.startsWith("Read 2 people from")) << csvReport.toStdString();
  EXPECT_TRUE(csvReport.contains("1 line was skipped:\nline 3: impossible date \"31.02.1980\""))
      << csvReport.toStdString();
  const QString vcardReport = ImportThroughTheDialog(dialog, DataPath("contacts.vcf"));
  EXPECT_TRUE(vcardReport.startsWith("Read 1 person from")) << vcardReport.toStdString();
  EXPECT_TRUE(vcardReport.contains("line 9: \"Undated\": the birthday has no year"))
      << vcardReport.toStdString();
  // Added after what was there; the last import is the selection.
  EXPECT_EQ(Rows(dialog), QStringList({"Anna 01.02.1980", "Smith, John 30.11.1955",
                                       QString::fromUtf8("Zoë 19.07.2004"), "Emil 06.05.1990"}));
  // The second import replaces the selection of the first, so only Emil is selected and not the
  // people from the CSV file.
  EXPECT_EQ(dialog.PeopleList->selectedItems().size(), 1);
  EXPECT_TRUE(dialog.PeopleList->topLevelItem(3)->isSelected());
  Click(dialog.CancelBut);
  // Imported people are held in the dialog like added ones, so Cancel drops them too.
  EXPECT_EQ(Stored(), TPeople{Family[0]});
}

TEST_F(ImportExport, ExportWritesWhatTheListShowsInTheFormatItsNameAsksFor) {
  TPeople people = Family;
  // Comma, quotes and line break all need quoting or escaping in the exported files, and year 1
  // tests a date with leading zeros. This person is stored last but sorts first by date.
  people.append({"Smith, \"Jr.\"\nthe second", QDate(1, 1, 1)});
  Store(people);
  TPeopleStore store;
  TRegData settings;
  TFPeople dialog(nullptr, store, settings, QDate(1969, 1, 13));
  dialog.show();
  ClickHeader(dialog.PeopleList, 1); // by date
  for (const char *name : {"out.csv", "out.vcf"}) {
    SCOPED_TRACE(name);
    // Replaced only if a message box appears, so a failure prints its text. The expected count of
    // 1 is the file dialog alone: a successful export shows no message.
    QString message = "none";
    EXPECT_EQ(WithModals([&] { Click(dialog.ExportBut); },
                         {ChooseFile(DataPath(name)),
                          {"QMessageBox",
                           [&](QWidget *W) { message = qobject_cast<QMessageBox *>(W)->text(); }}}),
              1)
        << message.toStdString();
    // Reading the file back checks export and import against each other, including the order,
    // which is the sorted one on screen and not the stored one.
    const TImportResult back = ImportPeople(DataPath(name));
    EXPECT_TRUE(back.Skipped.isEmpty());
    EXPECT_EQ(back.People, dialog.People());
    EXPECT_EQ(back.People.first().Born, QDate(1, 1, 1));
  }
  QFile vcf(DataPath("out.vcf"));
  ASSERT_TRUE(vcf.open(QIODevice::ReadOnly));
  // Reading the file back would not show the version or the line ends, so the raw bytes are
  // checked here.
  EXPECT_TRUE(vcf.readAll().startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
  // The list itself is unchanged by exporting.
  Click(dialog.CancelBut);
  EXPECT_EQ(Stored(), people);
}

// The other tests accept whatever path the store gives, so this one spells it out. If the path
// changed, the program would no longer find lists saved earlier.
TEST(PeopleFile, TheProgramKeepsItInTarnwellCyclaraUnderTheDataFolder) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  FixFormatSettings();
  EXPECT_EQ(TPeopleStore::DefaultFilePath(), data.filePath("Tarnwell/Cyclara/people.json"));
}

} // namespace
