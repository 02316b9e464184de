#include "app/main.h"

#include "app/fpeople.h"
#include "app/fvis.h"
#include "app/uHTMLHelp.h"
#include "app/udatefield.h"
#include "app/udayreadout.h"
#include "app/uformats.h"
#include "app/uoutputmodule.h"
#include "app/uplacement.h"
#include "app/uregdata.h"
#include "app/ureportcmd.h"
#include "app/usettingnames.h"
#include "app/uupdown.h"
#include "app/uutil.h"
#include "bio/ubdrawer.h"
#include "bio/udate.h"
#include "chart/uexport.h"
#include "chart/uspanel.h"
#include "maintenance/umaintenance.h"
#include "platform/ushell.h"
#include "web/uabout.h"
#include "web/uhelpviewer.h"
#include "web/upackui.h"

#include "cyclara_config.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

const char *const HomePageAddress = CYCLARA_HOMEPAGE;

namespace {

const QDate DefaultBirthDate(1969, 1, 13);
constexpr int32_t DefaultWidth = 640;
constexpr int32_t DefaultHeight = 480;

TCalendarDate ToCalendar(const QDate &Date) {
  return {Date.year(), Date.month(), Date.day()};
}

// Every control of the bottom bar: position in Panel1 and size. Labels size
// themselves (width and height 0).
struct TPlace {
  const char *Name;
  int X, Y, W, H;
};
constexpr TPlace BottomBar[] = {
    {"Button1", 8, 6, 75, 43},    {"Label1", 88, 7, 0, 0},          {"DateBorn", 152, 4, 89, 21},
    {"fpbut", 152, 24, 89, 20},   {"Label2", 248, 7, 0, 0},         {"DateStart", 312, 4, 89, 21},
    {"Current", 312, 24, 89, 20}, {"SevMin", 404, 4, 53, 20},       {"OneMinus", 404, 24, 53, 20},
    {"SevPlus", 452, 4, 53, 20},  {"OnePlus", 452, 24, 53, 20},     {"Label3", 512, 7, 0, 0},
    {"Period", 560, 4, 41, 21},   {"UpDownPeriod", 601, 4, 15, 21}, {"CustBut", 508, 24, 109, 20},
};
constexpr int BottomBarHeight = 55;
constexpr int32_t WindowCoordinateLimit = 32767;
// The chart is never drawn lower than this (pixels).
constexpr int ChartMinimumHeight = 200;
// The period's default and the visible cycles' (the first three: Physical,
// Sensitivity, Intellectual), bit i for cycle i.
constexpr int32_t DefaultPeriod = 30;
constexpr int32_t DefaultCycles = 0b0000111;
constexpr int32_t AllCycles = (1 << CycleCount) - 1;
// "WState": how the window was shown when it closed.
constexpr int32_t StateNormal = 0;
constexpr int32_t StateMaximised = 1;

// The available area of every screen, the primary one first.
QList<QRect> ScreenAreas() {
  QList<QRect> areas;
  const QScreen *primary = QGuiApplication::primaryScreen();
  if (primary) areas << primary->availableGeometry();
  for (const QScreen *screen : QGuiApplication::screens())
    if (screen != primary) areas << screen->availableGeometry();
  return areas;
}

// Maximised, minimised or full screen: a size and place the window manager
// gave, not the user's own.
bool IsNormal(Qt::WindowStates State) {
  return !(State & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

QFrame *MakePanel(QWidget *Parent, const char *Name) {
  auto *panel = new QFrame(Parent);
  panel->setObjectName(Name);
  panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  panel->setLineWidth(1);
  // Panels keep the button-face colour, not the window's grey.
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
  panel->setPalette(palette);
  return panel;
}

// The folder the save dialog starts in: the user's Pictures folder, else the home folder.
QString PicturesFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return !pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath();
}

} // namespace

QString ProgramVersionText() {
  // The build's version, filled up to four numbers.
  QStringList parts = QString(CYCLARA_VERSION).split('.', Qt::SkipEmptyParts);
  while (parts.size() < 4)
    parts << "0";
  QStringList numbers;
  for (int i = 0; i < 4; ++i)
    numbers << QString::number(parts[i].toUInt() & 0xFFFF);
  return numbers.join('.');
}

TFMain::TFMain(std::unique_ptr<TRegData> Settings, QWidget *Parent, TMainBuild Build)
    : QMainWindow(Parent), FSettings(std::move(Settings)),
      FReporter(std::make_unique<TMessageBoxReporter>(this)) {
  setObjectName("FMain");
  // The help calls of this window and of every window below it.
  FHelp = new THelpViewer(*FReporter, QString(), this);
  setWindowTitle(ApplicationTitle);
  setFont(ShellFont());
  SetHelpContext(this, THelpContext::Main);
  if (!FSettings) FSettings = std::make_unique<TRegData>();
  if (Build == TMainBuild::PlaceFirst) {
    ReadPlace();
    return;
  }
  CompleteBuild();
}

void TFMain::CompleteBuild() {
  if (FBuilt) return;
  FBuilt = true;
  BuildControls();
  BuildMenus();
  // Shown already (ShowAndCompleteBuild): the window's parts are shown now,
  // before anything paints the window, not at the event loop's next turn.
  if (isVisible())
    for (QWidget *part :
         {centralWidget(), static_cast<QWidget *>(menuBar()), static_cast<QWidget *>(statusBar())})
      part->show();
  // The window's minimum size (its layout's) holds from here on, so a stored
  // size below it is raised before a window not yet shown is shown; and the
  // layout gives the chart's panel its place, so the chart is drawn once, at
  // the size it is shown at.
  layout()->activate();
  FormCreate();
}

void TFMain::ShowAndCompleteBuild(const std::function<void()> &BeforeBuild) {
  // The minimum size is known only once the controls are laid out. A size
  // below it, raised after the window is mapped, would be raised about the
  // client area (the frame lands 1, 20 pixels up and left of its place
  // under openbox) and would end a maximised window's maximised state; a
  // window smaller than the default size, which lies well above the
  // minimum, is therefore built before it is shown, as a whole one. Shown
  // first, the window's first picture is the chart with the menu, the status
  // bar and the bottom bar's empty panel, and the bar's controls follow right
  // after it (CompleteBottomBar; docs/startup.md).
  if (FNormalPlace.Size.width() >= DefaultWidth && FNormalPlace.Size.height() >= DefaultHeight) {
    show();
    FBarPending = true;
  } else
    FPlaceRead = false; // read again with the minimum, as a whole window reads it
  if (BeforeBuild) BeforeBuild();
  CompleteBuild();
  show();
}

TFMain::~TFMain() {
  // The help windows go before the reporter their viewer speaks through.
  delete FHelp;
}

void TFMain::BuildControls() {
  // The window's own background, the system's grey-text colour, lies behind
  // the two panels; the menu bar and the status bar keep theirs.
  auto *client = new QWidget(this);
  client->setAutoFillBackground(true);
  QPalette palette = client->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Disabled, QPalette::WindowText));
  client->setPalette(palette);
  auto *layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Panel2 = MakePanel(client, "Panel2");
  Panel1 = MakePanel(client, "Panel1");
  Panel1->setFixedHeight(BottomBarHeight);
  SetHelpContext(Panel1, THelpContext::Chart);
  Panel2->installEventFilter(this);
  layout->addWidget(Panel2, 1);
  layout->addWidget(Panel1);
  setCentralWidget(client);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(true);
  StatusText = new QLabel(" Welcome to Cyclara", StatusBar1);
  StatusText->setObjectName("StatusText");
  // A long read-out of the day neither widens the window nor raises its
  // minimum width: what does not fit is cut at the right.
  StatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  StatusBar1->addWidget(StatusText, 1);
  setStatusBar(StatusBar1);

  const QFont labelFont = ShellFont(13);
  auto button = [this](const char *Name, const char *Text) {
    auto *b = new QPushButton(Text, Panel1);
    b->setObjectName(Name);
    b->setAutoDefault(false);
    return b;
  };
  auto label = [this, &labelFont](const char *Name, const char *Text) {
    auto *l = new QLabel(Text, Panel1);
    l->setObjectName(Name);
    l->setFont(labelFont);
    return l;
  };
  // Alt+letter: the underlined letter of a caption presses its button or
  // puts the focus into the field a label names. The menu bar has Alt+F, E,
  // B and H; the four day buttons have no letter of their own.
  Button1 = button("Button1", "&Calculate");
  Label1 = label("Label1", "Birth &Date");
  DateBorn = MakeDateField(Panel1, "DateBorn");
  fpbut = button("fpbut", "&Manager...");
  Label2 = label("Label2", "&Start Date");
  DateStart = MakeDateField(Panel1, "DateStart");
  Current = button("Current", "Set &Today!");
  SevMin = button("SevMin", "-7 Days");
  OneMinus = button("OneMinus", "-1 Day");
  SevPlus = button("SevPlus", "+7 Days");
  OnePlus = button("OnePlus", "+1 Day");
  Label3 = label("Label3", "&Period");
  Period = new QLineEdit(Panel1);
  Period->setObjectName("Period");
  Label1->setBuddy(DateBorn);
  Label2->setBuddy(DateStart);
  Label3->setBuddy(Period);
  UpDownPeriod = new TUpDown(Panel1);
  UpDownPeriod->setObjectName("UpDownPeriod");
  UpDownPeriod->SetRange(10, 60);
  UpDownPeriod->SetIncrement(5);
  UpDownPeriod->SetPosition(30);
  UpDownPeriod->SetAssociate(Period);
  CustBut = button("CustBut", "C&ustomize");
  CustBut->setFont(ShellFont(11, true));

  // The labels take the size of their texts, which needs their font's
  // engine: CompleteBottomBar.
  int right = 0;
  for (const TPlace &place : BottomBar) {
    auto *w = Panel1->findChild<QWidget *>(place.Name, Qt::FindDirectChildrenOnly);
    Q_ASSERT(w);
    if (place.W > 0) {
      w->setGeometry(place.X, place.Y, place.W, place.H);
      right = std::max(right, place.X + place.W);
    } else
      w->move(place.X, place.Y);
  }
  // The window is never narrower than the bottom bar's controls with the
  // bar's frame (CompleteBottomBar), nor lower than a chart of
  // ChartMinimumHeight pixels with the bar, the menu and the status bar.
  // Until the labels have their size, the controls of a fixed size give the
  // width.
  Panel2->setMinimumHeight(ChartMinimumHeight + 2 * Panel2->frameWidth());
  if (FBarPending) {
    Panel1->setMinimumWidth(right + Panel1->frameWidth());
    for (QWidget *w : Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
      w->hide();
  } else
    CompleteBottomBar();

  connect(Button1, &QPushButton::clicked, this, &TFMain::Button1Click);
  connect(DateBorn, &TDateField::DateAccepted, this, &TFMain::DateBornAcceptDate);
  connect(DateStart, &TDateField::DateAccepted, this, &TFMain::DateStartAcceptDate);
  connect(UpDownPeriod, &TUpDown::MouseUp, this, &TFMain::UpDownPeriodMouseUp);
  connect(SevMin, &QPushButton::clicked, this, &TFMain::SevMinClick);
  connect(SevPlus, &QPushButton::clicked, this, &TFMain::SevPlusClick);
  connect(OneMinus, &QPushButton::clicked, this, &TFMain::OneMinusClick);
  connect(OnePlus, &QPushButton::clicked, this, &TFMain::OnePlusClick);
  connect(Current, &QPushButton::clicked, this, &TFMain::CurrentClick);
  connect(CustBut, &QPushButton::clicked, this, &TFMain::CustButClick);
  connect(fpbut, &QPushButton::clicked, this, &TFMain::fpbutClick);
  // Return in a date field or in the period calculates, as Calculate does.
  connect(DateBorn, &TDateField::ReturnPressed, this, &TFMain::Button1Click);
  connect(DateStart, &TDateField::ReturnPressed, this, &TFMain::Button1Click);
  connect(Period, &QLineEdit::returnPressed, this, &TFMain::Button1Click);

  auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::WindowShortcut);
  connect(help, &QShortcut::activated, this, &TFMain::HelpRequested);
}

