#include "app/udatefield.h"

#include "app/uformats.h"

#include <QCalendarWidget>
#include <QDateEdit>

QDateEdit *MakeDateField(QWidget *Parent, const char *Name) {
  auto *field = new QDateEdit(Parent);
  field->setObjectName(Name);
  field->setDisplayFormat(TFormatSettings::ShortDateFormat);
  field->setCalendarPopup(true);
  field->calendarWidget()->setWindowTitle("Date");
  return field;
}
