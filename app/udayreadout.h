#pragma once
// The day's values as the main window reads them out: in the status bar for
// the highlighted day after every recalculation, and in the chart's tooltip
// for the day under the mouse. One text for both:
//
//   "Tue 22.12.2026 — Physical 87 %, Sensitivity −43 %, Intellectual 12 % — critical: Sensitivity"
//
// the weekday and the date, then each shown cycle's value on that day as a
// percentage of its amplitude (100 sin(2 pi age / period), rounded to the
// nearest integer, halves away from zero, negative ones with the minus sign
// U+2212), then the critical ones among them (the rule of the reports,
// reports/urules.h) after " — critical: ", a part left out when none is.
#include "bio/uchartrequest.h"
#include "bio/ucycles.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class TStdPanel;

// The read-out of Day for a birth on Born, over the cycles in Shown.
QString DayReadout(const TCalendarDate &Born, const TCalendarDate &Day, const TCycleSet &Shown);

// "Birth date is after the start date": what the status bar says instead of
// the read-out when the birth date lies after the start date (the chart is
// drawn all the same, its curves running back from the birth).
extern const char *const BirthAfterStartText;

// The status bar's text after the recalculation Request with the cycles in
// Shown: BirthAfterStartText when the birth date lies after the highlighted
// day, else the read-out of the highlighted day.
QString ChartStatusText(const TChartRequest &Request, const TCycleSet &Shown);

// The day of the window Request under pixel column X of Panel, as the panel
// last painted it (its world window x 0..Period over its width); none left of
// the first day or right of the last.
std::optional<TCalendarDate> ChartDayAt(const TStdPanel &Panel, const TChartRequest &Request,
                                        int X);

// Shows the read-out of the day under the mouse as Panel's tooltip. The chart
// itself keeps ignoring clicks and drags; only the tooltip event (QHelpEvent)
// is answered. Current gives the recalculation the chart shows now and the
// cycles it shows.
class TChartToolTips : public QObject {
  Q_OBJECT
public:
  struct TState {
    TChartRequest Request;
    TCycleSet Shown;
  };
  TChartToolTips(TStdPanel *Panel, std::function<TState()> Current);
  // The tooltip text for panel pixel column X; empty outside the days.
  QString TextAt(int X) const;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  // The panel; it is looked at as a TStdPanel only while it is one (events
  // also arrive while its destructor runs, when it is a plain QWidget).
  TStdPanel *Panel() const;
  QPointer<QObject> FPanel;
  std::function<TState()> FCurrent;
};
