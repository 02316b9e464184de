#pragma once
// The program's date fields: dd.MM.yyyy with four-digit years, whole days
// only, and a drop-down calendar titled "Date".
//
// TDateField: a date field with a drop-down calendar titled "Date". A date
// the user accepts in the calendar (a click on a day, or Return) is told by
// DateAccepted; a date typed into the field is not, but Return in the field
// is told by ReturnPressed once the typed date is taken. F4 and Alt+Down
// open the calendar, as the mouse on its button does.
//
// The calendar is made when it is first needed: when the user opens it or
// presses a key in the field, or at Calendar(). Making one loads the icon
// theme for its arrows (about a third of the program's start otherwise; the
// main window's two calendars hold 3.6 MiB; docs/startup.md), which the start
// should not pay for.
#include <QDateEdit>

#include <cstdint>

class QCalendarWidget;
class QString;

class TDateField : public QDateEdit {
  Q_OBJECT
public:
  explicit TDateField(QWidget *Parent = nullptr);

  // The drop-down calendar, made with its title and its signals at the first
  // call.
  QCalendarWidget *Calendar();

signals:
  // The user accepted Date in the calendar.
  void DateAccepted(const QDate &Date);
  // The user pressed Return (or Enter) in the field itself.
  void ReturnPressed();

protected:
  // Whatever opens the drop-down finds the calendar made.
  void mousePressEvent(QMouseEvent *Event) override;
  void keyPressEvent(QKeyEvent *Event) override;

private:
  void OpenCalendar();
  QCalendarWidget *FCalendar = nullptr;
};

// A date field named Name in Parent.
TDateField *MakeDateField(QWidget *Parent, const char *Name);

// The date a field shows for a day number stored in the settings ("LBorn",
// "LPartner"; bio/udate): Fallback for a missing value (<= 0) and for one
// that decodes to no date the field can hold (a value edited by hand).
QDate StoredFieldDate(int32_t Number, const QDate &Fallback, const QDateEdit *Field);
// The day number a date is stored as.
int32_t StoredDayNumber(const QDate &Date);

// Puts Date into Field when the field can hold it. Otherwise (a field would
// silently take the nearest date it can hold) a message box over Owner says
// that Date cannot be What ("the birth date") because the field FieldName
// ("Birth Date") takes dates from its first to its last, and Field keeps its
// date. Returns whether Date was put in.
bool SetDateIfItFits(QWidget *Owner, QDateEdit *Field, const QDate &Date, const QString &What,
                     const QString &FieldName);
