/*
 * Builds a modal message box on the stack; exec returns only once the box is closed.
 */
#include "platform/ushell.h"

#include <QMessageBox>

void ShowMessage(QWidget *Parent, const QString &Text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(ApplicationTitle), Text, QMessageBox::Ok,
                  Parent);
  box.setObjectName(QStringLiteral("ShowMessage"));
  box.setFont(ShellFont());
  box.exec();
}
