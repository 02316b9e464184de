#include "bio/ubdrawer.h"

#include "bio/uchartrequest.h"

#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

double BioCycleValue(double Index, double Age, double Period) {
  constexpr double TwoPi = 6.283185307179586476925286766559;
  const double t = Age + Index;
  return 10.0 * std::sin(t / (Period / TwoPi));
}

void BioSample(TPoints &Points, int32_t &CyclePeriod, int32_t Age, int32_t Period, int32_t Days) {
  CyclePeriod = Period;
  Points.Clear();
  for (int32_t i = 0; i <= Days; ++i)
    Points.Add(1, static_cast<double>(i),
               BioCycleValue(static_cast<double>(i), static_cast<double>(Age), Period));
}

// ---------------------------------------------------------------------------
// TwoDigits

QString TwoDigits(int32_t N) {
  QString s = QString::number(N);
  while (s.size() < 2)
    s.prepend(QLatin1Char('0'));
  return s;
}

// ---------------------------------------------------------------------------
// TBioAxesDrawer

TBioAxesDrawer::TBioAxesDrawer(QObject *Owner) : TDrawer(Owner) {}

void TBioAxesDrawer::Draw() {
  if (FDrawLocked) return;
  TDrawer::Draw();
  if (!FVisible || !FOutput) return;
  TBaseOutput &out = *FOutput;
  const bool bw = FBWColors;
  const TColor grey = bw ? clBlack : BioGrey;
  const TColor purple = bw ? clBlack : BioPurple;
  const TColor navy = bw ? clBlack : BioNavy;
  const int32_t W = FTransform.Width, H = FTransform.Height;

  // Days are counted from the window's first day: day i is the date i days
  // after it, and the highlighted day lies mark days after it.
  const TCalendarDate start{FStartYear, FStartMonth, FStartDay};
  const int32_t mark = DaysBetween(start, {FMarkYear, FMarkMonth, FMarkDay});

  // The frame; its right and bottom sides run along x = W and y = H, just
  // outside the drawing area.
  out.SetPenColor(grey);
  out.MoveTo(0, 0);
  out.LineTo(W, 0);
  out.LineTo(W, H);
  out.LineTo(0, H);
  out.LineTo(0, 0);

  // The highlighted column, also when it lies outside the window (the output
  // clips the fill away then). Its width is the width of every day label.
  const TPoint A = WorldToPixel(mark, 12.0);
  const TPoint B = WorldToPixel(mark + 1, -14.0);
  const int32_t dayW = B.X - A.X;
  out.SetBrushStyle(static_cast<uint8_t>(TBrushStyle::bsSolid));
  out.FillRect({A.X, A.Y + 1, B.X, B.Y}, BioSilver);
  out.SetBrushStyle(static_cast<uint8_t>(TBrushStyle::bsClear)); // labels without background

  WorldLine(0, 0, FPeriod + 10, 0); // the zero line
  WorldLine(0, -11, 100, -11);      // curves above, date labels below

  // Where every day's number goes; when one of them does not fit in its
  // column, only some are written (ThinDayLabels), after the lines.
  std::vector<TDayLabel> labels = DayLabels(start, mark, dayW);
  const bool allFit = std::all_of(labels.begin(), labels.end(), [](const TDayLabel &l) {
    return l.X + l.Width <= l.ColumnRight;
  });
  if (!allFit) ThinDayLabels(labels, mark, W);

  TFont *font = out.GetFont();
  for (int32_t i = 0; i <= FPeriod; ++i) {
    const auto [y, m, d] = AddDays(start, i);

    const TPoint L = WorldToPixel(i + 0.1, -11.1);
    const QString day = TwoDigits(d);
    if (allFit && i != FPeriod) {
      // Placed and measured by DayLabels already.
      const TDayLabel &l = labels[i];
      if (font) font->SetSize(l.Size);
      out.TextOut(l.X, l.Y, l.Text);
      if (font) font->SetSize(8);
    }

    if (d == 1) {
      // A month begins on day i: its label goes below the day number, at
      // world y = -12.1 unless the day number reaches further down.
      const TPoint Q = WorldToPixel(i + 0.1, -12.1);
      int32_t top = L.Y + out.TextHeight(day) + 1;
      if (top < Q.Y) top = Q.Y;
      if (i != FPeriod) out.TextOut(L.X, top, TwoDigits(m) + QLatin1Char('.') + QString::number(y));
      out.SetPenColor(purple);
      WorldLine(i, -14, i, 12);
      out.SetPenColor(grey);
    } else {
      WorldLine(i, -12, i, 12);
    }

    if (i == mark || i == mark + 1) {
      // An edge of the highlighted column: a navy line two pixels wide.
      out.SetPenColor(navy);
      const TPoint E = WorldToPixel(i, -14);
      const TPoint F = WorldToPixel(i, 12);
      PixelLine(E.X - 1, E.Y, F.X - 1, F.Y);
      PixelLine(E.X, E.Y, F.X, F.Y);
      out.SetPenColor(grey);
    }
  }
  if (allFit) return;
  // Over the lines, so that a number wider than its day is not cut by the
  // next day's line.
  for (const TDayLabel &l : labels) {
    if (!l.Shown) continue;
    if (font) font->SetSize(l.Size);
    out.TextOut(l.X, l.Y, l.Text);
  }
  if (font) font->SetSize(8);
}

