// cyclara-chart render: the main window's chart for a birth date, a start
// date and a period, drawn by the biorhythm view's own panel into an image
// or vector file, written as the main window's Save As writes it.
#include "bio/ubdrawer.h"
#include "chart/uexport.h"
#include "tools/chart_args.h"
#include "tools/uoffscreen.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

struct TRenderOptions {
  TCalendarDate Born;
  TCalendarDate Start;
  int Period = 30;
  // The visible cycles when --cycles is given; else the view keeps its own.
  std::optional<TCycleSet> Visible;
  bool BW = false;
  int Width = 640;
  int Height = 384;
  // The file name's bytes as the command line gave them.
  std::string Output;
  TChartFormat Format = TChartFormat::Png;
};

// "WxH", each 1 to 4096 pixels.
void ParseSize(const std::string &Text, int &Width, int &Height) {
  const size_t x = Text.find('x');
  if (x == std::string::npos) throw UsageError("--size: \"" + Text + "\" is not WIDTHxHEIGHT");
  Width = ParseInt(Text.substr(0, x), "--size", 1, 4096);
  Height = ParseInt(Text.substr(x + 1), "--size", 1, 4096);
}

// The name as text in the file-name encoding, for its suffix; the file
// itself is written under the name's bytes.
QString FileNameText(const std::string &File) {
  return QFile::decodeName(QByteArray::fromStdString(File));
}

TChartFormat FormatOf(const std::string &File) {
  if (const auto format = ChartFormatOfFile(FileNameText(File))) return *format;
  throw UsageError("--output: \"" + File + "\" must end in .png, .bmp, .jpg, .svg or .pdf");
}

TRenderOptions ParseRender(const std::vector<std::string> &Args) {
  auto opt = ParseOptions(Args, {"--born", "--start", "--period", "--cycles", "--size", "--output"},
                          {"--bw"});
  for (const char *required : {"--born", "--start", "--output"})
    if (!opt.count(required)) throw UsageError(std::string("missing option ") + required);
  TRenderOptions r;
  r.Born = ParseDate(opt["--born"], "--born");
  r.Start = ParseDate(opt["--start"], "--start");
  if (opt.count("--period")) r.Period = ParseInt(opt["--period"], "--period", 1, 366);
  if (opt.count("--cycles")) r.Visible = ParseCycles(opt["--cycles"]);
  r.BW = opt.count("--bw") != 0;
  if (opt.count("--size")) ParseSize(opt["--size"], r.Width, r.Height);
  r.Output = opt["--output"];
  if (r.Output.empty()) throw UsageError("--output: no file name");
  r.Format = FormatOf(r.Output);
  return r;
}

} // namespace

int Render(const std::vector<std::string> &Args, int &Argc, char **Argv) {
  const TRenderOptions r = ParseRender(Args);
  const TChartRequest request = CheckedChartRequest(r.Born, r.Start, r.Period);

  // The picture needs no screen; the offscreen platform draws the same pixels.
  const TOffscreenTool offscreen;
  QApplication app(Argc, Argv);

  QWidget host;
  host.resize(r.Width, r.Height);
  TMainBio view(&host);
  TStdPanel *panel = view.Panel();
  panel->resize(r.Width, r.Height);
  if (r.Visible)
    for (int i = 0; i < CycleCount; ++i)
      view.FBioLines[i]->SetVisible((*r.Visible)[i]);

  // As the main window does: the window starts half the period before the
  // start date, which is the highlighted day. Recalculate paints the panel
  // once; the file is then written as Save As writes it, from a paint that
  // starts with the font that paint left behind (the day labels take the
  // legend's face, as on the screen from the second paint on).
  view.Recalculate(request);

  QString error;
  // The name as the command line gave it, byte for byte.
  if (!SaveChartFile(*panel, QByteArray::fromStdString(r.Output), r.Format, r.BW, error)) {
    std::fprintf(stderr, "cyclara-chart: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
