// TFMain: the main window's controls, its settings at creation and closing,
// and the commands that recalculate the chart, driven with real input events.
#include "app/fpeople.h"
#include "app/fprintpreview.h"
#include "app/fvis.h"
#include "app/main.h"
#include "app/udatefield.h"
#include "app/uformats.h"
#include "app/uupdown.h"
#include "bio/ubdrawer.h"
#include "chart/uspanel.h"
#include "modal_helper.h"
#include "settings_fixture.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyleOptionSpinBox>

#include <climits>

namespace {

class MainWindow : public SettingsFolder {
protected:
  std::unique_ptr<TFMain> Create() {
    auto w = std::make_unique<TFMain>();
    return w;
  }
  // The requests the chart received since the spy was set up.
  static std::vector<TChartRequest> Requests(const QSignalSpy &spy) {
    std::vector<TChartRequest> r;
    for (const auto &args : spy)
      r.push_back(args.at(0).value<TChartRequest>());
    return r;
  }
  static void Click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
  // A press and release on the upper (+1) or lower (-1) half of the up-down.
  static void ClickUpDown(TUpDown *u, int Direction) {
    const QPoint p(u->width() / 2, Direction > 0 ? u->height() / 4 : u->height() * 3 / 4);
    QTest::mouseClick(u, Qt::LeftButton, {}, p);
  }
  // Sets the period with the up-down, as the user does.
  static void SetPeriod(TFMain &w, int Period) {
    while (w.UpDownPeriod->Position() < Period)
      ClickUpDown(w.UpDownPeriod, 1);
    while (w.UpDownPeriod->Position() > Period)
      ClickUpDown(w.UpDownPeriod, -1);
  }
};

TCalendarDate D(int y, int m, int d) {
  return {y, m, d};
}

// The text a caption shows: a single '&' marks the next letter as the
// mnemonic and is not drawn, "&&" draws one '&'.
QString VisibleText(const QString &Caption) {
  QString shown;
  for (qsizetype i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&' && i + 1 < Caption.size()) ++i;
    shown += Caption[i];
  }
  return shown;
}

// The available area of the screen the tests' windows open on.
QRect ScreenArea() {
  return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST_F(MainWindow, FirstStartShowsTheDefaults) {
  auto w = Create();
  EXPECT_EQ(w->DateBorn->date(), QDate(1969, 1, 13));
  EXPECT_EQ(w->DateBorn->text(), "13.01.1969");
  EXPECT_EQ(w->DateStart->date(), QDate::currentDate());
  EXPECT_EQ(w->Period->text(), "30");
  EXPECT_EQ(w->UpDownPeriod->Position(), 30);
  EXPECT_EQ(w->pos(), QPoint(0, 0));
  EXPECT_EQ(w->size(), QSize(640, 480));
  EXPECT_EQ(w->windowTitle(), "Cyclara");
  EXPECT_EQ(w->StatusText->text(), " Welcome to Cyclara");
  const TChartRequest r = w->CurrentChartRequest();
  EXPECT_EQ(r.Birth, D(1969, 1, 13));
  EXPECT_EQ(r.Period, 30);
  EXPECT_EQ(r.Mark, D(QDate::currentDate().year(), QDate::currentDate().month(),
                      QDate::currentDate().day()));
}

TEST_F(MainWindow, EveryControlOfTheBottomBarAtItsPlace) {
  auto w = Create();
  w->show();
  struct Place {
    const char *name;
    QRect rect; // width 0: a label, only its position counts
    const char *text;
  };
  const Place places[] = {
      {"Button1", {8, 6, 75, 43}, "Calculate"},     {"Label1", {88, 7, 0, 0}, "Birth Date"},
      {"DateBorn", {152, 4, 89, 21}, nullptr},      {"fpbut", {152, 24, 89, 20}, "Manager..."},
      {"Label2", {248, 7, 0, 0}, "Start Date"},     {"DateStart", {312, 4, 89, 21}, nullptr},
      {"Current", {312, 24, 89, 20}, "Set Today!"}, {"SevMin", {404, 4, 53, 20}, "-7 Days"},
      {"OneMinus", {404, 24, 53, 20}, "-1 Day"},    {"SevPlus", {452, 4, 53, 20}, "+7 Days"},
      {"OnePlus", {452, 24, 53, 20}, "+1 Day"},     {"Label3", {512, 7, 0, 0}, "Period"},
      {"Period", {560, 4, 41, 21}, "30"},           {"UpDownPeriod", {601, 4, 15, 21}, nullptr},
      {"CustBut", {508, 24, 109, 20}, "Customize"},
  };
  for (const Place &p : places) {
    auto *c = w->Panel1->findChild<QWidget *>(p.name);
    ASSERT_NE(c, nullptr) << p.name;
    if (p.rect.width() == 0)
      EXPECT_EQ(c->pos(), p.rect.topLeft()) << p.name;
    else
      EXPECT_EQ(c->geometry(), p.rect) << p.name;
    if (!p.text) continue;
    QString text;
    if (auto *b = qobject_cast<QPushButton *>(c)) text = VisibleText(b->text());
    if (auto *l = qobject_cast<QLabel *>(c)) text = VisibleText(l->text());
    if (auto *e = qobject_cast<QLineEdit *>(c)) text = e->text();
    EXPECT_EQ(text, p.text) << p.name;
  }
  EXPECT_TRUE(w->CustBut->font().bold());
  EXPECT_EQ(w->Label1->font().pixelSize(), 13);
  EXPECT_EQ(w->font().pixelSize(), 11);
  // Panel1 is the bottom bar, Panel2 the rest, the status bar below both.
  EXPECT_EQ(w->Panel1->height(), 55);
  EXPECT_EQ(w->Panel1->width(), w->centralWidget()->width());
  EXPECT_EQ(w->Panel1->geometry().bottom(), w->centralWidget()->height() - 1);
  EXPECT_EQ(w->Panel2->geometry().top(), 0);
  EXPECT_EQ(w->Panel2->geometry().bottom() + 1, w->Panel1->geometry().top());
  EXPECT_GT(w->StatusBar1->geometry().top(), w->centralWidget()->geometry().bottom());
  EXPECT_EQ(HelpContextOf(w->DateBorn), 1005);
  EXPECT_EQ(HelpContextOf(w->Panel2), 1000);
  // The date fields: four-digit years, a drop-down calendar titled "Date"
  // (made when first needed).
  for (TDateField *field : {w->DateBorn, w->DateStart}) {
    EXPECT_EQ(field->displayFormat(), "dd.MM.yyyy");
    EXPECT_TRUE(field->calendarPopup());
    EXPECT_EQ(field->Calendar()->windowTitle(), "Date");
  }
  EXPECT_TRUE(w->Period->isReadOnly());
}

// The program's start: the first picture is the chart, and the bottom bar's
// controls follow it, each at its place and size, with the window's minimum
// size that a window built whole has.
TEST_F(MainWindow, ShownFirstTheChartIsPaintedBeforeTheBottomBarsControls) {
  const QSize wholeMinimum = Create()->minimumSize();
  TFMain w(nullptr, nullptr, TMainBuild::PlaceFirst);
  struct TFirstPaint : QObject {
    TFMain *Window;
    int Paints = 0;
    int ControlsShownThen = -1;
    bool eventFilter(QObject *Watched, QEvent *Event) override {
      if (Event->type() == QEvent::Paint && Watched->objectName() == "Panel2" && Paints++ == 0) {
        ControlsShownThen = 0;
        for (QWidget *c : Window->Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
          ControlsShownThen += c->isVisible();
      }
      return false;
    }
  } firstPaint;
  firstPaint.Window = &w;
  qApp->installEventFilter(&firstPaint);
  w.ShowAndCompleteBuild();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return firstPaint.Paints > 0 && w.CustBut->isVisible(); }, 5000));
  EXPECT_GT(firstPaint.Paints, 0);
  EXPECT_EQ(firstPaint.ControlsShownThen, 0);
  for (QWidget *c : w.Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString();
    if (qobject_cast<QLabel *>(c)) {
      EXPECT_EQ(c->size(), c->sizeHint());
    }
  }
  EXPECT_EQ(w.minimumSize(), wholeMinimum);
  qApp->removeEventFilter(&firstPaint);
}