std::vector<TBioAxesDrawer::TDayLabel> TBioAxesDrawer::DayLabels(const TCalendarDate &Start,
                                                                 int32_t Mark, int32_t DayW) {
  std::vector<TDayLabel> labels;
  TBaseOutput &out = *FOutput;
  TFont *font = out.GetFont();
  for (int32_t i = 0; i < FPeriod; ++i) {
    const TCalendarDate date = AddDays(Start, i);
    TDayLabel l;
    l.Day = i;
    l.Text = TwoDigits(date.Day);
    l.DayOfMonth = date.Day;
    l.Size = i == Mark ? 10 : 8;
    if (font) font->SetSize(l.Size);
    l.Width = out.TextWidth(l.Text);
    const TPoint L = WorldToPixel(i + 0.1, -11.1);
    l.X = L.X + (DayW - l.Width) / 4; // toward zero
    l.Y = L.Y;
    l.ColumnLeft = WorldToPixel(i, 0).X;
    l.ColumnRight = WorldToPixel(i + 1, 0).X;
    labels.push_back(l);
  }
  if (font) font->SetSize(8);
  return labels;
}

void TBioAxesDrawer::ThinDayLabels(std::vector<TDayLabel> &Labels, int32_t Mark, int32_t Width) {
  // Every n-th day of the month from the 1st, n the smallest number of
  // (narrowest) columns an ordinary number needs with a gap beside it; the
  // highlighted day's number and each month's first day always, and among
  // the rest only those that keep clear of the numbers already placed.
  int32_t widest = 0, narrowest = INT32_MAX;
  for (const TDayLabel &l : Labels) {
    if (l.Day != Mark) widest = std::max(widest, l.Width);
    narrowest = std::min(narrowest, l.ColumnRight - l.ColumnLeft);
  }
  const int32_t need = widest + DayLabelGap;
  const int32_t n = narrowest > 0 ? std::max(1, (need + narrowest - 1) / narrowest) : INT32_MAX;

  // A number wider than its day is centred on it, inside the chart.
  for (TDayLabel &l : Labels)
    if (l.X + l.Width > l.ColumnRight) {
      l.X = l.ColumnLeft + (l.ColumnRight - l.ColumnLeft - l.Width) / 2;
      l.X = std::max(0, std::min(l.X, Width - l.Width));
    }

  std::vector<const TDayLabel *> placed;
  auto clear = [&placed](const TDayLabel &l) {
    for (const TDayLabel *p : placed)
      if (l.X < p->X + p->Width + DayLabelGap && p->X < l.X + l.Width + DayLabelGap) return false;
    return true;
  };
  auto place = [&placed, &clear](TDayLabel &l) {
    if (!clear(l)) return;
    l.Shown = true;
    placed.push_back(&l);
  };
  // The highlighted day first, then the first day of each month: one that
  // runs into the highlighted number moves away from it, to its own side
  // (months begin at least 28 days apart, so nothing else is in the way).
  const TDayLabel *marked = nullptr;
  for (TDayLabel &l : Labels)
    if (l.Day == Mark) {
      place(l);
      marked = &l;
    }
  for (TDayLabel &l : Labels) {
    if (l.DayOfMonth != 1 || l.Day == Mark) continue;
    if (marked && !clear(l)) {
      l.X = l.Day < Mark ? marked->X - DayLabelGap - l.Width
                         : marked->X + marked->Width + DayLabelGap;
      l.X = std::max(0, std::min(l.X, Width - l.Width));
    }
    place(l);
  }
  for (TDayLabel &l : Labels)
    if (n != INT32_MAX && (l.DayOfMonth - 1) % n == 0) place(l);
}