void TFMain::CompleteBottomBar() {
  for (const TPlace &place : BottomBar)
    if (place.W <= 0)
      Panel1->findChild<QWidget *>(place.Name, Qt::FindDirectChildrenOnly)->adjustSize();
  if (FBarPending) {
    FBarPending = false;
    for (QWidget *w : Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
      w->show();
  }
  Panel1->setMinimumWidth(Panel1->childrenRect().right() + 1 + Panel1->frameWidth());
}

void TFMain::BuildMenus() {
  QMenuBar *bar = menuBar();
  bar->setObjectName("MainMenu1");
  auto menu = [](QMenu *m, const char *Name) {
    m->setObjectName(Name);
    return m;
  };
  auto item = [this](QMenu *m, const char *Name, const char *Text, auto Slot) {
    QAction *a = m->addAction(Text);
    a->setObjectName(Name);
    connect(a, &QAction::triggered, this, Slot);
    return a;
  };
  File1 = menu(bar->addMenu("&File"), "File1");
  SaveAs1 = menu(File1->addMenu("&Save As..."), "SaveAs1");
  SaveAsPNG = SaveAs1->addAction("PNG");
  SaveAsBMP = SaveAs1->addAction("BMP");
  SaveAsJPG = SaveAs1->addAction("JPG");
  SaveAsSVG = SaveAs1->addAction("SVG");
  SaveAsPDF = SaveAs1->addAction("PDF");
  for (QAction *a : {SaveAsPNG, SaveAsBMP, SaveAsJPG, SaveAsSVG, SaveAsPDF}) {
    a->setObjectName("SaveAs" + a->text());
    connect(a, &QAction::triggered, this, [this, a] { SaveAs1Click(a->text()); });
  }
  File1->addSeparator();
  PrintPreview1 = menu(File1->addMenu("Print..."), "PrintPreview1");
  PrintBW = item(PrintPreview1, "PrintBW", "Black && White", [this] { PrintPreview1Click(true); });
  PrintColor = item(PrintPreview1, "PrintColor", "Color", [this] { PrintPreview1Click(false); });
  Print1 = item(File1, "Print1", "Print Setup", &TFMain::Print1Click);
  File1->addSeparator();
  Exit1 = item(File1, "Exit1", "E&xit", &TFMain::Exit1Click);

  Edit1 = menu(bar->addMenu("&Edit"), "Edit1");
  Copytoclipboard1 = item(Edit1, "Copytoclipboard1", "&Copy", &TFMain::Copytoclipboard1Click);

  Biorhythm1 = menu(bar->addMenu("&Biorhythm"), "Biorhythm1");
  New1 = item(Biorhythm1, "New1", "Display Report...", &TFMain::New1Click);
  DisplayCompatibilityReport1 =
      item(Biorhythm1, "DisplayCompatibilityReport1", "Display Compatibility Report...",
           &TFMain::DisplayCompatibilityReport1Click);
  ExportCriticalDays1 = item(Biorhythm1, "ExportCriticalDays1", "Export Critical Days...",
                             &TFMain::ExportCriticalDays1Click);
  Biorhythm1->addSeparator();
  Customize1 = item(Biorhythm1, "Customize1", "&Customize", &TFMain::CustButClick);

  // The standard keys, spelt out: Ctrl+Q is no standard key on Windows.
  SaveAsPNG->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  PrintColor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  Copytoclipboard1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  New1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));

  Help1 = menu(bar->addMenu("&Help"), "Help1");
  HowToUseHelp1 = item(Help1, "HowToUseHelp1", "How To Use Help", &TFMain::HowToUseHelp1Click);
  BiorythmUnderstanging1 = item(Help1, "BiorythmUnderstanging1", "Biorhythm Understanding",
                                &TFMain::BiorythmUnderstanging1Click);
  SetHelpContext(BiorythmUnderstanging1, THelpContext::Main);
  Help1->addSeparator();
  VisitHomepage1 = item(Help1, "VisitHomepage1", "Visit Homepage", &TFMain::VisitHomepage1Click);
  Help1->addSeparator();
  About1 = item(Help1, "About1", "&About", &TFMain::About1Click);

  // Two menus the program never shows.
  Maintenance1 = menu(bar->addMenu("Maintenance"), "Maintenance1");
  CreateHelp1 = item(Maintenance1, "CreateHelp1", "&Create Help", &TFMain::CreateHelp1Click);
  TestRun1 = item(Maintenance1, "TestRun1", "Test Run", &TFMain::TestRun1Click);
  Maintenance1->menuAction()->setVisible(false);
  Debug1 = menu(bar->addMenu("Debug"), "Debug1");
  DateTester1 = item(Debug1, "DateTester1", "Date Tester", &TFMain::DateTester1Click);
  Debug1->menuAction()->setVisible(false);

  // The icons come with the first menu that opens.
  for (QMenu *m : {File1, Edit1, Biorhythm1, Help1})
    connect(m, &QMenu::aboutToShow, this, &TFMain::MakeMenuIcons);
}

