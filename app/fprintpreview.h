#pragma once
// TFPrintPreview: the "Print Preview" window. It shows, maximised, the one
// landscape page the chart prints on (the title line with the birth date,
// the start date and the period, the chart below it), in black and white or
// in colour. "Print" opens the platform's print dialog and prints that page
// on the printer chosen there; "Close" closes the window. The chart on the
// screen keeps its colours throughout: the page is drawn by the chart's own
// drawers onto the printer, never onto the screen.
#include <QDialog>
#include <QPointer>
#include <QString>

class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class TStandartPanel;

class TFPrintPreview : public QDialog {
  Q_OBJECT
public:
  // Printer is the program's printer: its page setup lays out the page and
  // the print dialog changes it. Chart is the panel whose picture is printed.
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
  QPointer<TStandartPanel> FChart;
  QString FTitle;
  bool FBlackAndWhite;
};
