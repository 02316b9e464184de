#include "webtest.h"

#include "web/uiepanel.h"
#include "web/uwebinit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QWebEngineView>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#if defined(Q_OS_UNIX)
// Whether the web engine shows a page on Qt's offscreen platform, tried in a
// child process (forked before this process has made any thread or Qt
// object), so that this process can still pick another platform.
bool OffscreenShowsPages() {
  const pid_t Child = fork();
  if (Child < 0) return true; // cannot tell: stay offscreen
  if (Child == 0) {
    const int Null = open("/dev/null", O_WRONLY);
    if (Null >= 0) {
      dup2(Null, 1);
      dup2(Null, 2);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int Argc = 1;
    char Arg0[] = "webengine-probe";
    char *Argv[] = {Arg0, nullptr};
    QApplication App(Argc, Argv);
    QWebEngineView View;
    View.resize(100, 100);
    View.show();
    bool Ok = false;
    QObject::connect(&View, &QWebEngineView::loadFinished, [&](bool R) {
      Ok = R;
      App.quit();
    });
    QTimer::singleShot(30000, &App, &QApplication::quit);
    View.setHtml(QStringLiteral("<p>probe</p>"));
    App.exec();
    _exit(Ok ? 0 : 1);
  }
  int Status = 0;
  if (waitpid(Child, &Status, 0) != Child) return true;
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}
#endif

// Runs before the test main creates the QApplication: the engine must know
// about the sandbox (off only under root) and the shared GL contexts first.
// The tests use the offscreen platform when the engine works there, else the
// display (Xvfb under scripts/test.sh); with neither they skip.
bool Prepare() {
  PrepareWebEngine();
#if defined(Q_OS_UNIX)
  const QByteArray Platform = qgetenv("QT_QPA_PLATFORM");
  if ((Platform.isEmpty() || Platform == "offscreen") && !qgetenv("DISPLAY").isEmpty() &&
      !OffscreenShowsPages())
    qputenv("QT_QPA_PLATFORM", "xcb");
#endif
  return true;
}
const bool kPrepared = Prepare();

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
  const QVariant V =
      RunScript(View, QStringLiteral("window.__framed = false;"
                                     "requestAnimationFrame(() => requestAnimationFrame("
                                     "() => { window.__framed = true; })); true"));
  if (!V.toBool()) return false;
  return WaitFor([&] { return RunScript(View, QStringLiteral("window.__framed")).toBool(); });
}

TMessageBoxWatcher::TMessageBoxWatcher(std::vector<std::string> &Texts) : FTexts(Texts) {
  startTimer(20);
}

void TMessageBoxWatcher::timerEvent(QTimerEvent *) {
  for (QWidget *W : QApplication::topLevelWidgets())
    if (auto *Box = qobject_cast<QMessageBox *>(W); Box && Box->isVisible()) {
      FTexts.push_back(Box->text().toStdString());
      Box->close();
    }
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
