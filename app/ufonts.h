#pragma once
// The fonts of the program's windows. The windows were designed for
// "MS Sans Serif"; where it is missing, the metric-compatible Liberation Sans
// (Arial's metrics) keeps the texts inside their fixed-size controls.
#include <QFont>

QFont ShellFont(int PixelHeight, bool Bold = false);
