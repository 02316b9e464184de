#include "bio/uchartrequest.h"

#include "bio/udate.h"

#include <chrono>
#include <cmath>

namespace {
constexpr std::chrono::sys_days Epoch =
    std::chrono::year{1899} / std::chrono::December / std::chrono::day{30};
}

int64_t DateToSerial(const TCalendarDate &Date) {
  using namespace std::chrono;
  const sys_days d = year{Date.Year} / month{static_cast<unsigned>(Date.Month)} /
                     day{static_cast<unsigned>(Date.Day)};
  return (d - Epoch).count();
}

TCalendarDate SerialToDate(int64_t Serial) {
  using namespace std::chrono;
  const year_month_day ymd{Epoch + days{Serial}};
  return {static_cast<int>(ymd.year()), static_cast<int32_t>(static_cast<unsigned>(ymd.month())),
          static_cast<int32_t>(static_cast<unsigned>(ymd.day()))};
}

bool IsValidDate(const TCalendarDate &Date) {
  return Date.Year >= 1 && Date.Year <= 9999 && Date.Month >= 1 && Date.Month <= 12 &&
         Date.Day >= 1 && Date.Day <= DaysOfMonth(Date.Year, Date.Month);
}

TCalendarDate WindowStartDate(const TCalendarDate &Start, int32_t Period) {
  const double value = static_cast<double>(DateToSerial(Start)) - Period / 2.0;
  return SerialToDate(static_cast<int64_t>(std::trunc(value)));
}

TChartRequest ChartRequestFor(const TCalendarDate &Born, const TCalendarDate &Start,
                              int32_t Period) {
  return {Born, WindowStartDate(Start, Period), Period, Start};
}