TEST_F(MainWindow, MenusWithEveryItemAndTheTwoHiddenOnes) {
  auto w = Create();
  auto texts = [](QMenu *m) {
    QStringList t;
    for (QAction *a : m->actions())
      t << (a->isSeparator() ? "-" : a->text());
    return t;
  };
  QStringList bar;
  for (QAction *a : w->menuBar()->actions())
    if (a->isVisible()) bar << a->text();
  EXPECT_EQ(bar, QStringList({"&File", "&Edit", "&Biorhythm", "&Help"}));
  EXPECT_EQ(texts(w->File1),
            QStringList({"&Save As...", "-", "Print...", "Print Setup", "-", "E&xit"}));
  EXPECT_EQ(texts(w->SaveAs1), QStringList({"PNG", "BMP", "JPG", "SVG", "PDF"}));
  EXPECT_EQ(texts(w->PrintPreview1), QStringList({"Black && White", "Color"}));
  EXPECT_EQ(texts(w->Edit1), QStringList({"&Copy"}));
  EXPECT_EQ(texts(w->Biorhythm1),
            QStringList({"Display Report...", "Display Compatibility Report...",
                         "Export Critical Days...", "-", "&Customize"}));
  EXPECT_EQ(texts(w->Help1), QStringList({"How To Use Help", "Biorhythm Understanding", "-",
                                          "Visit Homepage", "-", "&About"}));
  EXPECT_FALSE(w->Maintenance1->menuAction()->isVisible());
  EXPECT_FALSE(w->Debug1->menuAction()->isVisible());
  EXPECT_EQ(texts(w->Maintenance1), QStringList({"&Create Help", "Test Run"}));
  EXPECT_EQ(texts(w->Debug1), QStringList({"Date Tester"}));
}

