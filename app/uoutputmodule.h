// The output module. The commands that hand the chart or the critical days
// to something outside the program (Print Setup, the Print Preview and its
// printing, the chart saved as SVG, the critical days as an iCalendar file)
// live in a module of their own, cyclara_output, the only part of the
// program that links Qt Print Support, Qt SVG and libical. The program loads
// it at the first of those commands: a start that prints and exports nothing
// does not load those libraries (docs/startup.md). Printing does not load the
// web engine: the web viewer is a module of its own (web/uwebmodule.h).
//
// This header is all the program sees of the module: TOutputModule, the
// interface the module implements, and the calls that load it. It includes
// nothing of those libraries.
#pragma once

#include "reports/urules.h"

#include <QFont>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QtPlugin>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QIODevice;
class QPaintDevice;
class QPainter;
class QPrinter;
class QRect;
class QWidget;
class TStandartPanel;

// The message shown when the module cannot be loaded, by the command that
// needed it.
inline constexpr char OutputModuleFailedText[] =
    "Printing, saving the chart as SVG and exporting the critical days are not available: "
    "the output module cannot be loaded.";

// The page a print preview shows and prints.
struct TPrintedPage {
  // What the page is drawn from: nothing is drawn once it is gone.
  QPointer<QObject> Source;
  // Draws the page with Painter into Page (device pixels of the painter's
  // device, whose resolution is Dpi).
  std::function<void(QPainter &Painter, const QRect &Page, int Dpi)> Paint;
  // The preview window's font.
  QFont Font;
  // Shows the program's plain message box with Text over Owner.
  std::function<void(QWidget *Owner, const QString &Text)> Message;
};

// The page the main window prints: Title in a line above the chart of Chart,
// in black and white when BlackAndWhite (DrawChartPage, chart/uexport.h),
// the windows' font and the program's message box.
TPrintedPage ChartPrintedPage(TStandartPanel &Chart, const QString &Title, bool BlackAndWhite);

// What the module offers. The program gets it from OutputModule().
class TOutputModule {
public:
  virtual ~TOutputModule() = default;

  // A printer on the system's default printer, set to landscape.
  virtual std::shared_ptr<QPrinter> NewPrinter() = 0;
  // The platform's page setup dialog ("pds1") on Printer, modal over Owner:
  // its choice stays in Printer. Nothing is printed.
  virtual void PageSetup(QPrinter &Printer, QWidget *Owner) = 0;
  // The "Print Preview" window (TFPrintPreview) of Page on Printer, modal over
  // Owner; the call returns once it has closed.
  virtual void PrintPreview(QPrinter &Printer, const TPrintedPage &Page, QWidget *Owner) = 0;
  // The SVG export's drawing surface (chart/usvggenerator.h).
  virtual std::unique_ptr<QPaintDevice> NewSvgGenerator(QIODevice &Output, const QSize &Size,
                                                        int Dpi, const QString &Title) = 0;
  // The iCalendar file of the critical days (reports/uicalendar.h); raises
  // std::runtime_error when libical fails.
  virtual std::string CriticalDaysCalendar(const TCalendarDate &Born,
                                           const std::vector<TRatedDay> &Days,
                                           std::time_t Stamp) = 0;
};

#define TOutputModule_iid "com.tarnwell.Cyclara.TOutputModule/1.0"
Q_DECLARE_INTERFACE(TOutputModule, TOutputModule_iid)

// The module's file, looked for in the web viewer module's folders
// (ModuleCandidates in web/uwebmodule.h).
QString OutputModuleFileName();

// The module, loaded at the first call. Null when it cannot be loaded: then
// OutputModuleFailedText is shown, with ReportTo as the box's owner, and the
// next call tries again.
TOutputModule *OutputModule(QWidget *ReportTo);
// The same without a message box: when the module cannot be loaded, Why says
// why.
TOutputModule *OutputModule(QString &Why);

// Whether the module's code is in this process: loaded, or linked in.
bool OutputModuleLoaded();

// A program that links the module's code (the tests link cyclara_app, which
// holds it) hands it over here; OutputModule() then loads no file.
void SetLinkedOutputModule(TOutputModule *Module);

// Makes the chart's SVG export draw on the module's generator, loading the
// module at the first SVG export (chart/uexport.h). The program calls it at
// its start.
void UseOutputModuleForSvg();
