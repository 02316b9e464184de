#include "platform/ushell.h"

#include <QMessageBox>
#include <QStringList>

QFont ShellFont(int PixelHeight, bool Bold) {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Arial")});
  font.setPixelSize(PixelHeight);
  font.setBold(Bold);
  return font;
}

void ShowMessage(QWidget *Parent, const QString &Text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(ApplicationTitle), Text, QMessageBox::Ok,
                  Parent);
  box.setObjectName(QStringLiteral("ShowMessage"));
  box.setFont(ShellFont());
  box.exec();
}
