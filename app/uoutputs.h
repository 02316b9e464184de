#pragma once
// TOutputs: the output module's commands (app/uoutputmodule.h) on Qt Print
// Support, Qt SVG and libical. The module (app/uoutputplugin.h) is one;
// cyclara_app, which the tests link, holds another, in the same process.
#include "app/uoutputmodule.h"

class TOutputs : public TOutputModule {
public:
  std::shared_ptr<QPrinter> NewPrinter() override;
  void PageSetup(QPrinter &Printer, QWidget *Owner) override;
  void PrintPreview(QPrinter &Printer, const TPrintedPage &Page, QWidget *Owner) override;
  std::unique_ptr<QPaintDevice> NewSvgGenerator(QIODevice &Output, const QSize &Size, int Dpi,
                                                const QString &Title) override;
  std::string CriticalDaysCalendar(const TCalendarDate &Born, const std::vector<TRatedDay> &Days,
                                   std::time_t Stamp) override;
};