// ---------------------------------------------------------------------------
// TBioLineDrawer

TBioLineDrawer::TBioLineDrawer(QObject *Owner) : TLine(Owner) {
  FMarkerSize = 3;
}

std::vector<TWorldPoint> BioZeroCrossings(TPoints &Points) {
  std::vector<TWorldPoint> marks;
  const int32_t n = Points.Count();
  for (int32_t i = 0; i + 1 < n; ++i) {
    const double y0 = Points.GetY(i), y1 = Points.GetY(i + 1);
    if (!((y0 >= 0 && y1 <= 0) || (y0 <= 0 && y1 >= 0))) continue;
    if (std::fabs(y0) < 0.05)
      marks.push_back({Points.GetX(i), y0});
    else if (std::fabs(y1) < 0.05)
      marks.push_back({Points.GetX(i + 1), y1});
    else
      marks.push_back({(Points.GetX(i) + Points.GetX(i + 1)) / 2, 0.0});
  }
  return marks;
}

void TBioLineDrawer::Draw() {
  if (FDrawLocked) return;
  // The markers always take the line's colour; the pen left behind by the
  // line (red, or black in black-and-white mode) draws the crossing marks.
  if (FBWColors) {
    FMarkerColor = clBlack;
    if (FOutput) FOutput->SetPenColor(clBlack);
  } else {
    FMarkerColor = FLineColor;
    if (FOutput) FOutput->SetPenColor(clRed);
  }
  TLine::Draw();
  if (!FVisible || !FOutput || !ShowZeroCrossings) return;
  if (FPoints->Count() < 2) return;
  for (const TWorldPoint &p : BioZeroCrossings(*FPoints)) {
    const TPoint px = WorldToPixel(p.X, p.Y);
    DrawMarkerAt(px.X, px.Y, msDiamond, 5);
  }
}

// ---------------------------------------------------------------------------
// TBioLegendDrawer

TBioLegendDrawer::TBioLegendDrawer(QObject *Owner) : TDrawer(Owner) {
  FLayer = 0;
}

void TBioLegendDrawer::AddCurve(TBioLineDrawer *Curve, const QString &Name) {
  FCurves.push_back(Curve);
  FNames.append(Name);
}

void TBioLegendDrawer::SetLegendFont(TFont &Font) {
  Font.SetColor(clBlack);
  Font.SetSize(8);
  Font.SetName(QStringLiteral("Arial"));
}

void TBioLegendDrawer::Draw() {
  if (FDrawLocked) return;
  TDrawer::Draw();
  if (!FVisible || !FOutput) return;
  TBaseOutput &out = *FOutput;
  const int32_t W = FTransform.Width;

  // One text line more than there are rows: the box's bottom margin.
  int32_t n = 1;
  for (TBioLineDrawer *c : FCurves)
    if (c && c->Visible()) ++n;

  if (TFont *font = out.GetFont()) SetLegendFont(*font);
  const int32_t th = out.TextHeight(QStringLiteral("RED"));
  int32_t maxW = 0;
  for (const QString &name : FNames)
    maxW = std::max(maxW, out.TextWidth(name));

  const int32_t L = W - maxW - 45, T = 5, R = W - 5, B = 5 + th * n;
  out.FillRect({L + 1, T + 1, R + 1, B + 1}, clBlack); // shadow
  out.FillRect({L, T, R, B}, BioGrey);                 // border
  out.FillRect({L + 1, T + 1, R - 1, B - 1}, clWhite);

  const int32_t textX = L + 31;
  int32_t rowY = T + 6;
  for (size_t i = 0; i < FCurves.size(); ++i) {
    TBioLineDrawer *c = FCurves[i];
    if (!c || !c->Visible()) continue;
    out.SetPenColor(FBWColors ? clBlack : c->LineColor());
    const int32_t ym = rowY + th / 2;
    PixelLine(L + 6, ym, L + 26, ym);
    DrawMarker(&out, L + 16, ym, c->MarkerStyle(), 2);
    out.TextOut(textX, rowY, i < static_cast<size_t>(FNames.size()) ? FNames[int(i)] : QString());
    rowY += th;
  }
}

// ---------------------------------------------------------------------------
// TMainBio

