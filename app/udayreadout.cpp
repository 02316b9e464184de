#include "app/udayreadout.h"

#include "bio/ubdrawer.h"
#include "chart/uotherpanels.h"
#include "chart/utransform.h"
#include "reports/urules.h"

#include <QDate>
#include <QHelpEvent>
#include <QLocale>
#include <QStringList>
#include <QToolTip>

#include <cmath>

const char *const BirthAfterStartText = "Birth date is after the start date";

namespace {

// 100 sin(2 pi age / period), rounded halves away from zero: the curve's
// value on the day (BioCycleValue, amplitude 10) times ten.
int CyclePercent(int32_t Age, int32_t Period) {
  return int(std::lround(10.0 * BioCycleValue(0, Age, Period)));
}

QString Percent(int Value) {
  // U+2212 MINUS SIGN, as in typeset numbers.
  const QString number = QString::number(std::abs(Value));
  return (Value < 0 ? QString(QChar(0x2212)) + number : number) + QStringLiteral(" %");
}

} // namespace

QString DayReadout(const TCalendarDate &Born, const TCalendarDate &Day, const TCycleSet &Shown) {
  const QString dash = QStringLiteral(" \u2014 ");
  const QDate date(Day.Year, Day.Month, Day.Day);
  // English weekday names, whatever the system's language: the program's texts are English.
  QString text = QLocale::c().toString(date, QStringLiteral("ddd dd.MM.yyyy"));
  const int32_t age = DaysBetween(Born, Day);
  QStringList values;
  for (int32_t i = 0; i < CycleCount; ++i)
    if (Shown[i])
      values << QString::fromLatin1(Cycles[i].Name) + QLatin1Char(' ') +
                    Percent(CyclePercent(age, Cycles[i].Period));
  if (!values.isEmpty()) text += dash + values.join(QStringLiteral(", "));
  QStringList critical;
  for (int32_t i : CriticalCycles(age, Shown))
    critical << QString::fromLatin1(Cycles[i].Name);
  if (!critical.isEmpty()) text += dash + QStringLiteral("critical: ") + critical.join(", ");
  return text;
}

QString ChartStatusText(const TChartRequest &Request, const TCycleSet &Shown) {
  if (DaysBetween(Request.Birth, Request.Mark) < 0) return QString::fromLatin1(BirthAfterStartText);
  return DayReadout(Request.Birth, Request.Mark, Shown);
}

std::optional<TCalendarDate> ChartDayAt(const TStdPanel &Panel, const TChartRequest &Request,
                                        int X) {
  const int W = Panel.width();
  if (W <= 0 || Request.Period <= 0 || X < 0 || X >= W) return std::nullopt;
  // The world window is x 0..Period across the whole width (no border);
  // day i spans the pixels from its line, x = i rounded as the chart rounds
  // it, up to the next day's line.
  const double scale = double(W) / Request.Period;
  int32_t day = int32_t(std::floor(X / scale));
  if (X < RoundToPixel(day * scale)) --day;
  if (X >= RoundToPixel((day + 1) * scale)) ++day;
  if (day < 0 || day >= Request.Period) return std::nullopt;
  return AddDays(Request.Start, day);
}

TChartToolTips::TChartToolTips(TStdPanel *Panel, std::function<TState()> Current)
    : QObject(Panel), FPanel(Panel), FCurrent(std::move(Current)) {
  if (Panel) Panel->installEventFilter(this);
}

TStdPanel *TChartToolTips::Panel() const {
  return qobject_cast<TStdPanel *>(FPanel.data());
}

QString TChartToolTips::TextAt(int X) const {
  TStdPanel *panel = Panel();
  if (!panel || !FCurrent) return QString();
  const TState state = FCurrent();
  const std::optional<TCalendarDate> day = ChartDayAt(*panel, state.Request, X);
  if (!day) return QString();
  return DayReadout(state.Request.Birth, *day, state.Shown);
}

bool TChartToolTips::eventFilter(QObject *Watched, QEvent *Event) {
  if (Event->type() == QEvent::ToolTip && Watched == FPanel.data()) {
    TStdPanel *panel = Panel();
    if (!panel) return false;
    auto *help = static_cast<QHelpEvent *>(Event);
    const QString text = TextAt(help->pos().x());
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), text, panel);
    return true;
  }
  return QObject::eventFilter(Watched, Event);
}
