#pragma once
// Help contexts: the number of the help topic that F1 over a control opens.
// A control (or a menu item) carries its context as the "HelpContext"
// property; a control without one has the context of its nearest parent that
// has one. Only this unit reads or writes that property.
class QObject;
class QWidget;

enum class THelpContext : int {
  None = 0,
  Main = 1000,  // the main window, Help > Biorhythm Understanding: what biorhythms are
  Chart = 1005, // the chart panel and the bottom bar below it
};

constexpr int HelpContextNumber(THelpContext Context) {
  return static_cast<int>(Context);
}

// Gives Object the context (None takes its own away again).
void SetHelpContext(QObject *Object, THelpContext Context);

// The context number of Widget: its own, or the nearest parent's; 0 when
// none has one.
int HelpContextOf(const QWidget *Widget);
