#pragma once
// Runs a check on the modal window that a call opens, then closes it, so a
// test can drive code that shows a dialog or a message box and waits for it.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

// Calls Check(modal window) once the window opened by Open is showing, then
// closes it (Check may close it itself). Returns whether one was seen.
inline bool WithModal(const std::function<void()> &Open,
                      const std::function<void(QWidget *)> &Check) {
  bool seen = false;
  auto *timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [&seen, timer, Check] {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    seen = true;
    Check(modal);
    if (modal->isVisible()) modal->close();
  });
  timer->start();
  Open();
  QTest::qWait(0);
  delete timer;
  return seen;
}

// The text of the plain message box that Open shows ("" when none appeared).
inline QString MessageOf(const std::function<void()> &Open) {
  QString text;
  WithModal(Open, [&text](QWidget *w) {
    if (auto *box = qobject_cast<QMessageBox *>(w)) text = box->text();
  });
  return text;
}

// One step of WithModals: the class of the modal window it waits for and
// what it does with that window.
struct TModalStep {
  const char *ClassName;
  std::function<void(QWidget *)> Check;
};

// Runs Steps on the modal windows that Open brings up, in order: each step
// waits for the active modal window to be a new one of its class (so a
// window that opens over another is handled when it is on top), runs its
// Check, and closes the window if Check left it open. A Check that opens a
// modal window of its own handles it with a WithModal of its own. Gives how
// many steps ran.
inline int WithModals(const std::function<void()> &Open, const std::vector<TModalStep> &Steps) {
  size_t next = 0;
  QPointer<QWidget> last;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (next >= Steps.size()) {
      timer.stop();
      return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == last || !modal->inherits(Steps[next].ClassName))
      return;
    last = modal;
    Steps[next++].Check(modal);
    if (last && last->isVisible()) last->close();
  });
  timer.start();
  Open();
  QTest::qWait(0);
  return static_cast<int>(next);
}

// Chooses Item of the menu Menu in Window's menu bar with the mouse: a click
// on the menu's title, then one on the item in the menu that drops down.
inline void ClickMenuItem(QMainWindow &Window, QMenu *Menu, QAction *Item) {
  Window.show();
  QMenuBar *bar = Window.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(Menu->menuAction()).center());
  if (!QTest::qWaitFor([Menu] { return Menu->isVisible(); }, 5000)) return;
  QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
}
