#pragma once
// TFCompat: the dialog "Compatibility Report Settings", which asks for the
// partner's birth date before the compatibility report is shown. The date is
// typed or picked from the field's calendar, or taken from the Birth Date
// Manager's list with "From list..." (which also gives the partner's name).
// "Ok" accepts the date, "Cancel" (and Escape) drops it; the status bar says
// what is asked.
#include <QDate>
#include <QDialog>
#include <QString>

class QDateEdit;
class QLabel;
class QPushButton;
class QStatusBar;
class TRegData;

class TFCompat : public QDialog {
  Q_OBJECT
public:
  // Settings keeps the Birth Date Manager's size when "From list..." opens it.
  TFCompat(QWidget *Owner, TRegData &Settings);

  QDate PartnerDate() const;
  void SetPartnerDate(const QDate &Date);

  // The partner's name when the date was taken from the birth-date list;
  // empty when it was entered by hand. The report shows it beside the date.
  QString PartnerName;

  QDateEdit *DatePartner;
  QPushButton *FromList; // "From list..."
  QPushButton *Button1;  // "Ok"
  QPushButton *Button2;  // "Cancel"
  QStatusBar *StatusBar1;

private slots:
  // Opens the Birth Date Manager; the person used there gives the date and
  // the name.
  void FromListClick();
  void Button1Click();
  void Button2Click();
  // A date changed in the field is no longer the one taken from the list.
  void DatePartnerChanged();

private:
  TRegData &FSettings;
};