namespace {

struct TCurveSetting {
  TColor LineColor;
  int32_t MarkerStyle;
};

// Indexed as the cycle table; the names and which curves are visible at
// start-up (the first three) come from there.
constexpr TCurveSetting CurveSettings[CycleCount] = {
    {0xFF0000, msSquare},        // Physical: blue
    {0x0000FF, msCircle},        // Sensitivity: red
    {0x008000, msDiagCross},     // Intellectual: green
    {0x000080, msTriangleRight}, // Intuitional: maroon
    {0x800080, msTriangleUp},    // Aesthetic: purple
    {0x808000, msTriangleDown},  // Self-awareness: teal
    {0x800000, msFilledSquare},  // Spiritual: navy
};

} // namespace

TMainBio::TMainBio(QWidget *HostPanel) {
  auto *panel = new TStdPanel(nullptr);
  FPanel = panel;
  panel->SetColor(clWhite);
  // No framework axes and no border: the plot area is the whole panel.
  panel->SetAxisVisible(false);
  panel->SetBorderWidth(0);
  if (HostPanel) {
    // The panel fills its host and follows its size.
    panel->setParent(HostPanel);
    QLayout *layout = HostPanel->layout();
    if (!layout) {
      layout = new QVBoxLayout(HostPanel);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
    }
    layout->addWidget(panel);
    panel->setGeometry(HostPanel->contentsRect());
    panel->show();
  }
  // Only stored; nothing is painted yet.
  panel->SetX0(0);
  panel->SetY0(-14);
  panel->SetY1(12);
  panel->SetX1(30);

  FLegend = new TBioLegendDrawer(panel);
  FAxesDrawer = new TBioAxesDrawer(panel);
  panel->Drawers().Add(FAxesDrawer);
  // A curve's marker size (3) and zero-crossing marks come with its drawer.
  for (int32_t i = 0; i < CycleCount; ++i) {
    auto *curve = new TBioLineDrawer(panel);
    curve->SetLineColor(CurveSettings[i].LineColor);
    curve->SetMarkerStyle(CurveSettings[i].MarkerStyle);
    curve->SetVisible(DefaultVisibleCycles[i]);
    FBioLines[i] = curve;
    panel->Drawers().Add(curve);
    FLegend->AddCurve(curve, QString::fromLatin1(Cycles[i].Name));
  }
  panel->Drawers().Add(FLegend);
}

void TMainBio::TakeLegendFont() {
  if (!FPanel || !FPanel->BitmapOutput()) return;
  if (TFont *font = FPanel->BitmapOutput()->GetFont()) TBioLegendDrawer::SetLegendFont(*font);
}

TMainBio::~TMainBio() {
  // The host widget may have destroyed the panel (and its drawers) already.
  delete FPanel.data();
}

void TMainBio::Recalculate(int32_t BirthYear, int32_t BirthMonth, int32_t BirthDay,
                           int32_t StartYear, int32_t StartMonth, int32_t StartDay, int32_t Period,
                           int32_t MarkYear, int32_t MarkMonth, int32_t MarkDay) {
  if (!FPanel) return;
  // The age of the window's first day: its true distance from the birth.
  const int32_t age =
      DaysBetween({BirthYear, BirthMonth, BirthDay}, {StartYear, StartMonth, StartDay});

  FAxesDrawer->FStartYear = StartYear;
  FAxesDrawer->FStartMonth = StartMonth;
  FAxesDrawer->FStartDay = StartDay;
  FAxesDrawer->FPeriod = Period;
  FAxesDrawer->FMarkYear = MarkYear;
  FAxesDrawer->FMarkMonth = MarkMonth;
  FAxesDrawer->FMarkDay = MarkDay;

  // Hidden curves too, so switching one on needs no recalculation.
  for (int32_t i = 0; i < CycleCount; ++i)
    FBioLines[i]->Sample(age, Cycles[i].Period, Period);

  FPanel->SetX1(Period); // one world unit a day; X0 0, Y0 -14, Y1 12 stay
  FPanel->Redraw();
}

void TMainBio::Recalculate(const TChartRequest &Request) {
  Recalculate(Request.Birth.Year, Request.Birth.Month, Request.Birth.Day, Request.Start.Year,
              Request.Start.Month, Request.Start.Day, Request.Period, Request.Mark.Year,
              Request.Mark.Month, Request.Mark.Day);
}