TEST_F(MainWindow, ChartWindowsFor4March2002) {
  auto w = Create();
  w->show();
  w->DateStart->setDate(QDate(2002, 3, 4));
  QSignalSpy spy(w.get(), &TFMain::ChartUpdated);
  Click(w->Button1);
  ClickUpDown(w->UpDownPeriod, -1); // 25
  SetPeriod(*w, 10);
  const auto r = Requests(spy);
  ASSERT_EQ(r.size(), 5u); // Calculate, then one per release on the up-down
  EXPECT_EQ(r[0], (TChartRequest{D(1969, 1, 13), D(2002, 2, 17), 30, D(2002, 3, 4)}));
  EXPECT_EQ(r[1], (TChartRequest{D(1969, 1, 13), D(2002, 2, 19), 25, D(2002, 3, 4)}));
  EXPECT_EQ(r[4], (TChartRequest{D(1969, 1, 13), D(2002, 2, 27), 10, D(2002, 3, 4)}));
  EXPECT_EQ(w->Period->text(), "10");
  // What the chart itself now holds.
  const TMainBio &bio = *w->Bio();
  EXPECT_EQ(bio.FAxesDrawer->FStartYear, 2002);
  EXPECT_EQ(bio.FAxesDrawer->FStartMonth, 2);
  EXPECT_EQ(bio.FAxesDrawer->FStartDay, 27);
  EXPECT_EQ(bio.FAxesDrawer->FPeriod, 10);
  EXPECT_EQ(bio.FAxesDrawer->FMarkDay, 4);
  EXPECT_EQ(bio.Panel()->X1(), 10.0);
  for (TBioLineDrawer *curve : bio.FBioLines)
    EXPECT_EQ(curve->Points().Count(), 11);
}

TEST_F(MainWindow, TheChartFillsTheUpperPanel) {
  auto w = Create();
  w->show();
  TStdPanel *panel = w->Bio()->Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parentWidget(), w->Panel2);
  EXPECT_EQ(panel->geometry(), w->Panel2->contentsRect());
  EXPECT_EQ(HelpContextOf(panel), 1005);
  // The main window gives the chart panel its context; the view sets none.
  EXPECT_EQ(panel->property("HelpContext").toInt(), 1005);
  w->resize(800, 600);
  QTest::qWait(0);
  EXPECT_EQ(panel->geometry(), w->Panel2->contentsRect());
}

TEST_F(MainWindow, CustomizeOpensTheDialogOnTheChartsCurves) {
  auto w = Create();
  w->show();
  auto ticks = [](QWidget *modal) {
    std::array<bool, 7> t{};
    auto *dialog = qobject_cast<Tbvis *>(modal);
    EXPECT_NE(dialog, nullptr);
    if (dialog)
      for (int i = 0; i < 7; ++i)
        t[i] = dialog->bv->item(i)->checkState() == Qt::Checked;
    return t;
  };
  // Pixels of the Self-awareness curve's teal in the chart.
  auto teal = [&] {
    const QImage image = w->Bio()->Panel()->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += (image.pixel(x, y) & 0xFFFFFF) == 0x008080;
    return n;
  };
  EXPECT_EQ(teal(), 0);
  std::array<bool, 7> first{};
  ASSERT_TRUE(WithModal([&] { Click(w->CustBut); },
                        [&](QWidget *modal) {
                          first = ticks(modal);
                          // Tick "48 Day: Self-awareness" and "53 Day: Spiritual"
                          // with the keyboard, then close.
                          auto *dialog = static_cast<Tbvis *>(modal);
                          dialog->bv->setFocus();
                          for (int row : {5, 6}) {
                            dialog->bv->setCurrentRow(row);
                            QTest::keyClick(dialog->bv, Qt::Key_Space);
                          }
                          EXPECT_EQ(teal(), 0); // nothing is repainted while the dialog is open
                          QTest::mouseClick(dialog->Button1, Qt::LeftButton);
                        }));
  EXPECT_EQ(first, (std::array<bool, 7>{true, true, true, false, false, false, false}));
  EXPECT_TRUE(w->Bio()->FBioLines[6]->Visible());
  EXPECT_TRUE(w->Bio()->FBioLines[5]->Visible());
  EXPECT_FALSE(w->Bio()->FBioLines[4]->Visible());
  EXPECT_GT(teal(), 50); // the chart shows the change once the dialog has closed
  // The menu item opens the same dialog, now with Spiritual ticked.
  std::array<bool, 7> second{};
  WithModal([&] { w->Customize1->trigger(); }, [&](QWidget *modal) { second = ticks(modal); });
  EXPECT_EQ(second, (std::array<bool, 7>{true, true, true, false, false, true, true}));
}

TEST_F(MainWindow, PrintSetupShowsThePageSetupDialogOnTheLandscapePrinter) {
  auto w = Create();
  ASSERT_NE(w->Printer(), nullptr);
  EXPECT_EQ(w->Printer()->pageLayout().orientation(), QPageLayout::Landscape);
  QString shown, name;
  EXPECT_TRUE(WithModal([&] { w->Print1->trigger(); },
                        [&](QWidget *modal) {
                          shown = modal->metaObject()->className();
                          name = modal->objectName();
                        }));
  EXPECT_EQ(shown, "QPageSetupDialog");
  EXPECT_EQ(name, "pds1");
}

// Receives the addresses the desktop is asked to open.
class AddressCatcher : public QObject {
  Q_OBJECT
public:
  QList<QUrl> Urls;
public slots:
  void Open(const QUrl &Url) { Urls << Url; }
};

