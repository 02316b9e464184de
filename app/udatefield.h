#pragma once
// The program's date fields: dd.MM.yyyy with four-digit years, whole days
// only, and a drop-down calendar titled "Date".
class QDateEdit;
class QWidget;

QDateEdit *MakeDateField(QWidget *Parent, const char *Name);
