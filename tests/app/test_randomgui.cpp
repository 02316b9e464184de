// A random user on the real main window and every dialog it opens: a few
// thousand key presses and mouse clicks, drags and wheel turns from a fixed
// seed, on the offscreen platform. Nothing may crash, and the dates and the
// period are valid after every event and in every request the chart gets.
//
// Replayable: the same seed gives the same events. CYCLARA_GUI_SEED and
// CYCLARA_GUI_EVENTS choose another seed and a longer run (a sanitizer
// build with 20000 events, for instance); a failure names the seed and the
// events before it.
//
// The commands that start the web engine (About, the help calls, F1, the
// report pages), which cannot start offscreen, and the one that opens the
// home page in a browser are taken over by the test: their menu items are
// still chosen with the real events, and the test notes it. The
// compatibility report keeps its dialog; only the page after it is left
// out. The system's file and print dialogs are cancelled as soon as they
// appear, so no file is written or printed; every other dialog gets events
// until the random user closes it (Esc, or its close box when Esc does not
// do it).
#include "app/main.h"
#include "app/ureportcmd.h"
#include "app/uupdown.h"
#include "bio/uchartrequest.h"
#include "settings_fixture.h"
#include "web/uwebmodule.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QRandomGenerator>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <deque>
#include <iostream>
#include <memory>
#include <set>
#include <string>

namespace {

// The date and period rules every request and every state must keep.
std::string Invalid(const TChartRequest &R) {
  if (!IsValidDate(R.Birth)) return "birth date";
  if (!IsValidDate(R.Start)) return "window start";
  if (!IsValidDate(R.Mark)) return "start date";
  if (R.Period < 10 || R.Period > 60 || R.Period % 5 != 0) return "period";
  if (WindowStartDate(R.Mark, R.Period) != R.Start) return "window start for the start date";
  return {};
}

std::string Describe(const TCalendarDate &D) {
  return std::to_string(D.Day) + "." + std::to_string(D.Month) + "." + std::to_string(D.Year);
}

std::string Name(const QWidget *W) {
  if (!W) return "(none)";
  const QString name = W->objectName();
  return std::string(W->metaObject()->className()) +
         (name.isEmpty() ? "" : "(" + name.toStdString() + ")");
}

class TRandomUser : public QObject {
public:
  TRandomUser(quint32 Seed, int Events) : FRandom(Seed), FLeft(Events), FSeed(Seed) {}

  // Runs until every event is sent and every window the events opened is
  // closed again. Returns false when it had to give up (TimeoutMs).
  bool Run(int TimeoutMs) {
    NewMainWindow();
    FClock.start();
    FTimeoutMs = TimeoutMs;
    QTimer::singleShot(0, this, &TRandomUser::Tick);
    FLoop.exec();
    return !FGaveUp;
  }

  TFMain *Main() const { return FMain.get(); }
  // Every class of window the events reached, and the commands taken over.
  const std::set<std::string> &WindowsSeen() const { return FWindowsSeen; }
  const std::set<std::string> &TakenOver() const { return FTakenOver; }
  int Sent() const { return FSent; }

private:
  // One step: close what must not stay open, check the state, send one event.
  // The next step is due before this one sends its event: an event that
  // opens a dialog returns only once the dialog has closed, and the steps
  // in between run in the dialog's own event loop. (A repeating timer would
  // not do: Qt does not fire a timer again while its handler still runs.)
  void Tick() {
    if (!FDone) QTimer::singleShot(0, this, &TRandomUser::Tick);
    ++FDepth;
    Step();
    --FDepth;
  }

