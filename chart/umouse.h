#pragma once
// The mouse types of the chart framework: the buttons a plot panel knows, the
// set of held keys and buttons its gestures compare as a whole, and their
// conversion from Qt's mouse events.
#include "platform/tset.h"

#include <Qt>

#include <optional>

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
// The held keys and buttons of a mouse event; gestures compare it as a whole set.
using TShiftState = TSet<TShiftStateItem>;
constexpr TShiftStateItem ssShift = TShiftStateItem::ssShift;
constexpr TShiftStateItem ssAlt = TShiftStateItem::ssAlt;
constexpr TShiftStateItem ssCtrl = TShiftStateItem::ssCtrl;
constexpr TShiftStateItem ssLeft = TShiftStateItem::ssLeft;
constexpr TShiftStateItem ssRight = TShiftStateItem::ssRight;
constexpr TShiftStateItem ssMiddle = TShiftStateItem::ssMiddle;
constexpr TShiftStateItem ssDouble = TShiftStateItem::ssDouble;
constexpr TMouseButton mbLeft = TMouseButton::mbLeft;
constexpr TMouseButton mbRight = TMouseButton::mbRight;
constexpr TMouseButton mbMiddle = TMouseButton::mbMiddle;

// The shift state of a Qt mouse event: Buttons are the buttons held after the
// event (a release no longer holds its own button), Modifiers the keys.
TShiftState ShiftStateFromQt(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers,
                             bool DoubleClick = false);
// The button of a Qt press or release; none for buttons the framework does not know.
std::optional<TMouseButton> MouseButtonFromQt(Qt::MouseButton Button);
