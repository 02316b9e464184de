#pragma once
// TFAddPerson, the dialog "Add new person" of the Birth Date Manager: a name
// field preset to "Name" and selected, so that typing replaces it, a date
// field, "Ok" and "Cancel", and a status bar. "Ok" takes any name that is not
// blank, of up to MaxNameLength characters; a blank one is refused with
// "Enter a name!" and the dialog stays open.
#include "people/upeople.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TFAddPerson : public QDialog {
  Q_OBJECT
public:
  // Born: the date the date field starts at.
  TFAddPerson(QWidget *Owner, const QDate &Born);

  // The person entered: the name without white space at its ends, the date.
  TPerson Person() const;

  QLineEdit *PersonName;
  QDateEdit *PersonBorn;
  QPushButton *OkBut;
  QPushButton *CancelBut;
  QStatusBar *StatusBar1;
  QLabel *StatusText;

private slots:
  void OkButClick();
  void PersonNameRejected();
};