void TFMain::MakeMenuIcons() {
  // The menu items' icons load the icon theme, which neither the start nor
  // the time after it should pay for (docs/startup.md); the calendars, which
  // load it too, come when a date field first needs its own (TDateField).
  if (FMenuIconsMade) return;
  FMenuIconsMade = true;
  auto icon = [this](QStyle::StandardPixmap Pixmap) { return style()->standardIcon(Pixmap); };
  SaveAs1->menuAction()->setIcon(icon(QStyle::SP_DialogSaveButton));
  Exit1->setIcon(icon(QStyle::SP_DialogCloseButton));
  BiorythmUnderstanging1->setIcon(icon(QStyle::SP_DialogHelpButton));
  About1->setIcon(icon(QStyle::SP_MessageBoxInformation));
}

bool TFMain::eventFilter(QObject *Watched, QEvent *Event) {
  if (Watched == Panel2 && Event->type() == QEvent::Paint) {
    // The first picture is being painted.
    Panel2->removeEventFilter(this);
    // The bottom bar's controls come right after the chart, with the
    // window's minimum size that their labels settle; the window manager has
    // framed the window by now: the frame too goes onto the screen.
    QTimer::singleShot(0, this, [this] {
      if (FBarPending) CompleteBottomBar();
      KeepFrameOnScreen();
    });
  }
  return QMainWindow::eventFilter(Watched, Event);
}

