/*
 * Builds a font from a family list tried in order, sized in pixels, not points.
 */
#include "app/ufonts.h"

#include <QStringList>

QFont ShellFont(int PixelHeight, bool Bold) {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Arial")});
  font.setPixelSize(PixelHeight);
  font.setBold(Bold);
  return font;
}
