#include "app/udatefield.h"

#include "app/uformats.h"
#include "bio/udate.h"
#include "platform/ushell.h"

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

QDate StoredFieldDate(int32_t Number, const QDate &Fallback, const QDateEdit *Field) {
  if (Number <= 0) return Fallback;
  int32_t y = 0, m = 0, d = 0;
  DecodeDayNumber(Number, y, m, d);
  const QDate date(y, m, d);
  return date.isValid() && date >= Field->minimumDate() && date <= Field->maximumDate() ? date
                                                                                        : Fallback;
}

int32_t StoredDayNumber(const QDate &Date) {
  return EncodeDayNumber(Date.year(), Date.month(), Date.day());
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
