// TIEPanel: a panel that hosts the embedded web browser (Qt WebEngine) and
// shows local pages in it. The browser is created at the panel's first paint,
// reports the progress of each navigation through one callback, asks for the
// page again (a few times) when the engine shows its own error page instead,
// refuses every new window and shows no dialog boxes of its own.
#pragma once

#include "web/uwebexport.h"

#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>
#include <functional>

class QWebEngineView;
class QWebEngineLoadingInfo;
class TIEPanel;

// State codes handed to TIEPanel::OnDocumentState.
enum TDocumentState : int {
  dsDone = 0,       // a navigation completed with the requested page
  dsErrorPage = 1,  // a navigation completed with the engine's own error page
  dsQuit = 2,       // the browser is gone (renderer ended or the page closed it)
  dsNavigating = 3, // a navigation is about to start
};

using TDocumentStateEvent = std::function<void(TIEPanel *Sender, int State)>;

// The page object of the panel's browser: silent (no alert, confirm, prompt,
// file chooser or console output) and, while its panel blocks new windows,
// opening no window of its own.
class CYCLARA_WEBVIEW_EXPORT TIEPage : public QWebEnginePage {
  Q_OBJECT
public:
  TIEPage(TIEPanel *Panel, QObject *Parent);

protected:
  bool acceptNavigationRequest(const QUrl &Url, NavigationType Type, bool IsMainFrame) override;
  QWebEnginePage *createWindow(WebWindowType Type) override;
  void javaScriptAlert(const QUrl &, const QString &) override {}
  bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
  bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override {
    return false;
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                const QString &) override {}
  QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override {
    return {};
  }

private:
  TIEPanel *FPanel;
};

class CYCLARA_WEBVIEW_EXPORT TIEPanel : public QWidget {
  Q_OBJECT
public:
  explicit TIEPanel(QWidget *Owner = nullptr);
  ~TIEPanel() override;

  // How many times a page that keeps coming back as an error page is asked
  // for again before the panel gives up on it.
  static constexpr int MaxErrorRetries = 3;

  // The message shown when the browser cannot be created.
  static const QString CreateFailedText;

  bool Navigating = false;
  QWebEngineView *Browser = nullptr;
  TDocumentStateEvent OnDocumentState;
  bool BlockNewWindows = true;

  // Creates the browser inside the panel; on failure reports it (once per
  // panel) and leaves Browser empty.
  void CreateBrowser();
  // Shows a local file: its full path as a file address.
  void NavigateFile(const QString &FileName);
  // Navigates to URL; does nothing without a browser.
  void Navigate(const QString &URL);
  void Navigate(const QUrl &URL);
  // Qt's print preview of the page; does nothing without a browser.
  void PrintPreview();
  // Stops the current loading; does nothing without a browser.
  void Stop();

  // Retries made since the last Navigate or completed page.
  int ErrorRetries() const { return FErrorRetries; }
  // Requests of pages to open a window that were refused.
  int RefusedWindows() const { return FRefusedWindows; }

signals:
  // The browser has been made and can be navigated: after the panel's first
  // paint, and after the paint that follows a browser that quit. Emitted from
  // the event loop once the paint that made it is over.
  void BrowserCreated();

protected:
  void paintEvent(QPaintEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;

  // Makes the view with its page; a subclass may replace it (tests do, to
  // stand for an engine that cannot start). Returning null or throwing
  // counts as a failure.
  virtual QWebEngineView *NewBrowserView();
  // Tells the user that the browser could not be created.
  virtual void ReportCreateFailure(const QString &Text);

private:
  friend class TIEPage;
  void SetState(int State);
  void LoadingChanged(const QWebEngineLoadingInfo &Info);
  void BrowserQuit();
  void PlaceBrowser();

  QUrl FErrorLocation;
  bool FCreateFailed = false;
  int FErrorRetries = 0;
  int FRefusedWindows = 0;
};
