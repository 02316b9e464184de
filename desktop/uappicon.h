#pragma once
// Cyclara's application icon (desktop/cyclara.svg), as the program's windows
// show it: the PNG sizes the build renders from the SVG, the same files the
// hicolor icon theme gets, compiled into the program as their pixels
// (":/icons/cyclara/cyclara-N.argb", cyclara_icon_pixels), so that no icon
// theme, no SVG plugin, no PNG decoder and no image format plugin is needed
// to show it.
#include <QIcon>

// The icon with one picture for each rendered size.
QIcon ApplicationIcon();
