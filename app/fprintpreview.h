#pragma once
// TFPrintPreview: the "Print Preview" window. It shows, maximised, the one
// landscape page the chart prints on (the title line with the birth date,
// the start date and the period, the chart below it), in black and white or
// in colour. "Print" opens the platform's print dialog and prints that page
// on the printer chosen there; "Close" closes the window. The chart on the
// screen keeps its colours throughout: the page is drawn by the chart's own
// drawers onto the printer, never onto the screen.
//
// Part of the output module (app/uoutputmodule.h): it links Qt Print Support
// and nothing of the program's; the page comes drawn by the program.
#include "app/uoutputmodule.h"

#include <QDialog>

class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class TStandartPanel;

class TFPrintPreview : public QDialog {
  Q_OBJECT
public:
  // Printer is the program's printer: its page setup lays out the page and
  // the print dialog changes it. Page draws the page (the title line and the
  // chart, TFMain::PrintPreview1Click).
  TFPrintPreview(QPrinter &Printer, const TPrintedPage &Page, QWidget *Owner);
  // The page of Chart, as the main window prints it (ChartPrintedPage). Only
  // for code that links the program's code and the module's together
  // (cyclara_app, app/fprintpreviewchart.cpp): the module knows no chart.
  TFPrintPreview(QPrinter &Printer, TStandartPanel &Chart, const QString &Title, bool BlackAndWhite,
                 QWidget *Owner);

  QPushButton *PrintBut;
  QPushButton *CloseBut;
  QPrintPreviewWidget *Preview;

public slots:
  // The platform's print dialog on the printer; on accepting it, the page is printed.
  void PrintButClick();

private slots:
  // Draws the page onto Printer: the preview's pages and the print itself.
  void PaintPage(QPrinter *Printer);

private:
  QPrinter &FPrinter;
  TPrintedPage FPage;
};
