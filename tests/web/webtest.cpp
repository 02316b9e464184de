#include "webtest.h"

#include "web/uiepanel.h"
#include "web/uwebinit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWebEngineView>

namespace {
// Runs before the test main creates the QApplication: the engine must know
// about the sandbox (off only under root) and the shared GL contexts first.
const bool kPrepared = (PrepareWebEngine(), true);
} // namespace

namespace webtest {

bool WaitFor(const std::function<bool()> &Condition, int TimeoutMs) {
  return QTest::qWaitFor(Condition, TimeoutMs);
}

QString WritePage(const QTemporaryDir &Dir, const QString &Name, const QString &Text) {
  const QString Path = Dir.filePath(Name);
  QFile F(Path);
  if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
  F.write(Text.toUtf8());
  return Path;
}

QVariant RunScript(QWebEngineView *View, const QString &Script, int TimeoutMs) {
  QVariant Result;
  bool Done = false;
  View->page()->runJavaScript(Script, [&](const QVariant &V) {
    Result = V;
    Done = true;
  });
  WaitFor([&] { return Done; }, TimeoutMs);
  return Result;
}

QWidget *PageWidget(QWebEngineView *View) {
  QWidget *W = View->focusProxy();
  return W ? W : View;
}

bool WaitForFirstFrame(QWebEngineView *View) {
  // Two animation frames after load: the page has been laid out and drawn,
  // and the compositor knows where its elements are.
  const QVariant V = RunScript(View,
                               QStringLiteral("window.__framed = false;"
                                              "requestAnimationFrame(() => requestAnimationFrame("
                                              "() => { window.__framed = true; })); true"));
  if (!V.toBool()) return false;
  return WaitFor([&] { return RunScript(View, QStringLiteral("window.__framed")).toBool(); });
}

bool EngineWorks(QString *Why) {
  static int State = -1; // -1 unknown, 0 broken, 1 works
  static QString Reason;
  if (State < 0) {
    State = 0;
    QTemporaryDir Dir;
    const QString Page = WritePage(Dir, QStringLiteral("probe.html"),
                                   QStringLiteral("<html><body>probe</body></html>"));
    TIEPanel Panel;
    bool Done = false;
    Panel.OnDocumentState = [&](TIEPanel *, int S) { Done = Done || S == dsDone; };
    Panel.resize(200, 100);
    Panel.show();
    if (!WaitFor([&] { return Panel.Browser != nullptr; }, 10000)) {
      Reason = QStringLiteral("the web view was never created on platform ") +
               QGuiApplication::platformName();
    } else {
      Panel.NavigateFile(Page);
      if (WaitFor([&] { return Done; }, 30000))
        State = 1;
      else
        Reason = QStringLiteral("Qt WebEngine shows no page on platform ") +
                 QGuiApplication::platformName() +
                 QStringLiteral(" (run the tests under Xvfb with QT_QPA_PLATFORM=xcb)");
    }
  }
  if (Why) *Why = Reason;
  return State == 1;
}

} // namespace webtest
