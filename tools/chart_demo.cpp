// cyclara-chart-demo: a standard plot panel with axes and a few line drawers
// of different marker styles, with zooming and panning switched on, so the
// chart framework can be tried by hand.
//
//   cyclara-chart-demo [--immediate-drag] [--shot FILE] [--help]
//
// --immediate-drag pans while the mouse moves instead of on release;
// --shot FILE saves the panel's picture as a PNG once it is shown and quits.
#include "chart/uline.h"
#include "chart/uotherpanels.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace {

const char *const Usage =
    "usage: cyclara-chart-demo [--immediate-drag] [--shot FILE]\n"
    "\n"
    "A plot panel with axes and five line drawers, to try the chart's gestures by hand.\n"
    "  --immediate-drag  pan while the mouse moves instead of on release\n"
    "  --shot FILE       save the panel's picture as a PNG once it is shown, and quit\n"
    "  --help, -h        this help\n";

const char *Help = "Left drag: zoom to the rectangle.  Right click: back.  Ctrl+right click: zoom "
                   "out.  Shift+Ctrl+left click: first window.  Alt+left drag: pan.";

struct Curve {
  const char *Name;
  TColor LineColor;
  int32_t MarkerStyle;
  int32_t MarkerSize;
  double (*F)(double);
};

const Curve Curves[] = {
    {"Sine", 0x0000C0, msCircle, 3,
     [](double x) { return 10 * std::sin(2 * std::numbers::pi * x / 23); }},
    {"Cosine", 0x008000, msSquare, 3,
     [](double x) { return 8 * std::cos(2 * std::numbers::pi * x / 28); }},
    {"Damped", 0xC00000, msTriangleUp, 4,
     [](double x) { return 12 * std::exp(-x / 25) * std::sin(2 * std::numbers::pi * x / 10); }},
    {"Ramp", 0x808000, msFilledSquare, 2, [](double x) { return -12 + 0.4 * x; }},
    {"Wave", 0x800080, msCircleCross, 4,
     [](double x) { return 5 * std::sin(2 * std::numbers::pi * x / 33) - 3; }},
};

} // namespace

int main(int argc, char **argv) {
  bool immediate = false;
  const char *shot = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--immediate-drag") == 0) {
      immediate = true;
    } else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
      shot = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(Usage, stdout);
      return 0;
    } else if (std::strncmp(argv[i], "--", 2) == 0) { // single-dash options are Qt's
      std::fputs(Usage, stderr);
      return 2;
    }
  }

  QApplication app(argc, argv);

  QWidget window;
  window.setWindowTitle("Cyclara chart demo");
  auto *layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *panel = new TStdPanel(&window);
  panel->setObjectName("Panel");
  panel->SetColor(clWhite);
  panel->SetScaleAllowed(true);
  panel->SetImmediateDrag(immediate);
  panel->SetPrintMouseCoords(true);
  panel->Axes().SetGridColor(0xD0D0D0);
  for (const Curve &c : Curves) {
    auto *line = new TLine(panel); // the panel owns its drawers
    line->setObjectName(c.Name);
    line->SetLineColor(c.LineColor);
    line->SetMarkerColor(c.LineColor);
    line->SetMarkerStyle(c.MarkerStyle);
    line->SetMarkerSize(c.MarkerSize);
    for (int i = 0; i <= 60; ++i)
      line->Points().Add(1, i, c.F(i));
    panel->Drawers().Add(line);
  }
  layout->addWidget(panel, 1);
  auto *help = new QLabel(Help, &window);
  help->setContentsMargins(6, 3, 6, 3);
  layout->addWidget(help);
  window.resize(900, 600);
  window.show();
  // The starting window becomes the first entry of the history.
  panel->SetWindow(0, -14, 60, 14);

  if (shot) {
    QTimer::singleShot(300, [&] {
      const bool ok = window.grab().save(QFile::decodeName(shot), "PNG");
      if (!ok) std::fprintf(stderr, "cyclara-chart-demo: cannot write %s\n", shot);
      app.exit(ok ? 0 : 1);
    });
  }
  return app.exec();
}
