#pragma once
// What every window of the program shares: its title, its font and its plain
// message box.
//
// The windows were designed for "MS Sans Serif"; where it is missing (Linux),
// the metric-compatible Liberation Sans (Arial's metrics) keeps the texts
// inside their fixed-size controls. A top-level window does not take its
// owner's font, so each window sets ShellFont itself.
//
// The title and the font are defined here in the header, so the web viewer
// module, which links none of the program's libraries, shares them too.
#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

// The program's title: the name of its taskbar entry, of its main window and
// of its message boxes.
inline constexpr const char *ApplicationTitle = "Cyclara";

// The windows' font at PixelHeight pixels: 11 for windows and their
// controls, 13 for the main window's labels.
inline QFont ShellFont(int PixelHeight = 11, bool Bold = false) {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Arial")});
  font.setPixelSize(PixelHeight);
  font.setBold(Bold);
  return font;
}

// The program's plain message box, shown modally: the text alone, an OK
// button, the title "Cyclara", the windows' font.
void ShowMessage(QWidget *Parent, const QString &Text);
