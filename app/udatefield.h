#pragma once
// The program's date fields: dd.MM.yyyy with four-digit years, whole days
// only, and a drop-down calendar titled "Date".
//
// TDateField: a date field with a drop-down calendar titled "Date". A date
// the user accepts in the calendar (a click on a day, or Return) is told by
// DateAccepted; a date typed into the field is not.
//
// The calendar is made when it is first needed: when the user opens it, at
// Calendar(), or when the main window has shown its first picture. Making one
// loads the icon theme for its arrows (about a third of the program's start
// otherwise; docs/startup.md), which the start should not wait for.
#include <QDateEdit>

class QCalendarWidget;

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

protected:
  // Whatever opens the drop-down finds the calendar made.
  void mousePressEvent(QMouseEvent *Event) override;
  void keyPressEvent(QKeyEvent *Event) override;

private:
  QCalendarWidget *FCalendar = nullptr;
};

// A date field named Name in Parent.
TDateField *MakeDateField(QWidget *Parent, const char *Name);
