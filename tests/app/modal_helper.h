#pragma once
// Runs a check on the modal window that a call opens, then closes it, so a
// test can drive code that shows a dialog or a message box and waits for it.
#include <QApplication>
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

// Calls Checks[0] on the first modal window that Open shows, Checks[1] on
// the next one, and so on (a file dialog and then the message box its
// command shows), closing each after its check. A check must not wait for a
// window of its own; nest WithModal for one it opens itself. Returns how many
// windows were seen.
inline size_t WithModals(const std::function<void()> &Open,
                         const std::vector<std::function<void(QWidget *)>> &Checks) {
  size_t seen = 0;
  QPointer<QWidget> last;
  auto *timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [&seen, &last, timer, &Checks] {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == last) return;
    last = modal;
    Checks[seen++](modal);
    if (modal->isVisible()) modal->close();
    if (seen == Checks.size()) timer->stop();
  });
  if (!Checks.empty()) timer->start();
  Open();
  QTest::qWait(0);
  delete timer;
  return seen;
}
