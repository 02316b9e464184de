// Shared helpers of the web viewer tests: a real web engine, local pages in a
// private folder, waiting for the engine's signals, and running script in a
// page.
#pragma once

#include "pack/uwpacker.h"

#include <QDir>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class QWebEngineView;
class QWidget;

namespace webtest {

// True once a page has been shown by a real web view in this process; false
// (with the reason in Why) when the engine cannot run here.
bool EngineWorks(QString *Why);

// Skips the current test when the engine cannot run.
#define REQUIRE_WEB_ENGINE()                                                                       \
  do {                                                                                             \
    QString why_;                                                                                  \
    if (!webtest::EngineWorks(&why_)) GTEST_SKIP() << why_.toStdString();                          \
  } while (0)

bool WaitFor(const std::function<bool()> &Condition, int TimeoutMs = 20000);

// Writes Text into Dir/Name and returns the file's full path.
QString WritePage(const QTemporaryDir &Dir, const QString &Name, const QString &Text);

// Runs Script in View's page and returns its value (invalid after a timeout).
QVariant RunScript(QWebEngineView *View, const QString &Script, int TimeoutMs = 10000);

// The widget that receives the page's mouse and key events.
QWidget *PageWidget(QWebEngineView *View);

// Waits until the page has drawn at least one frame, so it answers the mouse.
bool WaitForFirstFrame(QWebEngineView *View);

// The pack creator's reports, kept in Texts in place of message boxes.
class TKeptReports : public TPackReporter {
public:
  explicit TKeptReports(std::vector<std::string> &Texts) : FTexts(Texts) {}
  void Report(const std::string &Text, const std::string &) override { FTexts.push_back(Text); }

private:
  std::vector<std::string> &FTexts;
};

// While it lives, every message box that opens (the program's own reports,
// from the main window's commands) is closed, its text kept in Texts.
class TMessageBoxWatcher : public QObject {
public:
  explicit TMessageBoxWatcher(std::vector<std::string> &Texts);

private:
  void timerEvent(QTimerEvent *) override;
  std::vector<std::string> &FTexts;
};

} // namespace webtest
