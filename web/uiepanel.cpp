#include "web/uiepanel.h"

#include "web/uwebmodule.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

// The user sees the two lines of the system's message; the line break is the
// platform's own.
const QString TIEPanel::CreateFailedText = QString::fromUtf8(BrowserFailedText);

// ---------------------------------------------------------------------------
// TIEPage

TIEPage::TIEPage(TIEPanel *Panel, QObject *Parent) : QWebEnginePage(Parent), FPanel(Panel) {
  // Silent: a page gets no permission prompt and no login dialog; requests
  // for them are answered "no" at once.
  connect(this, &QWebEnginePage::featurePermissionRequested, this,
          [this](const QUrl &Origin, Feature F) {
            setFeaturePermission(Origin, F, PermissionDeniedByUser);
          });
  connect(this, &QWebEnginePage::authenticationRequired, this,
          [](const QUrl &, QAuthenticator *A) { *A = QAuthenticator(); });
  connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
          [](const QUrl &, QAuthenticator *A, const QString &) { *A = QAuthenticator(); });
}

bool TIEPage::acceptNavigationRequest(const QUrl &, NavigationType, bool) {
  // A navigation is about to start; it is never cancelled.
  if (FPanel) FPanel->SetState(dsNavigating);
  return true;
}

QWebEnginePage *TIEPage::createWindow(WebWindowType Type) {
  if (FPanel && FPanel->BlockNewWindows) {
    ++FPanel->FRefusedWindows;
    return nullptr;
  }
  return QWebEnginePage::createWindow(Type);
}

// ---------------------------------------------------------------------------
// TIEPanel

TIEPanel::TIEPanel(QWidget *Owner) : QWidget(Owner) {}

TIEPanel::~TIEPanel() {
  delete Browser;
  Browser = nullptr;
}

QWebEngineView *TIEPanel::NewBrowserView() {
  auto *View = new QWebEngineView(this);
  View->setPage(new TIEPage(this, View));
  return View;
}

void TIEPanel::ReportCreateFailure(const QString &Text) {
  QMessageBox::critical(this, QString(), Text, QMessageBox::Ok);
}

void TIEPanel::CreateBrowser() {
  QWebEngineView *View = nullptr;
  try {
    View = NewBrowserView();
  } catch (...) {
    View = nullptr;
  }
  if (!View) {
    Browser = nullptr;
    if (!FCreateFailed) {
      FCreateFailed = true;
      ReportCreateFailure(CreateFailedText);
    }
    return;
  }
  Browser = View;
  QWebEnginePage *Page = View->page();
  connect(Page, &QWebEnginePage::loadingChanged, this, &TIEPanel::LoadingChanged);
  connect(Page, &QWebEnginePage::renderProcessTerminated, this, [this, View] {
    if (Browser == View) BrowserQuit();
  });
  connect(Page, &QWebEnginePage::windowCloseRequested, this, [this, View] {
    if (Browser == View) BrowserQuit();
  });
  // Told from the event loop, not from within the paint that makes the
  // browser: a navigation makes the page's widgets, which must not appear
  // while the window is being painted.
  QMetaObject::invokeMethod(
      this,
      [this, Made = QPointer<QWebEngineView>(View)] {
        if (Made && Browser == Made) emit BrowserCreated();
      },
      Qt::QueuedConnection);
}

void TIEPanel::PlaceBrowser() {
  if (Browser) Browser->setGeometry(0, 0, width(), height());
}

void TIEPanel::paintEvent(QPaintEvent *) {
  // The panel draws nothing of its own. The browser comes into being here,
  // so it exists only once the panel has been painted; a browser that quit
  // is made anew at the next paint. After a failed creation the panel does
  // not try again at every paint (the user was told once).
  if (Browser || FCreateFailed) return;
  CreateBrowser();
  if (!Browser) return;
  PlaceBrowser();
  Browser->show();
}

void TIEPanel::resizeEvent(QResizeEvent *Event) {
  QWidget::resizeEvent(Event);
  PlaceBrowser();
}

void TIEPanel::mousePressEvent(QMouseEvent *Event) {
  if (Event->button() == Qt::RightButton) {
    Event->accept();
    return;
  }
  QWidget::mousePressEvent(Event);
}

void TIEPanel::mouseReleaseEvent(QMouseEvent *Event) {
  if (Event->button() == Qt::RightButton) {
    Event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(Event);
}

void TIEPanel::NavigateFile(const QString &FileName) {
  // The full path, made into a file address (escaped where the path needs it,
  // so names with blanks, '#' or '%' reach the right file).
  Navigate(QUrl::fromLocalFile(QFileInfo(FileName).absoluteFilePath()));
}

void TIEPanel::Navigate(const QString &URL) {
  Navigate(QUrl(URL));
}

void TIEPanel::Navigate(const QUrl &URL) {
  if (!Browser) return;
  Navigating = true;
  FErrorRetries = 0;
  Browser->load(URL);
}

void TIEPanel::PrintPreview() {
  if (!Browser) return;
  // The browser may quit while the preview is open; it is then gone.
  QPointer<QWebEngineView> View = Browser;
  QPrinter Printer(QPrinter::HighResolution);
  QPrintPreviewDialog Dialog(&Printer, this);
  connect(&Dialog, &QPrintPreviewDialog::paintRequested, this, [View](QPrinter *P) {
    if (!View) return;
    // The page prints asynchronously; the preview wants its pages now.
    QEventLoop Loop;
    bool Finished = false;
    QObject::connect(View, &QWebEngineView::printFinished, &Loop, [&] {
      Finished = true;
      Loop.quit();
    });
    QObject::connect(View, &QObject::destroyed, &Loop, &QEventLoop::quit);
    View->print(P);
    if (!Finished && View) Loop.exec();
  });
  Dialog.exec();
}

void TIEPanel::Stop() {
  if (Browser) Browser->stop();
}

void TIEPanel::LoadingChanged(const QWebEngineLoadingInfo &Info) {
  switch (Info.status()) {
  case QWebEngineLoadingInfo::LoadSucceededStatus:
    SetState(dsDone);
    break;
  case QWebEngineLoadingInfo::LoadFailedStatus:
    // The engine shows its own page for a failed load (a missing file, a
    // refused address). A load that was only cut short by another one shows
    // none and is not reported: the next load reports for itself.
    if (Info.isErrorPage()) {
      FErrorLocation = Info.url();
      SetState(dsErrorPage);
    }
    break;
  default:
    break;
  }
}

void TIEPanel::BrowserQuit() {
  // The browser is forgotten and released; the next paint makes a new one.
  QWebEngineView *Old = Browser;
  Browser = nullptr;
  if (Old) {
    Old->hide();
    Old->deleteLater();
  }
  SetState(dsQuit);
  update();
}

void TIEPanel::SetState(int State) {
  if (State == dsDone) {
    Navigating = false;
    FErrorRetries = 0;
  } else if (State == dsErrorPage) {
    // Ask for the page again while the navigation is still wanted, but only
    // a few times: a page that keeps failing is not requested forever.
    if (Navigating && Browser && FErrorRetries < MaxErrorRetries) {
      ++FErrorRetries;
      Browser->load(FErrorLocation);
    }
  }
  // The owner may clear or replace the callback from inside it.
  TDocumentStateEvent Callback = OnDocumentState;
  if (Callback) Callback(this, State);
}
