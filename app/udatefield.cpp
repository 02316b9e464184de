#include "app/udatefield.h"

#include "app/uformats.h"

#include <QCalendarWidget>

TDateField::TDateField(QWidget *Parent) : QDateEdit(Parent) {
  setDisplayFormat(TFormatSettings::ShortDateFormat);
  setCalendarPopup(true);
}

QCalendarWidget *TDateField::Calendar() {
  if (!FCalendar) {
    FCalendar = calendarWidget();
    FCalendar->setWindowTitle(QStringLiteral("Date"));
    connect(FCalendar, &QCalendarWidget::clicked, this, &TDateField::DateAccepted);
    connect(FCalendar, &QCalendarWidget::activated, this, &TDateField::DateAccepted);
  }
  return FCalendar;
}

void TDateField::mousePressEvent(QMouseEvent *Event) {
  Calendar();
  QDateEdit::mousePressEvent(Event);
}

void TDateField::keyPressEvent(QKeyEvent *Event) {
  Calendar();
  QDateEdit::keyPressEvent(Event);
}

TDateField *MakeDateField(QWidget *Parent, const char *Name) {
  auto *field = new TDateField(Parent);
  field->setObjectName(Name);
  return field;
}
