/*
 * Keeps one process-wide pointer to the output module, set by the first successful load or by
 * SetLinkedOutputModule and returned from then on without another load. The overload that shows a
 * message box and the SVG device maker both go through the quiet overload, so they share that
 * pointer. A failed load leaves it null.
 */
#include "app/uoutputmodule.h"

#include "chart/uexport.h"
#include "chart/uspanel.h"
#include "platform/ushell.h"
#include "web/uwebmodule.h"

#include <QPaintDevice>

// Set by the build: the module's file name.
#ifndef CYCLARA_OUTPUTMODULE_FILE
#define CYCLARA_OUTPUTMODULE_FILE "libcyclara_output.so"
#endif

namespace {

TOutputModule *gModule = nullptr;

std::unique_ptr<QPaintDevice> ModuleSvgDevice(QIODevice &Output, const QSize &Size, int Dpi,
                                              const QString &Title, QString &Error) {
  QString why;
  TOutputModule *module = OutputModule(why);
  if (!module) {
    // The loader's reason stays in why; the export receives the fixed user text, and no box opens
    // here.
    Error = QString::fromUtf8(OutputModuleFailedText);
    return nullptr;
  }
  return module->NewSvgGenerator(Output, Size, Dpi, Title);
}

} // namespace

TPrintedPage ChartPrintedPage(TStandartPanel &Chart, const QString &Title, bool BlackAndWhite) {
  TPrintedPage page;
  page.Source = &Chart;
  // The lambda holds a QPointer instead of the reference, so painting after the chart's
  // destruction does not touch freed memory.
  page.Paint = [chart = QPointer<TStandartPanel>(&Chart), Title,
                BlackAndWhite](QPainter &Painter, const QRect &Page, int Dpi) {
    if (chart) DrawChartPage(*chart, Painter, Page, Dpi, Title, BlackAndWhite);
  };
  page.Font = ShellFont();
  page.Message = &ShowMessage;
  return page;
}

QString OutputModuleFileName() {
  return QStringLiteral(CYCLARA_OUTPUTMODULE_FILE);
}

TOutputModule *OutputModule(QString &Why) {
  if (gModule) return gModule;
  QObject *instance = LoadModuleInstance(
      OutputModuleFileName(), QStringLiteral("the output module"),
      [](QObject *Object) { return qobject_cast<TOutputModule *>(Object) != nullptr; }, Why);
  if (instance) gModule = qobject_cast<TOutputModule *>(instance);
  return gModule;
}

TOutputModule *OutputModule(QWidget *ReportTo) {
  QString why;
  if (TOutputModule *module = OutputModule(why)) return module;
  qWarning("Cyclara: the output module cannot be loaded: %s", qPrintable(why));
  ShowMessage(ReportTo, QString::fromUtf8(OutputModuleFailedText));
  return nullptr;
}

bool OutputModuleLoaded() {
  return gModule != nullptr;
}

void SetLinkedOutputModule(TOutputModule *Module) {
  gModule = Module;
}

void UseOutputModuleForSvg() {
  SetSvgDeviceMaker(&ModuleSvgDevice);
}
