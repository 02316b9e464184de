/*
 * Shows one page in a maximised preview window and prints it on request. Screen and paper share
 * one path: the preview widget emits paintRequested for either, and PaintPage draws on the printer
 * it is handed. The caller's QPrinter is used throughout and must outlive the dialog.
 */
#include "app/fprintpreview.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

TFPrintPreview::TFPrintPreview(QPrinter &Printer, const TPrintedPage &Page, QWidget *Owner)
    : QDialog(Owner), FPrinter(Printer), FPage(Page) {
  setObjectName("FPrintPreview");
  setWindowTitle("Print Preview");
  setFont(FPage.Font);
  // A window of its own with the usual title-bar buttons, not a small dialog.
  setWindowFlags(Qt::Window);

  PrintBut = new QPushButton("Print", this);
  PrintBut->setObjectName("PrintBut");
  CloseBut = new QPushButton("Close", this);
  CloseBut->setObjectName("CloseBut");
  // Keeps Return from printing or closing when the focus is outside the two buttons.
  for (QPushButton *b : {PrintBut, CloseBut})
    b->setAutoDefault(false);
  Preview = new QPrintPreviewWidget(&FPrinter, this);
  Preview->setObjectName("Preview");
  Preview->setViewMode(QPrintPreviewWidget::SinglePageView);
  Preview->setZoomMode(QPrintPreviewWidget::FitInView);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(PrintBut);
  buttons->addWidget(CloseBut);
  buttons->addStretch(1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(Preview, 1);

  connect(Preview, &QPrintPreviewWidget::paintRequested, this, &TFPrintPreview::PaintPage);
  connect(PrintBut, &QPushButton::clicked, this, &TFPrintPreview::PrintButClick);
  connect(CloseBut, &QPushButton::clicked, this, &QDialog::close);
  setWindowState(Qt::WindowMaximized);
}

// The print dialog changes FPrinter itself, so its choices hold for print(), which calls PaintPage
// again through paintRequested.
void TFPrintPreview::PrintButClick() {
  QPrintDialog dialog(&FPrinter, this);
  dialog.setObjectName("PrintDialog1");
  if (dialog.exec() != QDialog::Accepted) return;
  Preview->print();
}

void TFPrintPreview::PaintPage(QPrinter *Printer) {
  // Without a source the page stays blank and no message appears.
  if (!FPage.Source) return;
  QPainter painter;
  if (!painter.begin(Printer)) {
    // The preview always starts; a printer or an output file can refuse.
    const QString target =
        Printer->outputFileName().isEmpty() ? Printer->printerName() : Printer->outputFileName();
    if (FPage.Message)
      FPage.Message(this, QString("The chart could not be printed on %1.").arg(target));
    return;
  }
  // The painter starts at the top-left corner of the printable area.
  const QRect page(QPoint(0, 0), Printer->pageRect(QPrinter::DevicePixel).size().toSize());
  // The offset of the printable area is dropped: one at (100, 100) with 2000 by 3000 dots is
  // passed as (0, 0) with the same size. The resolution goes along because those dots differ in
  // size between devices.
  FPage.Paint(painter, page, Printer->resolution());
}
