// The right-click guard: an application-wide event filter that keeps the web
// browser's own context menu from ever appearing. Right-button presses,
// releases and double clicks over any web view (or any widget inside one) are
// swallowed, and so is the context-menu request Qt derives from them; every
// other event passes unchanged. It needs nothing of the engine, so the
// program installs it at start-up without loading the web viewer module.
#pragma once

#include <QObject>

class QWidget;

class TBrowserMouseHook : public QObject {
  Q_OBJECT
public:
  // Installs the filter on the running application; removed again when the
  // object is destroyed. Make one right after the QApplication, for the life
  // of the program.
  TBrowserMouseHook();
  ~TBrowserMouseHook() override;

  // The web view that Target belongs to, or null.
  static QWidget *BrowserAt(QObject *Target);

  // Right clicks swallowed so far (press and release count one each).
  int Swallowed() const { return FSwallowed; }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  int FSwallowed = 0;
};
