#pragma once
// TFMain, the program's one main window: the biorhythm chart in its upper
// panel, the bottom bar with the birth date, the start date, the period and
// the navigation buttons, the status bar and the main menu. It reads the
// per-user settings when it is created and writes them when it closes.
#include "app/udatefield.h"
#include "app/uplacement.h"
#include "app/uregdata.h"
#include "bio/uchartrequest.h"
#include "platform/uhelpcontext.h"

#include <QDate>
#include <QMainWindow>
#include <QMetaType>

#include <functional>
#include <memory>

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QPushButton;
class QStatusBar;
class THelpViewer;
class TMainBio;
class TMessageBoxReporter;
class TUpDown;

// ChartUpdated hands requests on through queued connections and QSignalSpy.
Q_DECLARE_METATYPE(TChartRequest)

// The program's version, four numbers joined by '.', e.g. "1.0.0.0".
QString ProgramVersionText();

// The product's home page, opened by Help > Visit Homepage.
extern const char *const HomePageAddress;

// How TFMain's constructor builds the window.
enum class TMainBuild {
  // Whole: controls, menus, the chart calculated once.
  Whole,
  // Only the window's place, size and state from the settings, so that the
  // program's start can show (map) it before the controls are laid out,
  // which needs the font database (docs/startup.md); CompleteBuild() then
  // builds the rest, before the window is first painted
  // (ShowAndCompleteBuild).
  PlaceFirst,
};

class TFMain : public QMainWindow {
  Q_OBJECT
public:
  // Creates the window and runs its creation handler: reads the settings from
  // Settings (the program's own store when none is given), builds the chart
  // and calculates it once. With TMainBuild::PlaceFirst only the place is
  // read, and CompleteBuild() does the rest.
  explicit TFMain(std::unique_ptr<TRegData> Settings = nullptr, QWidget *Parent = nullptr,
                  TMainBuild Build = TMainBuild::Whole);
  ~TFMain() override;
  // Builds what a TMainBuild::PlaceFirst construction left out, also while
  // the window is shown; a window built whole is left as it is.
  void CompleteBuild();
  // The program's start, for a TMainBuild::PlaceFirst window: shows it and
  // builds the rest right after, before it is first painted; the bottom
  // bar's controls are shown once the chart's first picture is painted,
  // right after it (its labels sized then, and the window's minimum width
  // with them). A window whose stored size is below the default one (640 x
  // 480) is built first and then shown, so that its minimum size holds
  // before it is mapped. BeforeBuild runs right before the controls are
  // built, after the window is shown where it is shown first (the program
  // waits there for its fonts' set-up).
  void ShowAndCompleteBuild(const std::function<void()> &BeforeBuild = {});

  // Reads the two date fields and the period and recalculates the chart.
  void UpdateChart();
  // What UpdateChart gives the chart for the fields as they are now.
  TChartRequest CurrentChartRequest() const;
  // Shows the window normally (restored when minimised) and brings it to the
  // front: what a second start of the program asks for.
  void ShowAndRaise();

  // The settings store, the shared printer (made by the output module at its
  // first use, set to landscape; its page setup is kept for the session; null
  // when the module cannot be loaded, app/uoutputmodule.h), the file-save dialog
  // (it starts in the user's Pictures folder, else the home folder, and then
  // stays in the folder used last).
  TRegData &Settings() { return *FSettings; }
  QPrinter *Printer();
  // The biorhythm view in Panel2.
  TMainBio *Bio() const { return FBio.get(); }
  QFileDialog *SaveDialog();

  QFrame *Panel2;
  QFrame *Panel1;
  QStatusBar *StatusBar1;
  QLabel *StatusText;
  QPushButton *Button1;
  QLabel *Label1;
  TDateField *DateBorn;
  QPushButton *fpbut;
  QLabel *Label2;
  TDateField *DateStart;
  QPushButton *Current;
  QPushButton *SevMin;
  QPushButton *OneMinus;
  QPushButton *SevPlus;
  QPushButton *OnePlus;
  QLabel *Label3;
  QLineEdit *Period;
  TUpDown *UpDownPeriod;
  QPushButton *CustBut;

