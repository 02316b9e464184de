/*
 * Carries out the module's commands, each independent of the others and with no state kept between
 * calls. The two dialogs live on the stack and run modally, so they are gone when the call
 * returns.
 */
#include "app/uoutputs.h"

#include "app/fprintpreview.h"
#include "chart/usvggenerator.h"
#include "reports/uicalendar.h"

#include <QPageSetupDialog>
#include <QPaintDevice>
#include <QPrinter>

std::shared_ptr<QPrinter> TOutputs::NewPrinter() {
  // Making it loads the print system's backend (CUPS). Without a printer
  // the orientation is only the page layout's.
  auto printer = std::make_shared<QPrinter>();
  printer->setPageOrientation(QPageLayout::Landscape);
  return printer;
}

void TOutputs::PageSetup(QPrinter &Printer, QWidget *Owner) {
  QPageSetupDialog dialog(&Printer, Owner);
  dialog.setObjectName("pds1");
  // The result is not needed: the dialog itself writes an accepted choice into Printer.
  dialog.exec();
}

void TOutputs::PrintPreview(QPrinter &Printer, const TPrintedPage &Page, QWidget *Owner) {
  TFPrintPreview preview(Printer, Page, Owner);
  preview.exec();
}

std::unique_ptr<QPaintDevice> TOutputs::NewSvgGenerator(QIODevice &Output, const QSize &Size,
                                                        int Dpi, const QString &Title) {
  // Without the leading :: the name would find this method, which takes the same arguments, and
  // call itself without end.
  return ::NewSvgGenerator(Output, Size, Dpi, Title);
}

std::string TOutputs::CriticalDaysCalendar(const TCalendarDate &Born,
                                           const std::vector<TRatedDay> &Days, std::time_t Stamp) {
  return ::CriticalDaysCalendar(Born, Days, Stamp);
}