void TFMain::FormCreate() {
  // The default printer prints landscape: set when Printer() first makes it,
  // before anything prints or shows a printer dialog.

  // Panel1 needs no double-buffering switch: Qt composes every widget's
  // repaint off screen.

  ReadSettings();
  DateStart->setDate(QDate::currentDate());

  FBio = std::make_unique<TMainBio>(Panel2);
  // The first picture's day labels as every later one's.
  FBio->TakeLegendFont();
  // F1 over the chart: the topic of the chart, as over the bottom bar.
  SetHelpContext(FBio->Panel(), THelpContext::Chart);
  ReadViewSettings();
  // Hovering over the chart reads out the day under the mouse.
  new TChartToolTips(FBio->Panel(), [this] {
    return TChartToolTips::TState{FShownRequest, VisibleCycles(*FBio)};
  });

  UpdateChart();
  // The status bar greets at the start; from the next recalculation on it
  // reads out the highlighted day.
  FReadOutDay = true;
}

// The birth date, then (unless read already) the window's place and size,
// and whether it was maximised, each with its default when missing or
// unusable.
void TFMain::ReadSettings() {
  DateBorn->setDate(StoredFieldDate(FSettings->ReadInt("LBorn"), DefaultBirthDate, DateBorn));
  if (!FPlaceRead) ReadPlace();
}

