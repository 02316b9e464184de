// TFPrintPreview on a chart panel's page, for code that links the program's
// code and the output module's together (cyclara_app).
#include "app/fprintpreview.h"

#include "chart/uspanel.h"

TFPrintPreview::TFPrintPreview(QPrinter &Printer, TStandartPanel &Chart, const QString &Title,
                               bool BlackAndWhite, QWidget *Owner)
    : TFPrintPreview(Printer, ChartPrintedPage(Chart, Title, BlackAndWhite), Owner) {}
