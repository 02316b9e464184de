/*
 * Translates Qt's button and modifier flags into the framework's own set and enum, dropping the
 * flags it has no member for.
 */
#include "chart/umouse.h"

TShiftState ShiftStateFromQt(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers,
                             bool DoubleClick) {
  TShiftState s;
  if (Modifiers & Qt::ShiftModifier) s.Include(ssShift);
  if (Modifiers & Qt::AltModifier) s.Include(ssAlt);
  if (Modifiers & Qt::ControlModifier) s.Include(ssCtrl);
  if (Buttons & Qt::LeftButton) s.Include(ssLeft);
  if (Buttons & Qt::RightButton) s.Include(ssRight);
  if (Buttons & Qt::MiddleButton) s.Include(ssMiddle);
  // The button and modifier flags do not tell a double click, so the caller has to report it.
  if (DoubleClick) s.Include(ssDouble);
  return s;
}

std::optional<TMouseButton> MouseButtonFromQt(Qt::MouseButton Button) {
  switch (Button) {
  case Qt::LeftButton:
    return mbLeft;
  case Qt::RightButton:
    return mbRight;
  case Qt::MiddleButton:
    return mbMiddle;
  default:
    return std::nullopt;
  }
}