void TFMain::ReadPlace() {
  FPlaceRead = true;
  // Window systems hold coordinates and sizes in 16 bits (X11): a value
  // beyond that, edited by hand, would leave the window unmappable and
  // invisible, so it counts as unusable like a missing one.
  auto outside = [](int32_t v) { return v < -WindowCoordinateLimit || v > WindowCoordinateLimit; };
  int32_t x = FSettings->ReadInt("XPos");
  int32_t y = FSettings->ReadInt("YPos");
  if (x == -1 || y == -1 || outside(x) || outside(y)) x = y = 0;

  int32_t w = FSettings->ReadInt("XW");
  int32_t h = FSettings->ReadInt("YW");
  if (w < 0 || h < 0 || outside(w) || outside(h)) {
    w = DefaultWidth;
    h = DefaultHeight;
  }
  // Onto the nearest screen, at least the minimum size (the frame is not
  // known before the window is shown; KeepFrameOnScreen looks again then;
  // before the controls are built the minimum is not known either, and the
  // layout raises a smaller size before the window is shown,
  // ShowAndCompleteBuild).
  FNormalPlace =
      KeepOnScreen({QPoint(x, y), QSize(w, h)}, QMargins(), minimumSize(), ScreenAreas());
  move(FNormalPlace.FramePos);
  resize(FNormalPlace.Size);

  // Maximised: shown so, with the place above as its normal one.
  if (FSettings->ReadInt("WState") == StateMaximised) setWindowState(Qt::WindowMaximized);
}

