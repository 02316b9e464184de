/*
 * Runs a modal message box that holds the caller until it is closed.
 */
#include "app/umessage.h"

#include <QMessageBox>

void ShowMessage(QWidget *Parent, const QString &Text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Cyclara"), Text, QMessageBox::Ok, Parent);
  box.setObjectName(QStringLiteral("ShowMessage"));
  box.exec();
}
