#include "app/uformats.h"

#include "platform/ushell.h"

#include <QCoreApplication>
#include <QLocale>

#include <clocale>

void FixFormatSettings() {
  QCoreApplication::setApplicationName(ApplicationTitle);
  // With the organisation, QStandardPaths::AppDataLocation is the program's
  // own data folder: ~/.local/share/Tarnwell/Cyclara on Linux.
  QCoreApplication::setOrganizationName(OrganizationName);
  // The C locale formats numbers with '.' and without group separators; the
  // date fields show TFormatSettings::ShortDateFormat explicitly.
  QLocale::setDefault(QLocale::c());
  // QApplication took LC_ALL from the environment; numbers printed through
  // the C library must use '.' too.
  std::setlocale(LC_NUMERIC, "C");
}
