#pragma once
// The program's date fields: dd.MM.yyyy with four-digit years, whole days
// only, and a drop-down calendar titled "Date".
class QDate;
class QDateEdit;
class QString;
class QWidget;

QDateEdit *MakeDateField(QWidget *Parent, const char *Name);

// Puts Date into Field when the field can hold it. Otherwise (a field would
// silently take the nearest date it can hold) a message box over Owner says
// that Date cannot be What ("the birth date") because the field FieldName
// ("Birth Date") takes dates from its first to its last, and Field keeps its
// date. Returns whether Date was put in.
bool SetDateIfItFits(QWidget *Owner, QDateEdit *Field, const QDate &Date, const QString &What,
                     const QString &FieldName);
