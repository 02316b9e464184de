/*
 * A date field that makes its calendar late, with helpers that move dates between a field and the
 * settings' day numbers. The mouse and key handlers call Calendar() before QDateEdit sees the
 * event, so the title and the signals are in place before the drop-down can open. Opening by
 * keyboard plays a mouse press on the arrow, so both ways run the same Qt code.
 */
#include "app/udatefield.h"

#include "app/uformats.h"
#include "bio/udate.h"
#include "platform/ushell.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

TDateField::TDateField(QWidget *Parent) : QDateEdit(Parent) {
  setDisplayFormat(TFormatSettings::ShortDateFormat);
  setCalendarPopup(true);
}

// calendarWidget() gives null while the calendar popup is switched off, so the constructor's
// setCalendarPopup(true) has to stay in force until the first call. Keeping the pointer also means
// the signals are connected once; a second connection would report each accepted date twice.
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
  const int key = Event->key();
  // Arrow keys on the keypad carry an extra modifier that would defeat the exact comparisons
  // below. Other combinations, such as Shift+F4, still go to QDateEdit.
  const Qt::KeyboardModifiers modifiers = Event->modifiers() & ~Qt::KeypadModifier;
  if ((key == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
      (key == Qt::Key_Down && modifiers == Qt::AltModifier)) {
    OpenCalendar();
    Event->accept();
    return;
  }
  QDateEdit::keyPressEvent(Event);
  // The field has taken the typed date; the event itself goes on to the
  // parents, as a field's Return does.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) emit ReturnPressed();
}

void TDateField::OpenCalendar() {
  if (isReadOnly() || !calendarPopup()) return;
  // The field opens its calendar for a press on its drop-down button; the
  // press is made there, and released again.
  QStyleOptionComboBox option;
  // Describes the field to the style as an editable combo box, so that the style returns the
  // arrow's place within it.
  option.initFrom(this);
  option.editable = true;
  option.subControls = QStyle::SC_All;
  const QRect arrow =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
  const QPointF at = arrow.center();
  QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // Calling the base handlers directly keeps the made-up events away from this class's own
  // override and from event filters.
  QDateEdit::mousePressEvent(&press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QDateEdit::mouseReleaseEvent(&release);
}

// Parent owns the new field; with a null Parent the caller does.
TDateField *MakeDateField(QWidget *Parent, const char *Name) {
  auto *field = new TDateField(Parent);
  field->setObjectName(Name);
  return field;
}

// The limits are read from Field at the time of the call, so its date range must be set before a
// stored value is checked.
QDate StoredFieldDate(int32_t Number, const QDate &Fallback, const QDateEdit *Field) {
  if (Number <= 0) return Fallback;
  int32_t y = 0, m = 0, d = 0;
  DecodeDayNumber(Number, y, m, d);
  const QDate date(y, m, d);
  return date.isValid() && date >= Field->minimumDate() && date <= Field->maximumDate() ? date
                                                                                        : Fallback;
}

// Date must be valid: an invalid QDate gives 0 for year, month and day, and these would be
// encoded.
int32_t StoredDayNumber(const QDate &Date) {
  return EncodeDayNumber(Date.year(), Date.month(), Date.day());
}

bool SetDateIfItFits(QWidget *Owner, QDateEdit *Field, const QDate &Date, const QString &What,
                     const QString &FieldName) {
  // Both limits count as fitting: with a last date of 31.12.2100 that day is set, while 01.01.2101
  // brings the message and returns false. An invalid date sorts before the valid ones and is
  // refused too.
  if (Date >= Field->minimumDate() && Date <= Field->maximumDate()) {
    Field->setDate(Date);
    return true;
  }
  const QString format = TFormatSettings::ShortDateFormat;
  // The five texts are filled in by one arg() call, so a "%2" inside What or FieldName is not
  // replaced in turn.
  ShowMessage(Owner, QString("%1 cannot be %2: the %3 field takes dates from %4 to %5.")
                         .arg(Date.toString(format), What, FieldName,
                              Field->minimumDate().toString(format),
                              Field->maximumDate().toString(format)));
  return false;
}