  void Step() {
    if (FClock.elapsed() > FTimeoutMs && !FGaveUp) {
      FGaveUp = true;
      FLeft = 0;
      Fail("the run took too long");
    }
    CheckState();
    QWidget *popup = QApplication::activePopupWidget();
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *d = qobject_cast<QDialog *>(modal);
        d && (qobject_cast<QFileDialog *>(d) || qobject_cast<QPrintDialog *>(d))) {
      // The system's own file and print dialogs: nothing is saved or printed.
      Note("cancel " + Name(d));
      FWindowsSeen.insert(d->metaObject()->className());
      d->reject();
      return;
    }
    if (FLeft <= 0) {
      Finish(popup, modal);
      return;
    }
    if (modal && modal != FModal) {
      FModal = modal;
      FModalEvents = 0;
      FModalBudget = static_cast<int>(FRandom.bounded(10, 80));
      FWindowsSeen.insert(modal->metaObject()->className());
    }
    if (modal && ++FModalEvents > FModalBudget) {
      // The user has had enough of this one: Esc, then the close box.
      if (FModalEvents > FModalBudget + 3) {
        Note("close " + Name(modal));
        modal->close();
      } else {
        Key(modal, Qt::Key_Escape, Qt::NoModifier);
      }
      return;
    }
    if (!modal && !popup && FDepth == 1 && !FMain->isVisible()) {
      // Exit closed the window (and wrote the settings): the next start.
      Note("start again");
      NewMainWindow();
      return;
    }
    QWidget *window = FMain.get();
    if (popup && FRandom.bounded(100) < 85)
      window = popup;
    else if (modal && FRandom.bounded(100) < 95)
      window = modal;
    if (popup) FWindowsSeen.insert(popup->metaObject()->className());
    --FLeft;
    ++FSent;
    SendEvent(window);
  }

  // Closes what is still open, from the top; the nested loops of the dialogs
  // return one by one, and then the run ends.
  void Finish(QWidget *Popup, QWidget *Modal) {
    if (Popup) {
      Popup->close();
    } else if (Modal) {
      if (auto *d = qobject_cast<QDialog *>(Modal))
        d->reject();
      else
        Modal->close();
    } else if (FDepth == 1) {
      FDone = true;
      FLoop.quit();
    }
  }

  void NewMainWindow() {
    FMain.reset();
    FMain = std::make_unique<TFMain>();
    TFMain *w = FMain.get();
    // The commands that would start the web engine or a browser.
    for (QAction *a : {w->About1, w->HowToUseHelp1, w->BiorythmUnderstanging1, w->New1,
                       w->VisitHomepage1, w->CreateHelp1, w->TestRun1}) {
      QObject::disconnect(a, &QAction::triggered, w, nullptr);
      connect(a, &QAction::triggered, this, [this, a] { TakeOver(a->text()); });
    }
    // The compatibility report's dialog, without the page.
    QObject::disconnect(w->DisplayCompatibilityReport1, &QAction::triggered, w, nullptr);
    connect(w->DisplayCompatibilityReport1, &QAction::triggered, this, [this, w] {
      TakeOver("the compatibility report's page");
      AskPartner(w, w->Settings(), w->DateBorn);
    });
    for (QShortcut *s : w->findChildren<QShortcut *>())
      if (s->key() == QKeySequence(Qt::Key_F1)) {
        QObject::disconnect(s, &QShortcut::activated, w, nullptr);
        connect(s, &QShortcut::activated, this, [this] { TakeOver("F1"); });
      }
    connect(w, &TFMain::ChartUpdated, this, [this](const TChartRequest &R) {
      if (const std::string why = Invalid(R); !why.empty())
        Fail("the chart was given an invalid " + why + ": born " + Describe(R.Birth) + ", window " +
             Describe(R.Start) + ", start " + Describe(R.Mark) + ", period " +
             std::to_string(R.Period));
    });
    w->show();
  }

  void TakeOver(const QString &What) {
    FTakenOver.insert(What.toStdString());
    Note("taken over: " + What.toStdString());
  }

  void CheckState() {
    TFMain *w = FMain.get();
    if (!w) return;
    const int p = w->UpDownPeriod->Position();
    if (w->Period->text() != QString::number(p))
      Fail("Period shows " + w->Period->text().toStdString() + " for " + std::to_string(p));
    if (!w->DateBorn->date().isValid() || !w->DateStart->date().isValid())
      Fail("a date field holds no date");
    if (const std::string why = Invalid(w->CurrentChartRequest()); !why.empty())
      Fail("the fields give an invalid " + why);
  }

