#pragma once
// The biorhythm engine's curve sampling, the drawers of the biorhythm chart
// and the view TMainBio that assembles them in a plot panel. The seven
// cycles are those of the cycle table (ucycles); the curve drawer
// TBioLineDrawer carries the sampling as its CycleValue and Sample.
#include "bio/uchartrequest.h"
#include "bio/ucycles.h"
#include "chart/uline.h"
#include "chart/uotherpanels.h"
#include "chart/upoints.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

// The value of a cycle on day Index of the window: 10 * sin((Age + Index) / (Period / 2pi)).
double BioCycleValue(double Index, double Age, double Period);

// Refills Points with Days + 1 samples (none when Days is negative): point i
// is (i, value of day i) with flag 1. Age is the age in days of the window's
// first day, its true distance from the birth date (DaysBetween), negative
// for a window before the birth. CyclePeriod records the period sampled.
void BioSample(TPoints &Points, int32_t &CyclePeriod, int32_t Age, int32_t Period, int32_t Days);

// ---------------------------------------------------------------------------
// The biorhythm chart's drawers and the view that assembles them.
// ---------------------------------------------------------------------------
// N in decimal, with "0" put in front while shorter than two characters:
// 7 gives "07", 12 gives "12", 123 gives "123", -5 gives "-5".
QString TwoDigits(int32_t N);

// Colours of the chart background (0xBBGGRR).
constexpr TColor BioGrey = 0x808080;   // frame and ordinary day lines
constexpr TColor BioSilver = 0xC0C0C0; // the highlighted day's column
constexpr TColor BioPurple = 0x800080; // month boundaries
constexpr TColor BioNavy = 0x800000;   // the highlighted column's edges

// The background of the biorhythm chart in a world window of x 0..FPeriod
// (one unit a day; day i spans x = i .. i + 1) and y -14..12: a frame, the
// zero line, the line that separates the curves (y -10..10) from the date
// band below y = -11, one vertical line per day boundary, the day-of-month
// numbers, a month label and a purple line where a month begins, and the
// highlighted column of the day FMark* with navy edges. Day i is the true
// calendar date i days after FStart* (AddDays), so the labels run through
// year ends and leap days without a gap or a repeat. The view writes the
// seven fields directly before every paint.
//
// Where every day's number fits in its day (it ends before the next day's
// line), every day is numbered. Where one does not (a long period in a narrow
// chart), every n-th day of the month is, n as small as lets the numbers keep
// DayLabelGap pixels apart, and always the highlighted day and the first day
// of each month; any other number that would run into one already placed is
// left out. A month's first day right beside the highlighted day moves its
// number away from the highlighted one, to its own side (only where the chart
// ends right there could it still be left out). A number wider than its day
// is centred on it, and these numbers are written over the lines.
//
// Only the font size is chosen here; the labels take the face and colour that
// the output's font already has (in the view: what the legend left there in
// the previous paint).
class TBioAxesDrawer : public TDrawer {
  Q_OBJECT
public:
  explicit TBioAxesDrawer(QObject *Owner = nullptr);
  void Draw() override;

  int32_t FStartYear = 2001;
  int32_t FStartMonth = 1;
  int32_t FStartDay = 1;
  int32_t FPeriod = 30;
  int32_t FMarkYear = 0;
  int32_t FMarkMonth = 0;
  int32_t FMarkDay = 0;

  // The least space, in pixels, between two day numbers when some of them
  // are left out because they do not fit in their days.
  static constexpr int32_t DayLabelGap = 2;

private:
  // One day's number as Draw places it: at (X, Y), Width wide in font Size
  // (10 for the highlighted day, 8 for the others), in the day's column
  // ColumnLeft .. ColumnRight (the next day's line).
  struct TDayLabel {
    int32_t Day = 0; // i, the day of the window
    QString Text;
    int32_t DayOfMonth = 1; // of the date, 1 where a month begins
    int32_t Size = 8;
    int32_t X = 0, Y = 0, Width = 0;
    int32_t ColumnLeft = 0, ColumnRight = 0;
    bool Shown = false;
  };
  std::vector<TDayLabel> DayLabels(const TCalendarDate &Start, int32_t Mark, int32_t DayW);
  // Chooses the numbers shown when not every one fits in its day, in a
  // chart Width pixels wide.
  static void ThinDayLabels(std::vector<TDayLabel> &Labels, int32_t Mark, int32_t Width);
};

