// One full paint of a 1920 x 1080 standard panel (axes, grid, seven line
// drawers of 61 points with markers) against the floor of that size: clearing
// the off-screen image and copying it to the screen once; and the picture
// a screen of device pixel ratio 2 shows for a panel of half that size.
//
//   build/bin/bench_paint [--benchmark_repetitions=5]
#include "chart/uline.h"
#include "chart/uotherpanels.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr int W = 1920;
constexpr int H = 1080;

// The biorhythm chart's shape: seven sines of periods 23, 28, ..., 53 over 60
// days, each with a different marker.
std::unique_ptr<TStdPanel> MakePanel() {
  auto panel = std::make_unique<TStdPanel>();
  panel->resize(W, H);
  panel->SetColor(clWhite);
  panel->SetX0(0);
  panel->SetX1(60);
  panel->SetY0(-14);
  panel->SetY1(12);
  const int32_t styles[7] = {msCircle,      msDiagCross,  msSquare,      msDiamond,
                             msCircleCross, msTriangleUp, msFilledSquare};
  for (int k = 0; k < 7; ++k) {
    auto *line = new TLine(panel.get());
    line->SetLineColor(RGBColor(40 * k, 200 - 25 * k, 120));
    line->SetMarkerColor(line->LineColor());
    line->SetMarkerStyle(styles[k]);
    line->SetMarkerSize(3);
    const double period = 23 + 5 * k;
    for (int i = 0; i <= 60; ++i)
      line->Points().Add(1, i, 10 * std::sin(2 * std::numbers::pi * (1000 + i) / period));
    panel->Drawers().Add(line);
  }
  return panel;
}

void BM_FullPaint(benchmark::State &state) {
  auto panel = MakePanel();
  panel->Redraw();
  for (auto _ : state) {
    panel->Redraw();
    benchmark::DoNotOptimize(panel->ScreenImage().constBits()); // painting finished
  }
  state.counters["Mpx/s"] =
      benchmark::Counter(double(W) * H * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond);

void BM_Floor(benchmark::State &state) {
  auto panel = MakePanel();
  panel->Redraw();
  TBitmapOutput out(W, H);
  for (auto _ : state) {
    out.SetBrushColor(clWhite);
    out.Clear();
    out.CopyToCanvas({0, 0, W, H}, panel->Canvas(), 0, 0);
    benchmark::DoNotOptimize(panel->ScreenImage().constBits());
  }
  state.counters["Mpx/s"] =
      benchmark::Counter(double(W) * H * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

// The picture a HiDPI screen of ratio 2 shows for a 960 x 540 panel: the
// same 1920 x 1080 device pixels, drawn through the painter output.
void BM_PictureAtRatio2(benchmark::State &state) {
  auto panel = MakePanel();
  panel->resize(W / 2, H / 2);
  panel->Redraw();
  for (auto _ : state) {
    const QImage picture = panel->PictureAt(2);
    benchmark::DoNotOptimize(picture.constBits());
  }
  state.counters["Mpx/s"] =
      benchmark::Counter(double(W) * H * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PictureAtRatio2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