// The period and the visible cycles, once the chart exists.
void TFMain::ReadViewSettings() {
  const int32_t period = FSettings->ReadInt("Period");
  const bool periodFits = period >= UpDownPeriod->Min() && period <= UpDownPeriod->Max() &&
                          (period - UpDownPeriod->Min()) % UpDownPeriod->Increment() == 0;
  UpDownPeriod->SetPosition(periodFits ? period : DefaultPeriod);

  int32_t cycles = FSettings->ReadInt("Cycles");
  if (cycles < 0 || cycles > AllCycles) cycles = DefaultCycles;
  for (int i = 0; i < CycleCount; ++i)
    FBio->FBioLines[i]->SetVisible(cycles & (1 << i));
}

// What ReadSettings and ReadViewSettings read, in the same order. A window
// that is maximised (or minimised, or full screen) keeps the normal place
// and size it had before.
void TFMain::WriteSettings() {
  FSettings->WriteInt("LBorn", StoredDayNumber(DateBorn->date()));
  const TWindowPlace place = IsNormal(windowState()) ? TWindowPlace{pos(), size()} : FNormalPlace;
  FSettings->WriteInt("XPos", place.FramePos.x());
  FSettings->WriteInt("YPos", place.FramePos.y());
  FSettings->WriteInt("XW", place.Size.width());
  FSettings->WriteInt("YW", place.Size.height());
  FSettings->WriteInt("WState", windowState() & Qt::WindowMaximized ? StateMaximised : StateNormal);
  FSettings->WriteInt("Period", UpDownPeriod->Position());
  int32_t cycles = 0;
  for (int i = 0; i < CycleCount; ++i)
    if (FBio->FBioLines[i]->Visible()) cycles |= 1 << i;
  FSettings->WriteInt("Cycles", cycles);
  // Whatever else the store holds is no value of the program's (broken lines
  // of a damaged file, names of another program): it goes.
  FSettings->KeepOnly(ProgramSettingNames);
}

void TFMain::RememberNormalPlace() {
  if (isVisible() && IsNormal(windowState())) FNormalPlace = {pos(), size()};
}

void TFMain::moveEvent(QMoveEvent *Event) {
  QMainWindow::moveEvent(Event);
  RememberNormalPlace();
}

void TFMain::resizeEvent(QResizeEvent *Event) {
  QMainWindow::resizeEvent(Event);
  RememberNormalPlace();
}

void TFMain::KeepFrameOnScreen() {
  if (!IsNormal(windowState())) return;
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  const TWindowPlace place = KeepOnScreen({pos(), size()}, margins, minimumSize(), ScreenAreas());
  if (place.Size != size()) resize(place.Size);
  if (place.FramePos != pos()) move(place.FramePos);
}

TChartRequest TFMain::CurrentChartRequest() const {
  return ChartRequestFor(ToCalendar(DateBorn->date()), ToCalendar(DateStart->date()),
                         UpDownPeriod->Position());
}

void TFMain::UpdateChart() {
  const TChartRequest request = CurrentChartRequest();
  FBio->Recalculate(request);
  FShownRequest = request;
  ShowDayValues();
  emit ChartUpdated(request);
}

void TFMain::ShowDayValues() {
  if (FReadOutDay) StatusText->setText(ChartStatusText(FShownRequest, VisibleCycles(*FBio)));
}

