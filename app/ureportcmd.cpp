#include "app/ureportcmd.h"

#include "app/fcompat.h"
#include "app/umessage.h"
#include "app/uregdata.h"
#include "bio/ubdrawer.h"
#include "bio/udate.h"
#include "reports/uicalendar.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QSaveFile>

#include <ctime>
#include <exception>

TCycleSet VisibleCycles(const TMainBio &Bio) {
  TCycleSet cycles{};
  for (int32_t i = 0; i < CycleCount; ++i)
    cycles[i] = Bio.FBioLines[i] && Bio.FBioLines[i]->Visible();
  return cycles;
}

QDate StoredDate(int32_t Number, const QDate &Fallback, const QDate &Min, const QDate &Max) {
  if (Number <= 0) return Fallback;
  int32_t y = 0, m = 0, d = 0;
  DecodeDayNumber(Number, y, m, d);
  const QDate date(y, m, d);
  return date.isValid() && date >= Min && date <= Max ? date : Fallback;
}

void WritePartnerDate(TRegData &Settings, const QDate &Date) {
  Settings.WriteInt(PartnerSetting, EncodeDayNumber(Date.year(), Date.month(), Date.day()));
}

void CompatibilityReportCommand(QWidget *Owner, TRegData &Settings, const QDate &Born,
                                const QDate &Min, const QDate &Max) {
  TFCompat dialog(Owner, Settings);
  dialog.DatePartner->setDateRange(Min, Max);
  dialog.SetPartnerDate(StoredDate(Settings.ReadInt(PartnerSetting), Born, Min, Max));
  if (dialog.exec() != QDialog::Accepted) return;
  WritePartnerDate(Settings, dialog.PartnerDate());
  // The report page itself follows.
}

QString ExportCriticalDays(const QString &Path, const TCalendarDate &Born,
                           const TCalendarDate &Start, const TCycleSet &Cycles) {
  std::string text;
  try {
    text = CriticalDaysCalendar(Born, RateDays(Born, Start, CalendarExportDays, Cycles),
                                std::time(nullptr));
  } catch (const std::exception &e) {
    return QString::fromStdString(e.what());
  }
  QSaveFile file(Path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size()) ||
      !file.commit())
    return file.errorString();
  return QString();
}

void ExportCriticalDaysCommand(QWidget *Owner, const TCalendarDate &Born,
                               const TCalendarDate &Start, const TCycleSet &Cycles) {
  QFileDialog dialog(Owner, "Export Critical Days");
  dialog.setObjectName("ExportDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter("iCalendar files (*.ics)");
  dialog.setDefaultSuffix("ics");
  dialog.selectFile("critical-days.ics");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  const QString error = ExportCriticalDays(path, Born, Start, Cycles);
  if (!error.isEmpty())
    ShowMessage(Owner,
                QString("The critical days could not be written to %1:\n%2").arg(path, error));
}
