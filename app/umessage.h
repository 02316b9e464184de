#pragma once
// The program's plain message box: the text alone, an OK button, the
// program's title "Cyclara".
#include <QString>

class QWidget;

void ShowMessage(QWidget *Parent, const QString &Text);
