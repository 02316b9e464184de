#pragma once
// Where the main window opens: a stored place and size brought onto a screen.
// The settings hold the frame's top-left corner (the window manager's title
// bar included) and the client size; a place that no screen shows any more
// (another monitor set-up, a hand-edited file) would open the window out of
// sight, and a size below the window's minimum would be raised by the window
// system after the window is mapped, which moved it by the frame's size on
// every start.
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

struct TWindowPlace {
  QPoint FramePos; // the frame's top-left corner
  QSize Size;      // the client area
  bool operator==(const TWindowPlace &) const = default;
};

// The index of the area (a screen's available geometry) nearest to Frame:
// the one it overlaps most, else the one closest to it; 0 for an empty list
// or ties (the primary screen comes first).
qsizetype NearestArea(const QRect &Frame, const QList<QRect> &Areas);

// Place brought into the nearest of Areas. The size is raised to Minimum,
// then lowered where the window with its Frame margins does not fit the
// area, never below Minimum; the frame is then moved, as little as needed,
// into the area (to its left and top edges when it is wider or higher than
// the area). A place that fits is returned as it is; so is every place when
// Areas is empty.
TWindowPlace KeepOnScreen(const TWindowPlace &Place, const QMargins &Frame, const QSize &Minimum,
                          const QList<QRect> &Areas);