void TFMain::ShowAndRaise() {
  if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

QPrinter *TFMain::Printer() {
  // A QPrinter loads the print system's backend (CUPS), which a start that
  // prints nothing should not wait for, and the output module that makes it
  // Qt Print Support. Without a printer nothing happens.
  if (!FPrinter)
    if (TOutputModule *outputs = OutputModule(this)) FPrinter = outputs->NewPrinter();
  return FPrinter.get();
}

QFileDialog *TFMain::SaveDialog() {
  if (!sd1) {
    sd1 = new QFileDialog(this);
    sd1->setObjectName("sd1");
    sd1->setAcceptMode(QFileDialog::AcceptSave);
    sd1->setDirectory(PicturesFolder());
  }
  return sd1;
}

void TFMain::Button1Click() {
  UpdateChart();
}

void TFMain::DateBornAcceptDate(const QDate &Date) {
  DateBorn->setDate(Date);
  UpdateChart();
}

void TFMain::DateStartAcceptDate(const QDate &Date) {
  DateStart->setDate(Date);
  UpdateChart();
}

void TFMain::UpDownPeriodMouseUp() {
  UpdateChart();
}

void TFMain::MoveStartDate(int Days) {
  DateStart->setDate(DateStart->date().addDays(Days));
  UpdateChart();
}

void TFMain::SevMinClick() {
  MoveStartDate(-7);
}
void TFMain::SevPlusClick() {
  MoveStartDate(7);
}
void TFMain::OneMinusClick() {
  MoveStartDate(-1);
}
void TFMain::OnePlusClick() {
  MoveStartDate(1);
}

void TFMain::CurrentClick() {
  DateStart->setDate(QDate::currentDate());
  UpdateChart();
}

void TFMain::CustButClick() {
  Tbvis dialog(this);
  TBioLinesVisibility curves(FBio->FBioLines);
  dialog.Biov = &curves;
  dialog.exec();
  // The chart and the day's values show the dialog's choice from here on.
  if (TStdPanel *panel = FBio->Panel()) panel->Redraw();
  ShowDayValues();
}

void TFMain::VisitHomepage1Click() {
  TUtils::OpenDocument(HomePageAddress, false);
}

void TFMain::Print1Click() {
  // Paper and orientation for the next print; the printer's own settings
  // keep the choice for the session. Nothing is printed here.
  if (QPrinter *printer = Printer()) OutputModule(this)->PageSetup(*printer, this);
}

void TFMain::Exit1Click() {
  close();
}

void TFMain::DateTester1Click() {
  const int32_t n = EncodeDayNumber(1979, 1, 11);
  int32_t y = 0, m = 0, d = 0;
  DecodeDayNumber(n, y, m, d);
  ShowMessage(this, QString::asprintf("%d.%d.%d", y, m, d));
}

// Save As: the chart as the panel shows it now, in a file the user names in
// sd1 ("cyclara-DD.MM.YYYY.png" for the start date is proposed).
void TFMain::SaveAs1Click(const QString &Format) {
  const std::optional<TChartFormat> format = ChartFormatNamed(Format);
  TStdPanel *panel = FBio->Panel();
  if (!format || !panel) return;
  // An SVG drawing is written by the output module: without it, its message
  // and no file dialog.
  if (*format == TChartFormat::Svg && !OutputModule(this)) return;
  QFileDialog *dialog = SaveDialog();
  dialog->setNameFilter(ChartFormatFilter(*format));
  dialog->setDefaultSuffix(ChartFormatSuffix(*format));
  dialog->selectFile(WithChartSuffix(
      "cyclara-" + DateStart->date().toString(TFormatSettings::ShortDateFormat), *format));
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
  const QString file = WithChartSuffix(dialog->selectedFiles().constFirst(), *format);
  // The next Save As starts in this folder, also when a path was typed.
  dialog->setDirectory(QFileInfo(file).absolutePath());
  QString reason;
  if (!SaveChart(*panel, file, *format, false, reason))
    ShowMessage(this, "The chart could not be saved. " + reason);
}

// Print...: the print preview of the chart's page in black and white or in colour.
void TFMain::PrintPreview1Click(bool BlackAndWhite) {
  TStdPanel *panel = FBio->Panel();
  if (!panel) return;
  const QString title = QString("Birth date: %1    Start date: %2    Period: %3 days")
                            .arg(DateBorn->date().toString(TFormatSettings::ShortDateFormat),
                                 DateStart->date().toString(TFormatSettings::ShortDateFormat))
                            .arg(UpDownPeriod->Position());
  QPrinter *printer = Printer();
  if (!printer) return;
  OutputModule(this)->PrintPreview(*printer, ChartPrintedPage(*panel, title, BlackAndWhite), this);
}

// Copy: the picture Save As PNG writes, onto the clipboard.
void TFMain::Copytoclipboard1Click() {
  if (TStdPanel *panel = FBio->Panel())
    if (QMimeData *data = ChartMimeData(*panel)) QGuiApplication::clipboard()->setMimeData(data);
}

// The report and birth-date-list commands.
// Display Report...: the 30 days from the start date, on the visible cycles.
void TFMain::New1Click() {
  const TChartRequest r = CurrentChartRequest();
  ShowThirtyDayReport({this, TUtils::TempFolder(), *FReporter}, r.Birth, r.Mark,
                      VisibleCycles(*FBio));
}
// Display Compatibility Report...: asks for the partner's birth date, then
// shows the report.
void TFMain::DisplayCompatibilityReport1Click() {
  if (const std::optional<TPartner> partner = AskPartner(this, *FSettings, DateBorn))
    ShowCompatibilityReport({this, TUtils::TempFolder(), *FReporter}, ToCalendar(DateBorn->date()),
                            ToCalendar(partner->Born), partner->Name);
}
// Export Critical Days...: the critical days of the year from the start date,
// on the visible cycles, into an iCalendar file.
void TFMain::ExportCriticalDays1Click() {
  const TChartRequest r = CurrentChartRequest();
  ExportCriticalDaysCommand(this, r.Birth, r.Mark, VisibleCycles(*FBio));
}
// Manager...: the Birth Date Manager; the person used there gives the birth
// date, and the chart is recalculated for it.
void TFMain::fpbutClick() {
  const std::optional<TPerson> person = RunBirthDateManager(this, *FSettings, DateBorn->date());
  if (!person || !SetDateIfItFits(this, DateBorn, person->Born, "the birth date", "Birth Date"))
    return;
  UpdateChart();
}

// How To Use Help: help on help.
void TFMain::HowToUseHelp1Click() {
  WinHelp(this, HelpFilePath, HELP_HELPONHELP, 0);
}
// Biorhythm Understanding: the help topic of context 1000.
void TFMain::BiorythmUnderstanging1Click() {
  HtmlHelp(this, HelpFilePath, HH_HELP_CONTEXT, HelpContextNumber(THelpContext::Main));
}
// F1: the help topic of Context (1000 when it is 0).
void TFMain::FormHelp(int Context) {
  HtmlHelp(this, HelpFilePath, HH_HELP_CONTEXT,
           Context != 0 ? Context : HelpContextNumber(THelpContext::Main));
}

// About: the About window.
void TFMain::About1Click() {
  ShowAbout(TUtils::TempFolder(), ProgramVersionText(), *FReporter);
}
// Maintenance > Create Help: pack the help pages.
void TFMain::CreateHelp1Click() {
  MaintenanceCreateHelp(*FReporter, [](const QString &File) { TUtils::OpenDocument(File, false); });
}
// Maintenance > Test Run.
void TFMain::TestRun1Click() {
  MaintenanceTestRun(*FReporter);
}

void TFMain::HelpRequested() {
  // With nothing focused in the window, F1 is about what the window shows:
  // the chart.
  QWidget *focus = QApplication::focusWidget();
  FormHelp(focus && isAncestorOf(focus) ? HelpContextOf(focus)
                                        : HelpContextNumber(THelpContext::Chart));
}

void TFMain::closeEvent(QCloseEvent *Event) {
  FormClose();
  QMainWindow::closeEvent(Event);
}

void TFMain::FormClose() {
  HtmlHelp(this, HelpFilePath, HH_CLOSE_ALL, 0);
  WriteSettings();
}
