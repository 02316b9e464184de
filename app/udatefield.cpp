#include "app/udatefield.h"

#include "app/uformats.h"
#include "app/umessage.h"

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

bool SetDateIfItFits(QWidget *Owner, QDateEdit *Field, const QDate &Date, const QString &What,
                     const QString &FieldName) {
  if (Date >= Field->minimumDate() && Date <= Field->maximumDate()) {
    Field->setDate(Date);
    return true;
  }
  const QString format = TFormatSettings::ShortDateFormat;
  ShowMessage(Owner, QString("%1 cannot be %2: the %3 field takes dates from %4 to %5.")
                         .arg(Date.toString(format), What, FieldName,
                              Field->minimumDate().toString(format),
                              Field->maximumDate().toString(format)));
  return false;
}