TEST_F(MainWindow, VisitHomepageOpensTheHomePage) {
  auto w = Create();
  AddressCatcher catcher;
  QDesktopServices::setUrlHandler("https", &catcher, "Open");
  w->VisitHomepage1->trigger();
  QDesktopServices::unsetUrlHandler("https");
  ASSERT_EQ(catcher.Urls.size(), 1);
  EXPECT_EQ(catcher.Urls[0].toString(), HomePageAddress);
}

TEST_F(MainWindow, PeriodStepsByFiveFrom10To60WithoutWrapping) {
  auto w = Create();
  w->show();
  QSignalSpy spy(w.get(), &TFMain::ChartUpdated);
  for (int i = 0; i < 8; ++i)
    ClickUpDown(w->UpDownPeriod, 1);
  EXPECT_EQ(w->UpDownPeriod->Position(), 60);
  EXPECT_EQ(w->Period->text(), "60");
  EXPECT_EQ(spy.size(), 8); // every release recalculates, even at the end
  EXPECT_EQ(Requests(spy).back().Period, 60);
  for (int i = 0; i < 12; ++i)
    ClickUpDown(w->UpDownPeriod, -1);
  EXPECT_EQ(w->Period->text(), "10");
  // Typing is refused; the arrow keys move the period, which counts at the next command.
  spy.clear();
  w->Period->setFocus();
  QTest::keyClicks(w->Period, "45");
  EXPECT_EQ(w->Period->text(), "10");
  QTest::keyClick(w->Period, Qt::Key_Up);
  QTest::keyClick(w->Period, Qt::Key_Up);
  EXPECT_EQ(w->Period->text(), "20");
  EXPECT_EQ(spy.size(), 0);
  Click(w->Button1);
  ASSERT_EQ(spy.size(), 1);
  EXPECT_EQ(Requests(spy)[0].Period, 20);
}

TEST_F(MainWindow, NavigationButtonsMoveTheStartDate) {
  auto w = Create();
  w->show();
  const QDate start(2002, 3, 4);
  w->DateStart->setDate(start);
  QSignalSpy spy(w.get(), &TFMain::ChartUpdated);
  struct Step {
    QPushButton *button;
    QDate expected;
  };
  const Step steps[] = {
      {w->SevPlus, start.addDays(7)},     {w->SevPlus, start.addDays(14)},
      {w->SevMin, start.addDays(7)},      {w->OnePlus, start.addDays(8)},
      {w->OneMinus, start.addDays(7)},    {w->OneMinus, start.addDays(6)},
      {w->Current, QDate::currentDate()},
  };
  int n = 0;
  for (const Step &s : steps) {
    Click(s.button);
    ++n;
    EXPECT_EQ(w->DateStart->date(), s.expected) << s.button->text().toStdString();
    ASSERT_EQ(spy.size(), n);
    const QDate e = s.expected;
    EXPECT_EQ(Requests(spy).back().Mark, D(e.year(), e.month(), e.day()));
  }
}

TEST_F(MainWindow, ChoosingADateInTheCalendarRecalculates) {
  auto w = Create();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  w->DateStart->setDate(QDate(2002, 3, 4));
  QSignalSpy spy(w.get(), &TFMain::ChartUpdated);
  // A typed date takes effect only at the next command.
  w->DateBorn->setFocus();
  w->DateBorn->setSelectedSection(QDateTimeEdit::YearSection);
  QTest::keyClicks(w->DateBorn, "1980");
  EXPECT_EQ(w->DateBorn->date(), QDate(1980, 1, 13));
  EXPECT_EQ(spy.size(), 0);
  // Open the drop-down calendar with the mouse on its button.
  const QRect arrow(w->DateStart->width() - 16, 0, 16, w->DateStart->height());
  QTest::mouseClick(w->DateStart, Qt::LeftButton, {}, arrow.center());
  QCalendarWidget *calendar = w->DateStart->calendarWidget();
  ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 2000));
  // Move to the next day and accept it with Return.
  QWidget *view = calendar->findChild<QAbstractItemView *>();
  ASSERT_NE(view, nullptr);
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(w->DateStart->date(), QDate(2002, 3, 5));
  ASSERT_GE(spy.size(), 1);
  EXPECT_EQ(Requests(spy).back(),
            (TChartRequest{D(1980, 1, 13), D(2002, 2, 18), 30, D(2002, 3, 5)}));
}

TEST_F(MainWindow, BirthDateAndPlacementComeBackAfterClosing) {
  {
    auto w = Create();
    w->show();
    w->DateBorn->setDate(QDate(1980, 1, 31));
    w->move(40, 30);
    w->resize(700, 520);
    EXPECT_TRUE(w->close());
  }
  EXPECT_TRUE(ReadFile().contains("LBorn=723211")) << ReadFile().constData();
  auto w = Create();
  EXPECT_EQ(w->DateBorn->text(), "31.01.1980");
  EXPECT_EQ(w->pos(), QPoint(40, 30));
  EXPECT_EQ(w->size(), QSize(700, 520));
}

TEST_F(MainWindow, ExitClosesTheWindowAndWritesTheSettings) {
  auto w = Create();
  w->show();
  w->Exit1->trigger();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(ReadFile().contains("LBorn=719175"));
  EXPECT_TRUE(ReadFile().contains("XW=640"));
}

