/*
 * Makes the two reports and the calendar export. Each report hands a fill function to
 * ShowFilledReport, which unpacks the template into a private folder, overwrites it there with the
 * filled text and passes the page to the viewer with a callback that removes the folder. The
 * export takes its text from the output module and writes it through WriteWhole, as the reports
 * do. The file helpers return failure as text, empty meaning success, and the commands show that
 * text to the user.
 */
#include "app/ureportcmd.h"

#include "app/fcompat.h"
#include "app/udatefield.h"
#include "app/uoutputmodule.h"
#include "app/uregdata.h"
#include "bio/ubdrawer.h"
#include "people/upeople.h"
#include "platform/ushell.h"
#include "reports/uicalendar.h"
#include "reports/ureportpage.h"
#include "web/upackui.h"
#include "web/uprivdir.h"
#include "web/uwebmodule.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>

#include <ctime>
#include <exception>

TCycleSet VisibleCycles(const TMainBio &Bio) {
  TCycleSet cycles{};
  // An empty slot counts as not visible; the null test has to come first, as Visible() is called
  // through the pointer.
  for (int32_t i = 0; i < CycleCount; ++i)
    cycles[i] = Bio.FBioLines[i] && Bio.FBioLines[i]->Visible();
  return cycles;
}

namespace {

// Writes Bytes to Path through a temporary file renamed into place, so a
// failure leaves no partial file and an earlier one as it was; "" when it
// worked, else the reason.
QString WriteWhole(const QString &Path, std::string_view Bytes) {
  QString error;
  WriteFileAtomically(Path, QByteArray(Bytes.data(), qsizetype(Bytes.size())), error);
  return error;
}

// Replaces the file at Path by Fill of its content; "" when it worked, else
// what went wrong.
QString FillInPlace(const QString &Path, const std::function<std::string(std::string_view)> &Fill) {
  QFile in(Path);
  if (!in.open(QIODevice::ReadOnly)) return "cannot read " + Path + ": " + in.errorString();
  const QByteArray text = in.readAll();
  // Closed before the rewrite, which renames a new file over this path. The bytes stay in text,
  // which outlives the call to Fill.
  in.close();
  const QString error = WriteWhole(Path, Fill(std::string_view(text.constData(), text.size())));
  return error.isEmpty() ? error : "cannot write " + Path + ": " + error;
}

} // namespace

QWidget *ShowFilledReport(const TReportPlace &Place, const char *Entry,
                          const std::function<std::string(std::string_view)> &Fill,
                          const QString &Caption) {
  // A fresh folder of the user's own, as About has; a failed unpack is
  // reported by the pack creator, and then the page cannot be read either.
  const QString folder =
      UnpackIntoPrivateFolder(Place.TempFolder, ReportFolderPrefix, "BIOREPORT", Place.Reporter);
  if (folder.isEmpty()) return nullptr;
  // An entry written as dir\page.htm becomes dir/page.htm; on Linux a backslash is an ordinary
  // character in a file name, not a separator.
  const QString page = QDir(folder).filePath(QString(Entry).replace('\\', '/'));
  const QString error = FillInPlace(page, Fill);
  if (!error.isEmpty()) {
    // Until ShowPage receives the callback below, removing the folder is up to this function.
    RemoveFolderTree(folder);
    ShowMessage(Place.Owner, "The report could not be made:\n" + error);
    return nullptr;
  }
  TPageOptions options;
  options.Owner = Place.Owner;
  options.TopBar = true;
  // The folder name is captured by value, so the callback does not depend on this function's
  // locals when it runs.
  return ShowPage(page, Caption, options, [folder] { RemoveFolderTree(folder); });
}

QWidget *ShowThirtyDayReport(const TReportPlace &Place, const TCalendarDate &Born,
                             const TCalendarDate &Start, const TCycleSet &Cycles) {
  const std::vector<TRatedDay> days = RateDays(Born, Start, ReportDays, Cycles);
  // Capturing by reference works because ShowFilledReport calls Fill before it returns and keeps
  // no copy of it.
  return ShowFilledReport(
      Place, ReportTemplateEntry,
      [&](std::string_view Template) { return ReportPage(Template, Born, Start, days, Cycles); },
      ReportCaption);
}

QWidget *ShowCompatibilityReport(const TReportPlace &Place, const TCalendarDate &Born,
                                 const TCalendarDate &Partner, const QString &PartnerName) {
  const TCompatibility result = Compatibility(Born, Partner);
  const std::string name = PartnerName.toStdString();
  return ShowFilledReport(
      Place, CompatibilityTemplateEntry,
      [&](std::string_view Template) {
        return CompatibilityPage(Template, Born, Partner, name, result);
      },
      CompatibilityReportCaption);
}

std::optional<TPartner> AskPartner(QWidget *Owner, TRegData &Settings, const QDateEdit *Born) {
  TFCompat dialog(Owner, Settings);
  // The range is set before the date, because narrowing a QDateEdit's range afterwards would move
  // a date lying outside it.
  dialog.DatePartner->setDateRange(Born->minimumDate(), Born->maximumDate());
  dialog.SetPartnerDate(
      StoredFieldDate(Settings.ReadInt(PartnerSetting), Born->date(), dialog.DatePartner));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Written only after acceptance, so cancelling leaves the remembered date as it was. The name is
  // returned but not stored here.
  Settings.WriteInt(PartnerSetting, StoredDayNumber(dialog.PartnerDate()));
  return TPartner{dialog.PartnerDate(), dialog.PartnerName};
}

QString ExportCriticalDays(const QString &Path, const TCalendarDate &Born,
                           const TCalendarDate &Start, const TCycleSet &Cycles) {
  // libical is the output module's (app/uoutputmodule.h).
  QString why;
  // The quiet overload leaves the display to the caller, which gets the failure as the returned
  // text.
  TOutputModule *outputs = OutputModule(why);
  if (!outputs) return QString::fromUtf8(OutputModuleFailedText);
  std::string text;
  try {
    // The whole calendar is built before Path is touched, so an exception here leaves an earlier
    // file unchanged.
    text = outputs->CriticalDaysCalendar(Born, RateDays(Born, Start, CalendarExportDays, Cycles),
                                         std::time(nullptr));
  } catch (const std::exception &e) {
    return QString::fromStdString(e.what());
  }
  return WriteWhole(Path, text);
}

void ExportCriticalDaysCommand(QWidget *Owner, const TCalendarDate &Born,
                               const TCalendarDate &Start, const TCycleSet &Cycles) {
  // Without the output module, its message and no file dialog.
  if (!OutputModule(Owner)) return;
  QFileDialog dialog(Owner, "Export Critical Days");
  dialog.setObjectName("ExportDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter("iCalendar files (*.ics)");
  // Added when the typed name has no extension: "may" is saved as "may.ics".
  dialog.setDefaultSuffix("ics");
  dialog.selectFile("critical-days.ics");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  const QString error = ExportCriticalDays(path, Born, Start, Cycles);
  // The two-argument arg() fills both markers in one pass, so a path that itself contains "%2" is
  // kept literally; chained calls would put the error text into it.
  if (!error.isEmpty())
    ShowMessage(Owner,
                QString("The critical days could not be written to %1:\n%2").arg(path, error));
}
