#pragma once
// The main window's report commands: the 30-day report, the compatibility
// report and the export of the critical days. The rules and the pages come
// from the reports library; this unit asks the user, reads and writes the
// files and shows the pages.
#include "bio/uchartrequest.h"
#include "bio/ucycles.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QDateEdit;
class QWidget;
class TMainBio;
class TPackReporter;
class TRegData;

// The captions of the two report windows.
inline constexpr const char *ReportCaption = "Cyclara Report";
inline constexpr const char *CompatibilityReportCaption = "Cyclara Compatibility Report";
// The beginning of the name of a report's private folder.
inline constexpr const char *ReportFolderPrefix = "tmpbioreport";

// Where a report's pages come from and where they are shown.
struct TReportPlace {
  QWidget *Owner;          // the report window closes with it
  QString TempFolder;      // the user's temporary folder
  TPackReporter &Reporter; // hears the pack creator's failures
};

// Unpacks the report templates (resource "BIOREPORT") into a fresh private
// folder in Place.TempFolder, fills the template Entry ("report\report.html")
// there in place with Fill, and shows it in a page window with its top bar,
// captioned Caption, over Place.Owner. The folder is removed when the window
// has closed. Returns the window, open; null when there is nothing to show
// (no folder could be made, or the page could not be read or written, which a
// message box reports), and then no folder is left either.
QWidget *ShowFilledReport(const TReportPlace &Place, const char *Entry,
                          const std::function<std::string(std::string_view Template)> &Fill,
                          const QString &Caption);

// Display Report...: the 30 days from Start, rated on Cycles, for a birth on
// Born.
QWidget *ShowThirtyDayReport(const TReportPlace &Place, const TCalendarDate &Born,
                             const TCalendarDate &Start, const TCycleSet &Cycles);
// The compatibility report of a birth on Born with a partner born on
// Partner, whose name (empty when not known) goes beside the date.
QWidget *ShowCompatibilityReport(const TReportPlace &Place, const TCalendarDate &Born,
                                 const TCalendarDate &Partner, const QString &PartnerName);

// The cycles the chart shows: the reports rate the days on these.
TCycleSet VisibleCycles(const TMainBio &Bio);

// "LPartner": the partner's birth date of the last compatibility report, as a
// day number like "LBorn".
inline constexpr const char *PartnerSetting = "LPartner";

// The partner of a compatibility report: the birth date, and the name when
// it was taken from the Birth Date Manager's list ("" otherwise).
struct TPartner {
  QDate Born;
  QString Name;
};

// The first half of Display Compatibility Report...: the dialog
// "Compatibility Report Settings" asks for the partner's birth date, starting
// from the one of the last report ("LPartner"; the date of Born, the main
// window's birth date field, when there is none or the field could not hold
// it). The partner's field takes the dates Born takes. Ok stores the date and
// gives the partner; Cancel stores and gives nothing. The report itself is
// ShowCompatibilityReport.
std::optional<TPartner> AskPartner(QWidget *Owner, TRegData &Settings, const QDateEdit *Born);

// Writes the critical days of the CalendarExportDays days from Start for a
// birth on Born, rated on Cycles, as an iCalendar file at Path. The file is
// written through a temporary file and renamed into place, so a failure
// leaves an existing file as it was and no partial one. Returns "" when it
// worked, else the reason (OutputModuleFailedText when the output module,
// which writes the calendar, cannot be loaded; app/uoutputmodule.h).
QString ExportCriticalDays(const QString &Path, const TCalendarDate &Born,
                           const TCalendarDate &Start, const TCycleSet &Cycles);

// Export Critical Days...: asks for the file with a save dialog and exports;
// a failure is shown in a message box naming the file and the reason. When
// the output module cannot be loaded, its message comes instead of the
// dialog.
void ExportCriticalDaysCommand(QWidget *Owner, const TCalendarDate &Born,
                               const TCalendarDate &Start, const TCycleSet &Cycles);