TEST_F(MainWindow, ClosingLeavesOnlyTheProgramsValuesInTheFile) {
  // A damaged file: the values other parts of the program keep (the
  // compatibility report's partner, the Birth Date Manager's size), then
  // binary garbage that reads as dozens of keys, in sections of their own too.
  QByteArray Contents = "[General]\nLPartner=731278\nPeopleXW=500\nPeopleYW=400\nNoValueOfOurs=1\n"
                        "[Other]\nx=1\n";
  QRandomGenerator Random(7);
  for (int i = 0; i < 4000; ++i)
    Contents += char(Random.bounded(256));
  WriteFile(Contents);
  {
    auto w = Create();
    w->show();
    EXPECT_TRUE(w->close());
  }
  EXPECT_EQ(ReadFile(), "[General]\nCycles=7\nLBorn=719175\nLPartner=731278\nPeopleXW=500\n"
                        "PeopleYW=400\nPeriod=30\nWState=0\nXPos=0\nXW=640\nYPos=0\nYW=480\n");
}

TEST_F(MainWindow, UnusableStoredValuesFallBackToTheDefaults) {
  struct Case {
    const char *file;
    QDate born;
    QPoint pos;
    QSize size;
  };
  const Case cases[] = {
      // "XPos" stored as text reads as -1: both edges become 0.
      {"[General]\nXPos=abc\nYPos=50\nXW=700\nYW=500\n", {1969, 1, 13}, {0, 0}, {700, 500}},
      // A stored -1 is a missing value too.
      {"[General]\nXPos=30\nYPos=-1\n", {1969, 1, 13}, {0, 0}, {640, 480}},
      // One negative size gives 640 x 480.
      {"[General]\nLBorn=0\nXPos=5\nYPos=6\nXW=700\nYW=-2\n", {1969, 1, 13}, {5, 6}, {640, 480}},
      {"[General]\nLBorn=-7\nXW=-1\nYW=300\n", {1969, 1, 13}, {0, 0}, {640, 480}},
      // Day numbers edited by hand: beyond what the field shows, the default.
      {"[General]\nLBorn=2147483647\n", {1969, 1, 13}, {0, 0}, {640, 480}},
      {"[General]\nLBorn=366\n", {1969, 1, 13}, {0, 0}, {640, 480}},
      {"[General]\nLBorn=730485\n", {1999, 12, 31}, {0, 0}, {640, 480}},
      {"[General]\nLBorn=731278\n", {2002, 3, 4}, {0, 0}, {640, 480}},
      // Beyond what a window system can place or map.
      {"[General]\nXPos=2000000000\nYPos=10\nXW=2000000000\nYW=400\n",
       {1969, 1, 13},
       {0, 0},
       {640, 480}},
      {"[General]\nXPos=-40000\nYPos=10\nXW=500\nYW=40000\n", {1969, 1, 13}, {0, 0}, {640, 480}},
      // Within 16 bits: usable, and brought onto the screen.
      {"[General]\nXPos=-300\nYPos=-20\nXW=32767\nYW=300\n",
       {1969, 1, 13},
       ScreenArea().topLeft(),
       {ScreenArea().width(), 300}},
      // A damaged file.
      {"\xff\xfe[\0\0XPos\n==\x80", {1969, 1, 13}, {0, 0}, {640, 480}},
  };
  for (const Case &c : cases) {
    WriteFile(QByteArray(c.file, qstrlen(c.file) + (c.file[0] == '\xff' ? 6 : 0)));
    auto w = Create();
    EXPECT_EQ(w->DateBorn->date(), c.born) << c.file;
    EXPECT_EQ(w->pos(), c.pos) << c.file;
    EXPECT_EQ(w->size(), c.size) << c.file;
  }
}

TEST_F(MainWindow, DateTesterShowsTheDecodedDate) {
  auto w = Create();
  EXPECT_EQ(MessageOf([&] { w->DateTester1->trigger(); }), "1979.1.11");
}