  QMenu *File1, *SaveAs1, *PrintPreview1, *Edit1, *Biorhythm1, *Help1, *Maintenance1, *Debug1;
  QAction *SaveAsPNG, *SaveAsBMP, *SaveAsJPG, *SaveAsSVG, *SaveAsPDF;
  QAction *PrintBW, *PrintColor, *Print1, *Exit1;
  QAction *Copytoclipboard1, *New1, *DisplayCompatibilityReport1, *ExportCriticalDays1, *Customize1;
  QAction *HowToUseHelp1, *BiorythmUnderstanging1, *VisitHomepage1, *About1;
  QAction *CreateHelp1, *TestRun1, *DateTester1;

signals:
  // UpdateChart handed the chart a new request.
  void ChartUpdated(const TChartRequest &Request);

public slots:
  void Button1Click();
  void DateBornAcceptDate(const QDate &Date);
  void DateStartAcceptDate(const QDate &Date);
  void UpDownPeriodMouseUp();
  void SevMinClick();
  void SevPlusClick();
  void OneMinusClick();
  void OnePlusClick();
  void CurrentClick();
  void CustButClick();
  void VisitHomepage1Click();
  void Print1Click();
  void Exit1Click();
  void DateTester1Click();

  // The chart leaves the screen: Save As in Format ("PNG", "BMP", "JPG",
  // "SVG", "PDF"), the print preview in black and white or colour, Copy.
  void SaveAs1Click(const QString &Format);
  void PrintPreview1Click(bool BlackAndWhite);
  void Copytoclipboard1Click();

  // Commands built elsewhere; their slots are the places to fill in.
  void New1Click();
  void DisplayCompatibilityReport1Click();
  void ExportCriticalDays1Click();
  void fpbutClick();
  void HowToUseHelp1Click();
  void BiorythmUnderstanging1Click();
  void About1Click();
  void CreateHelp1Click();
  void TestRun1Click();
  // F1: Context is the help context of the control that has the focus
  // (HelpContextOf); with nothing focused, the chart's (1005). 0 gives the
  // window's, 1000.
  void FormHelp(int Context);

protected:
  void closeEvent(QCloseEvent *Event) override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void moveEvent(QMoveEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;

private:
  void BuildControls();
  // Gives the bottom bar's labels the size of their texts and the window its
  // minimum width by them; shows the bar's controls where they wait for the
  // window's first picture (FBarPending).
  void CompleteBottomBar();
  void BuildMenus();
  void MakeMenuIcons();
  void FormCreate();
  void FormClose();
  // The per-user settings: read once by FormCreate (the view's once the chart
  // exists), written once by FormClose.
  void ReadSettings();
  void ReadPlace();
  void ReadViewSettings();
  void WriteSettings();
  // The place and size the window has while it is neither maximised nor
  // minimised, kept for the settings while it is.
  void RememberNormalPlace();
  // Brings the window with its frame onto the nearest screen (once it is
  // shown and framed).
  void KeepFrameOnScreen();
  void MoveStartDate(int Days);
  // The status bar's read-out of the highlighted day (udayreadout) for the
  // chart as it is now; nothing before the creation handler has finished.
  void ShowDayValues();
  void HelpRequested();

  std::unique_ptr<TRegData> FSettings;
  // The pack creator's reports of this window's commands, as message boxes.
  std::unique_ptr<TMessageBoxReporter> FReporter;
  THelpViewer *FHelp;
  std::unique_ptr<TMainBio> FBio;
  std::shared_ptr<QPrinter> FPrinter;
  QFileDialog *sd1 = nullptr;
  bool FMenuIconsMade = false;
  // The bottom bar's controls are made but hidden until the chart's first
  // picture is painted.
  bool FBarPending = false;
  bool FPlaceRead = false;
  bool FBuilt = false;
  TWindowPlace FNormalPlace;
  // What the chart was last recalculated for.
  TChartRequest FShownRequest{};
  bool FReadOutDay = false;
};