  // A random event for a random visible, enabled widget of Window.
  void SendEvent(QWidget *Window) {
    QList<QWidget *> widgets{Window};
    for (QWidget *c : Window->findChildren<QWidget *>())
      if (c->isVisible() && c->isEnabled() && c->window() == Window && c->width() > 0 &&
          c->height() > 0)
        widgets << c;
    QWidget *target = widgets[static_cast<int>(FRandom.bounded(widgets.size()))];
    const int kind = static_cast<int>(FRandom.bounded(100));
    if (kind < 40) {
      QWidget *focus = QApplication::focusWidget();
      Key(focus && focus->window() == Window ? focus : Window, RandomKey(), RandomModifiers());
    } else if (kind < 80) {
      Click(target, Qt::LeftButton, RandomPoint(target));
    } else if (kind < 85) {
      Click(target, Qt::RightButton, RandomPoint(target));
    } else if (kind < 90) {
      const QPoint at = RandomPoint(target);
      Note("double click " + Name(target));
      QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    } else if (kind < 95) {
      Drag(target, RandomPoint(target), RandomPoint(target));
    } else {
      Wheel(target, RandomPoint(target));
    }
  }

  QPoint RandomPoint(const QWidget *W) {
    return {static_cast<int>(FRandom.bounded(W->width())),
            static_cast<int>(FRandom.bounded(W->height()))};
  }

  Qt::Key RandomKey() {
    static const Qt::Key keys[] = {
        Qt::Key_Tab,    Qt::Key_Backtab,  Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape,
        Qt::Key_Space,  Qt::Key_Up,       Qt::Key_Down,   Qt::Key_Left,  Qt::Key_Right,
        Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,   Qt::Key_End,   Qt::Key_Backspace,
        Qt::Key_Delete, Qt::Key_F1,       Qt::Key_F4,     Qt::Key_0,     Qt::Key_1,
        Qt::Key_2,      Qt::Key_3,        Qt::Key_5,      Qt::Key_9,     Qt::Key_Period,
        Qt::Key_Minus,  Qt::Key_Plus,     Qt::Key_A,      Qt::Key_B,     Qt::Key_C,
        Qt::Key_E,      Qt::Key_F,        Qt::Key_H,      Qt::Key_N,     Qt::Key_X,
        Qt::Key_V,      Qt::Key_Z,        Qt::Key_Insert, Qt::Key_Menu,
    };
    return keys[FRandom.bounded(static_cast<quint32>(std::size(keys)))];
  }

  Qt::KeyboardModifiers RandomModifiers() {
    const int m = static_cast<int>(FRandom.bounded(100));
    if (m < 70) return Qt::NoModifier;
    if (m < 80) return Qt::ShiftModifier;
    if (m < 90) return Qt::AltModifier; // the menus' mnemonics
    return Qt::ControlModifier;
  }

  void Key(QWidget *W, Qt::Key K, Qt::KeyboardModifiers M) {
    Note("key " + QKeySequence(K | M).toString().toStdString() + " on " + Name(W));
    QTest::keyClick(W, K, M);
  }

  // Press and release one at a time: what the press opens may delete the
  // widget before the release.
  void Click(QWidget *W, Qt::MouseButton B, QPoint At) {
    Note(std::string(B == Qt::LeftButton ? "click " : "right click ") + Name(W) + " at " +
         std::to_string(At.x()) + "," + std::to_string(At.y()));
    QPointer<QWidget> guard(W);
    QTest::mousePress(W, B, {}, At);
    if (guard) QTest::mouseRelease(W, B, {}, At);
  }