TEST_F(MainWindow, ASecondStartRestoresAndRaisesTheWindow) {
  auto w = Create();
  w->showMinimized();
  EXPECT_TRUE(w->windowState() & Qt::WindowMinimized);
  w->ShowAndRaise();
  EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindow, AStoredPlaceOffTheScreenIsBroughtOntoIt) {
  const QRect a = ScreenArea();
  auto created = Create();
  const QSize minimum = created->minimumSize();
  created.reset();
  struct Case {
    QString file;
    QPoint pos;
    QSize size;
  };
  auto file = [](int x, int y, int w, int h) {
    return QString("[General]\nXPos=%1\nYPos=%2\nXW=%3\nYW=%4\n").arg(x).arg(y).arg(w).arg(h);
  };
  const Case cases[] = {
      // A place that fits stays as it is.
      {file(40, 30, 640, 480), {40, 30}, {640, 480}},
      // Beyond the right and lower edges (a monitor that is gone): moved
      // back by as much as needed, the size kept.
      {file(a.right() + 2000, a.bottom() - 100, 640, 480),
       {a.right() + 1 - 640, a.bottom() + 1 - 480},
       {640, 480}},
      // Beyond the left and upper edges.
      {file(-3000, -900, 640, 480), a.topLeft(), {640, 480}},
      // Larger than the screen: as large as the screen, at its corner.
      {file(50, 50, 20000, 15000), a.topLeft(), a.size()},
      // A width of 0 (or 128) is raised to the minimum before the window is
      // shown, so it does not move by its frame at every start.
      {file(10, 20, 0, 0), {10, 20}, minimum},
      {file(10, 20, 128, 400), {10, 20}, {minimum.width(), 400}},
  };
  for (const Case &c : cases) {
    WriteFile(c.file.toUtf8());
    auto w = Create();
    EXPECT_EQ(w->pos(), c.pos) << c.file.toStdString();
    EXPECT_EQ(w->size(), c.size) << c.file.toStdString();
    // Shown, it stays there, and closing it writes what it shows.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTest::qWait(20);
    const QRect frame = w->frameGeometry();
    EXPECT_TRUE(a.contains(frame)) << c.file.toStdString();
    const QPoint pos = w->pos();
    const QSize size = w->size();
    w->close();
    w.reset();
    QSettings stored(FilePath(), QSettings::IniFormat);
    EXPECT_EQ(QPoint(stored.value("XPos").toInt(), stored.value("YPos").toInt()), pos);
    EXPECT_EQ(QSize(stored.value("XW").toInt(), stored.value("YW").toInt()), size);
  }
}

TEST_F(MainWindow, TheWindowCannotBeMadeSmallerThanTheBottomBarAndA200PixelChart) {
  WriteFile("[General]\nCycles=127\n"); // the longest read-out of the day
  auto w = Create();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  w->resize(1, 1);
  QTest::qWait(20);
  EXPECT_EQ(w->size(), w->minimumSize());
  // The status bar's read-out of seven cycles, longer than the bar, neither
  // widens the window nor its minimum.
  const QSize minimum = w->minimumSize();
  Click(w->Button1);
  QTest::qWait(20);
  EXPECT_GT(w->StatusText->sizeHint().width(), w->width());
  EXPECT_EQ(w->minimumSize(), minimum);
  EXPECT_EQ(w->size(), minimum);
  TStdPanel *chart = w->Bio()->Panel();
  EXPECT_EQ(chart->height(), 200);
  // Every control of the bar whole inside its frame, the rightmost one at
  // its edge: a pixel less would cut it.
  int right = 0;
  for (QWidget *c : w->Panel1->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
    EXPECT_TRUE(w->Panel1->contentsRect().contains(c->geometry())) << c->objectName().toStdString();
    right = std::max(right, c->geometry().right());
  }
  EXPECT_EQ(right, w->Panel1->contentsRect().right());
  // The status bar and the menu bar still have their room below and above.
  EXPECT_GT(w->StatusBar1->height(), 0);
  EXPECT_GE(w->centralWidget()->geometry().top(), w->menuBar()->geometry().bottom());
}

TEST_F(MainWindow, AMaximisedWindowComesBackMaximisedAndUnmaximisesToItsPlace) {
  {
    auto w = Create();
    w->show();
    w->move(40, 30);
    w->resize(700, 520);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->size() != QSize(700, 520); }, 2000));
    EXPECT_TRUE(w->close());
  }
  QSettings stored(FilePath(), QSettings::IniFormat);
  EXPECT_EQ(stored.value("WState").toString(), "1");
  EXPECT_EQ(stored.value("XPos").toString(), "40");
  EXPECT_EQ(stored.value("YPos").toString(), "30");
  EXPECT_EQ(stored.value("XW").toString(), "700");
  EXPECT_EQ(stored.value("YW").toString(), "520");

  auto w = Create();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
  EXPECT_NE(w->size(), QSize(700, 520));
  w->showNormal();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->size() == QSize(700, 520); }, 2000));
  EXPECT_EQ(w->pos(), QPoint(40, 30));
  EXPECT_TRUE(w->close());
  EXPECT_EQ(QSettings(FilePath(), QSettings::IniFormat).value("WState").toString(), "0");

  // Anything but 1 is a normal window.
  for (const char *state : {"0", "2", "-1", "3", "maximised"}) {
    WriteFile(QByteArray("[General]\nWState=") + state + "\n");
    auto n = Create();
    n->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(n.get()));
    EXPECT_FALSE(n->windowState() & Qt::WindowMaximized) << state;
    EXPECT_EQ(n->size(), QSize(640, 480)) << state;
  }
}

