// The drawing layer alone, on a 1920 x 1080 off-screen bitmap: seven line
// drawers of 61 points with markers, a grid and 60 labels, against the floor
// of clearing the bitmap and copying it once to a screen image.
#include "chart/uline.h"
#include "chart/uoutput_canvas.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int W = 1920, H = 1080, B = 50;

// The collection gets plain pointers to the drawers, while lines owns them. screen must stay
// declared before screenCanvas, which is built on its address.
struct Scene {
  TBitmapOutput out{W, H};
  QImage screen{W, H, QImage::Format_RGB32};
  TCanvas screenCanvas{&screen};
  TGColl coll;
  std::vector<std::unique_ptr<TLine>> lines;

  Scene() {
    for (int k = 0; k < 7; ++k) {
      auto l = std::make_unique<TLine>();
      // Both ends count, giving 61 points; the periods run 23, 28, ..., 53.
      for (int i = 0; i <= 60; ++i)
        l->Points().Add(1, i, 10 * std::sin(2 * std::numbers::pi * i / (23 + 5 * k)));
      l->SetLineColor(RGBColor(40 * k, 255 - 30 * k, 128));
      l->SetMarkerStyle(k + 1);
      l->SetMarkerSize(4);
      l->SetMarkerColor(RGBColor(255 - 30 * k, 40 * k, 0));
      coll.Add(l.get());
      // Moving the unique_ptr leaves the drawer at the same address, so the pointer just added
      // stays valid.
      lines.push_back(std::move(l));
    }
    TViewTransform t;
    t.X0 = 0, t.X1 = 60, t.Y0 = -14, t.Y1 = 12;
    t.Width = W - 2 * B, t.Height = H - 2 * B;
    // With the margins off, 1820 pixels span 60 units (about 30.3 each) and 980 span 26 (about
    // 37.7 each).
    t.XScale = t.Width / 60.0, t.YScale = t.Height / 26.0;
    coll.SetTransform(t);
    coll.SetOutput(&out);
  }
  void Floor() {
    // Full leaves the origin at the inner rectangle of the shared bitmap, so each pass first sets
    // it back to the whole area.
    out.SetOrigin({0, 0, W, H});
    out.SetBrushColor(clWhite);
    out.Clear();
    out.CopyToCanvas({0, 0, W, H}, screenCanvas, 0, 0);
  }
  void Full() {
    out.SetOrigin({0, 0, W, H});
    out.SetBrushColor(clWhite);
    out.Clear();
    out.SetPenColor(clGray);
    // This gives 41 vertical lines, x = 50 to 1850; the next loop gives 25 horizontal ones, y = 50
    // to 1010.
    for (int x = B; x <= W - B; x += 45) {
      out.MoveTo(x, B);
      out.LineTo(x, H - B);
    }
    for (int y = B; y <= H - B; y += 40) {
      out.MoveTo(B, y);
      out.LineTo(W - B, y);
    }
    out.SetBrushStyle(1);
    for (int i = 0; i < 60; ++i) out.TextOut(B + i * 30, H - B + 5, QString::number(i));
    // The inner rectangle is 1820 x 980, the size the transform was computed for.
    out.SetOrigin({B, B, W - B, H - B});
    coll.DrawAll();
    out.CopyToCanvas({0, 0, W, H}, screenCanvas, 0, 0);
  }
};

Scene &TheScene() {
  // Built on the first call, after main has created the application object, and outside the timed
  // loops.
  static Scene s;
  return s;
}

void BM_Floor(benchmark::State &state) {
  Scene &s = TheScene();
  for (auto _ : state) s.Floor();
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond);

void BM_LinesGridLabels(benchmark::State &state) {
  Scene &s = TheScene();
  for (auto _ : state) s.Full();
}
BENCHMARK(BM_LinesGridLabels)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  // Must precede the QGuiApplication constructor, which reads the variable; a platform already set
  // in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
