#pragma once
// Cyclara's application icon (desktop/cyclara.svg), as the program's windows
// show it: the PNG sizes the build renders from the SVG, the same files the
// hicolor icon theme gets, compiled into the program (":/icons/cyclara/"), so
// that no icon theme and no SVG plugin is needed to show it.
#include <QIcon>

// The icon with one picture for each rendered size.
QIcon ApplicationIcon();