TEST_F(MainWindow, PeriodAndVisibleCyclesComeBackAfterClosing) {
  {
    auto w = Create();
    w->show();
    SetPeriod(*w, 45);
    // Aesthetic on, Sensitivity off, in the Customize dialog.
    ASSERT_TRUE(WithModal([&] { Click(w->CustBut); },
                          [&](QWidget *modal) {
                            auto *dialog = static_cast<Tbvis *>(modal);
                            dialog->bv->setFocus();
                            for (int row : {1, 4}) {
                              dialog->bv->setCurrentRow(row);
                              QTest::keyClick(dialog->bv, Qt::Key_Space);
                            }
                            QTest::mouseClick(dialog->Button1, Qt::LeftButton);
                          }));
    EXPECT_TRUE(w->close());
  }
  QSettings stored(FilePath(), QSettings::IniFormat);
  EXPECT_EQ(stored.value("Period").toString(), "45");
  EXPECT_EQ(stored.value("Cycles").toString(), QString::number(0b0010101));

  auto w = Create();
  EXPECT_EQ(w->UpDownPeriod->Position(), 45);
  EXPECT_EQ(w->Period->text(), "45");
  EXPECT_EQ(w->Bio()->FAxesDrawer->FPeriod, 45); // the first chart is drawn with it
  std::array<bool, 7> shown{};
  for (int i = 0; i < 7; ++i)
    shown[i] = w->Bio()->FBioLines[i]->Visible();
  EXPECT_EQ(shown, (std::array<bool, 7>{true, false, true, false, true, false, false}));
  w.reset();

  // Values the window cannot show give the defaults; every set of cycles,
  // none included, is one it can.
  struct Case {
    const char *file;
    int period;
    int cycles;
  };
  const Case cases[] = {
      {"[General]\nPeriod=60\nCycles=127\n", 60, 127},
      {"[General]\nPeriod=10\nCycles=0\n", 10, 0},
      {"[General]\nPeriod=5\nCycles=128\n", 30, 7},
      {"[General]\nPeriod=65\nCycles=-1\n", 30, 7},
      {"[General]\nPeriod=33\nCycles=-100\n", 30, 7},
      {"[General]\nPeriod=abc\nCycles=x\n", 30, 7},
      {"[General]\nPeriod=-2147483648\nCycles=2147483647\n", 30, 7},
  };
  for (const Case &c : cases) {
    WriteFile(c.file);
    auto v = Create();
    EXPECT_EQ(v->UpDownPeriod->Position(), c.period) << c.file;
    EXPECT_EQ(v->Bio()->FAxesDrawer->FPeriod, c.period) << c.file;
    int cycles = 0;
    for (int i = 0; i < 7; ++i)
      cycles |= v->Bio()->FBioLines[i]->Visible() << i;
    EXPECT_EQ(cycles, c.cycles) << c.file;
  }
}

TEST_F(MainWindow, ReturnInADateFieldOrThePeriodCalculates) {
  auto w = Create();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  w->DateStart->setDate(QDate(2002, 3, 4));
  QSignalSpy spy(w.get(), &TFMain::ChartUpdated);
  // A typed birth year counts at Return, not before.
  w->DateBorn->setFocus();
  w->DateBorn->setSelectedSection(QDateTimeEdit::YearSection);
  QTest::keyClicks(w->DateBorn, "1980");
  EXPECT_EQ(spy.size(), 0);
  QTest::keyClick(w->DateBorn, Qt::Key_Return);
  ASSERT_EQ(spy.size(), 1);
  EXPECT_EQ(Requests(spy)[0], (TChartRequest{D(1980, 1, 13), D(2002, 2, 17), 30, D(2002, 3, 4)}));
  // A typed start day, with the keypad's Enter.
  w->DateStart->setFocus();
  w->DateStart->setSelectedSection(QDateTimeEdit::DaySection);
  QTest::keyClicks(w->DateStart, "10");
  EXPECT_EQ(spy.size(), 1);
  QTest::keyClick(w->DateStart, Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_EQ(spy.size(), 2);
  EXPECT_EQ(Requests(spy)[1].Mark, D(2002, 3, 10));
  // The period stepped with the arrow keys, then Return.
  w->Period->setFocus();
  QTest::keyClick(w->Period, Qt::Key_Up);
  EXPECT_EQ(spy.size(), 2);
  QTest::keyClick(w->Period, Qt::Key_Return);
  ASSERT_EQ(spy.size(), 3);
  EXPECT_EQ(Requests(spy)[2].Period, 35);
  // Return elsewhere (a button that has the focus presses nothing).
  w->SevPlus->setFocus();
  QTest::keyClick(w->SevPlus, Qt::Key_Return);
  EXPECT_EQ(spy.size(), 3);
}

TEST_F(MainWindow, F4AndAltDownOpenADateFieldsCalendar) {
  auto w = Create();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  const QDate start(2002, 3, 4);
  w->DateStart->setDate(start);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  for (TDateField *field : {w->DateBorn, w->DateStart})
    for (const Case &c : {Case{Qt::Key_F4, Qt::NoModifier}, Case{Qt::Key_Down, Qt::AltModifier}}) {
      const QDate before = field->date();
      QCalendarWidget *calendar = field->Calendar();
      field->setFocus();
      QTest::keyClick(field, c.key, c.modifiers);
      EXPECT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 2000))
          << field->objectName().toStdString() << " " << c.key;
      EXPECT_EQ(field->date(), before); // Alt+Down is not Down
      EXPECT_EQ(calendar->selectedDate(), before);
      // The calendar's own keys then choose the day.
      QWidget *view = calendar->findChild<QAbstractItemView *>();
      ASSERT_NE(view, nullptr);
      QTest::keyClick(view, Qt::Key_Escape);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); }, 2000));
    }
  // Down alone still steps the day back.
  w->DateStart->setFocus();
  w->DateStart->setSelectedSection(QDateTimeEdit::DaySection);
  QTest::keyClick(w->DateStart, Qt::Key_Down);
  EXPECT_EQ(w->DateStart->date(), start.addDays(-1));
  EXPECT_FALSE(w->DateStart->Calendar()->isVisible());
}