  void Drag(QWidget *W, QPoint From, QPoint To) {
    Note("drag " + Name(W));
    QPointer<QWidget> guard(W);
    QTest::mousePress(W, Qt::LeftButton, {}, From);
    if (guard) QTest::mouseMove(W, (From + To) / 2);
    if (guard) QTest::mouseMove(W, To);
    if (guard) QTest::mouseRelease(W, Qt::LeftButton, {}, To);
  }

  void Wheel(QWidget *W, QPoint At) {
    Note("wheel " + Name(W));
    const int steps = FRandom.bounded(2) ? 120 : -120;
    QWheelEvent e(QPointF(At), QPointF(W->mapToGlobal(At)), {}, {0, steps}, Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(W, &e);
  }

  void Note(const std::string &What) {
    FLog.push_back("#" + std::to_string(FSent) + " " + What);
    if (FTrace) std::cerr << FLog.back() << std::endl;
    if (FLog.size() > 40) FLog.pop_front();
  }

  void Fail(const std::string &Why) {
    std::string log;
    for (const std::string &l : FLog)
      log += "  " + l + "\n";
    ADD_FAILURE() << Why << " (seed " << FSeed << ", after event " << FSent
                  << "); the last events:\n"
                  << log;
    FLeft = 0;
  }

  QRandomGenerator FRandom;
  int FLeft;
  quint32 FSeed;
  int FSent = 0;
  int FDepth = 0;
  // CYCLARA_GUI_TRACE: every event on standard error as it is sent.
  bool FTrace = qEnvironmentVariableIsSet("CYCLARA_GUI_TRACE");
  qint64 FTimeoutMs = 0;
  bool FGaveUp = false;
  bool FDone = false;
  QEventLoop FLoop;
  QElapsedTimer FClock;
  std::unique_ptr<TFMain> FMain;
  QPointer<QWidget> FModal;
  int FModalEvents = 0, FModalBudget = 0;
  std::deque<std::string> FLog;
  std::set<std::string> FWindowsSeen, FTakenOver;
};

class RandomUser : public SettingsFolder {
protected:
  void SetUp() override {
    SettingsFolder::SetUp();
    ASSERT_TRUE(FData.isValid());
    // The Birth Date Manager's people and anything written to the current
    // folder go to folders of the test's own.
    FOldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", FData.filePath("data").toUtf8());
    FOldFolder = QDir::currentPath();
    QDir::setCurrent(FData.path());
  }
  void TearDown() override {
    QDir::setCurrent(FOldFolder);
    qputenv("XDG_DATA_HOME", FOldData);
  }
  QTemporaryDir FData;
  QByteArray FOldData;
  QString FOldFolder;
};

TEST_F(RandomUser, ThousandsOfEventsLeaveValidDatesAndPeriod) {
  const quint32 seed = qEnvironmentVariableIsSet("CYCLARA_GUI_SEED")
                           ? qEnvironmentVariableIntValue("CYCLARA_GUI_SEED")
                           : 20021004;
  const int events = qEnvironmentVariableIsSet("CYCLARA_GUI_EVENTS")
                         ? qEnvironmentVariableIntValue("CYCLARA_GUI_EVENTS")
                         : 3000;
  TRandomUser user(seed, events);
  ASSERT_TRUE(user.Run(10 * 60 * 1000));
  EXPECT_EQ(user.Sent(), events);
  // The events reached the dialogs too, and the web engine never started.
  std::string seen;
  for (const std::string &w : user.WindowsSeen())
    seen += w + " ";
  std::string taken;
  for (const std::string &t : user.TakenOver())
    taken += t + "; ";
  std::cout << "windows reached: " << seen << "\ntaken over: " << taken << "\n";
  EXPECT_GE(user.WindowsSeen().size(), 2u) << seen;
  EXPECT_FALSE(WebModuleLoaded());

  // What the last window writes at its close is read back as valid.
  ASSERT_TRUE(user.Main()->close());
  TFMain next;
  EXPECT_TRUE(next.DateBorn->date().isValid());
  EXPECT_TRUE(IsValidDate(next.CurrentChartRequest().Birth));
}

} // namespace