// One cycle's curve: the sampled points as a TLine (markers in the line's
// colour) and a small diamond, in red (black in black-and-white mode),
// wherever the curve crosses or touches zero.
class TBioLineDrawer : public TLine {
  Q_OBJECT
public:
  explicit TBioLineDrawer(QObject *Owner = nullptr);
  void Draw() override;

  // The value of a cycle on day Index of the window (see BioCycleValue).
  static double CycleValue(double Index, double Age, double Period) {
    return BioCycleValue(Index, Age, Period);
  }
  // Refills Points with Days + 1 samples of the cycle of Period days for a
  // window whose first day has the age Age, and records Period in
  // FCyclePeriod (see BioSample).
  void Sample(int32_t Age, int32_t Period, int32_t Days) {
    BioSample(Points(), FCyclePeriod, Age, Period, Days);
  }

  bool ShowZeroCrossings = true;
  // The period of the last sampling; 0 until then.
  int32_t FCyclePeriod = 0;
};

// Where the zero-crossing marks of a series go, in world coordinates, in the
// order they are drawn: for every neighbouring pair (y0, y1) with one value
// >= 0 and the other <= 0, the first point if |y0| < 0.05, else the second if
// |y1| < 0.05, else halfway between them in x on the zero line.
std::vector<TWorldPoint> BioZeroCrossings(TPoints &Points);

// The legend box in the top right corner: one row per visible curve, with a
// line sample, the curve's marker and its name. The box is as wide as the
// longest of all names, so it keeps its width when curves are switched on and
// off. Leaves the output's font as Arial, size 8, black.
class TBioLegendDrawer : public TDrawer {
  Q_OBJECT
public:
  explicit TBioLegendDrawer(QObject *Owner = nullptr);
  void Draw() override;
  // The font the legend writes in, and leaves in the output after a paint:
  // Arial, 8, black.
  static void SetLegendFont(TFont &Font);

  // Appends a curve (not owned) and its display name.
  void AddCurve(TBioLineDrawer *Curve, const QString &Name);

  std::vector<TBioLineDrawer *> FCurves;
  QStringList FNames;
};

// The biorhythm view: a standard plot panel filling a host widget, with the
// day axis, the seven cycle curves and the legend, in that drawing order.
// Not a component; the panel (which owns the drawers) is freed with the view,
// or earlier with its host widget.
class TMainBio {
public:
  explicit TMainBio(QWidget *HostPanel);
  ~TMainBio();
  TMainBio(const TMainBio &) = delete;
  TMainBio &operator=(const TMainBio &) = delete;

  // Birth date, first day of the window, number of days in the window and
  // the day to highlight: hands the dates to the day axis, resamples all
  // seven curves (hidden ones too), sets the world window to x 0..Period and
  // repaints the panel.
  void Recalculate(int32_t BirthYear, int32_t BirthMonth, int32_t BirthDay, int32_t StartYear,
                   int32_t StartMonth, int32_t StartDay, int32_t Period, int32_t MarkYear,
                   int32_t MarkMonth, int32_t MarkDay);
  // The same for one request (ChartRequestFor): every caller that builds a
  // chart from dates and a period goes through here.
  void Recalculate(const TChartRequest &Request);

  // Puts the legend's font into the panel's own output, as a paint leaves
  // it, so that the next paint, even the first, draws the day labels as
  // every later one does (TBioAxesDrawer takes the output's face and
  // colour). The main window does this before its first paint.
  void TakeLegendFont();

  // The plot panel; none once its host widget has destroyed it.
  TStdPanel *Panel() const { return FPanel.data(); }

  QPointer<TStdPanel> FPanel;
  TBioAxesDrawer *FAxesDrawer = nullptr;
  // Indexed as the cycle table (0 Physical .. 6 Spiritual); one contiguous block.
  TBioLineDrawer *FBioLines[CycleCount] = {};
  TBioLegendDrawer *FLegend = nullptr;
};