TEST_F(MainWindow, ShortcutsRunTheirCommands) {
  qputenv("XDG_DATA_HOME", Folder().toLocal8Bit());
  auto w = Create();
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  // The keys go to the active window, as the user's do. (Qt's offscreen
  // platform leaves a closed dialog the active window when its window
  // system's focus never left the main window.)
  auto key = [&](QWidget *Focus, Qt::Key Key, Qt::KeyboardModifiers Modifiers) {
    if (QApplication::activeWindow() != w.get()) QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    Focus->setFocus();
    QTest::keyClick(Focus, Key, Modifiers);
  };
  auto press = [&](Qt::Key Key) { key(w->Button1, Key, Qt::ControlModifier); };

  // Ctrl+S: Save As PNG.
  QStringList filters;
  EXPECT_TRUE(WithModal([&] { press(Qt::Key_S); },
                        [&](QWidget *modal) {
                          auto *dialog = qobject_cast<QFileDialog *>(modal);
                          ASSERT_NE(dialog, nullptr);
                          EXPECT_EQ(dialog->objectName(), "sd1");
                          filters = dialog->nameFilters();
                        }));
  EXPECT_EQ(filters, QStringList({"PNG image (*.png)"}));

  // Ctrl+P: the print preview in colour (the curves' blue is on the page).
  int blue = -1;
  EXPECT_TRUE(WithModal(
      [&] {
        press(Qt::Key_P);
        (void)QTest::qWaitFor([&] { return blue >= 0; }, 5000);
      },
      [&](QWidget *modal) {
        auto *preview = qobject_cast<TFPrintPreview *>(modal);
        ASSERT_NE(preview, nullptr) << modal->metaObject()->className();
        QTest::qWait(100);
        const QImage page = preview->Preview->grab().toImage();
        blue = 0;
        for (int y = 0; y < page.height(); ++y)
          for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            blue += c.blue() > 150 && c.red() < 100 && c.green() < 100;
          }
      }));
  EXPECT_GT(blue, 0);

  // Ctrl+C: the chart onto the clipboard.
  QGuiApplication::clipboard()->clear();
  press(Qt::Key_C);
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->Bio()->Panel()->size());

  // Alt+letters: the fields' labels give them the focus, the buttons press.
  struct Letter {
    Qt::Key key;
    QWidget *focus;
  };
  for (const Letter &l : {Letter{Qt::Key_D, w->DateBorn}, Letter{Qt::Key_S, w->DateStart},
                          Letter{Qt::Key_P, w->Period}}) {
    key(w->Button1, l.key, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), l.focus) << l.key;
  }
  w->DateStart->setDate(QDate(2002, 3, 4));
  // A button's letter presses it as a click does (Qt shows the press for a
  // moment first).
  QSignalSpy spy(w.get(), &TFMain::ChartUpdated);
  key(w->Period, Qt::Key_C, Qt::AltModifier); // Calculate
  EXPECT_TRUE(QTest::qWaitFor([&] { return spy.size() == 1; }, 2000));
  key(w->Period, Qt::Key_T, Qt::AltModifier); // Set Today!
  EXPECT_TRUE(QTest::qWaitFor([&] { return spy.size() == 2; }, 2000));
  EXPECT_EQ(w->DateStart->date(), QDate::currentDate());
  struct Opens {
    Qt::Key key;
    const char *dialog;
  };
  for (const Opens &o : {Opens{Qt::Key_U, "Tbvis"}, Opens{Qt::Key_M, "TFPeople"}}) {
    QString shown;
    EXPECT_TRUE(WithModal(
        [&] {
          key(w->Period, o.key, Qt::AltModifier);
          (void)QTest::qWaitFor([&] { return !shown.isEmpty(); }, 2000);
        },
        [&](QWidget *modal) { shown = modal->metaObject()->className(); }));
    EXPECT_EQ(shown, o.dialog);
  }

  // Ctrl+Q: Exit, which writes the settings.
  press(Qt::Key_Q);
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(ReadFile().contains("LBorn=719175"));
  qunsetenv("XDG_DATA_HOME");
}

TEST(Formats, FixedWhateverTheUsersLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  FixFormatSettings();
  EXPECT_EQ(QLocale().decimalPoint(), ".");
  EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), "1234.5");
  EXPECT_EQ(QString::asprintf("%.2f", 2.5), "2.50");
  EXPECT_EQ(QDate(2002, 3, 4).toString(TFormatSettings::ShortDateFormat), "04.03.2002");
  EXPECT_EQ(QCoreApplication::applicationName(), "Cyclara");
}

TEST(ProgramVersionText, FourNumbersFromTheBuildsVersion) {
  const QString v = ProgramVersionText();
  const QStringList parts = v.split('.');
  ASSERT_EQ(parts.size(), 4) << v.toStdString();
  for (const QString &p : parts) {
    bool ok = false;
    p.toUInt(&ok);
    EXPECT_TRUE(ok) << v.toStdString();
  }
}

} // namespace

#include "test_fmain.moc"
