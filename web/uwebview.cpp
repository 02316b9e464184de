#include "web/uwebview.h"

#include "web/uhelpwin.h"
#include "web/ureport.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

namespace {
// The look of a fixed window: Size, centred on the screen, a single
// non-resizable border with only a close box.
void MakeFixedWindow(TReport &Window, const QSize &Size) {
  Window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  Window.setFixedSize(Size);
  if (QScreen *Screen = QGuiApplication::primaryScreen()) {
    const QRect Area = Screen->availableGeometry();
    Window.move(Area.center() - QPoint(Size.width() / 2, Size.height() / 2));
  }
}
} // namespace

QWidget *TWebViewModule::ShowPage(const QString &PagePath, const QString &Caption,
                                  const TPageOptions &Options, std::function<void()> OnClosed) {
  auto *Window = new TReport(Options.Owner);
  Window->setWindowTitle(Caption);
  if (!Options.FixedSize.isEmpty()) MakeFixedWindow(*Window, Options.FixedSize);
  if (!Options.TopBar) {
    Window->Panel1->hide();
    // Without its Close button (About) the window closes with Esc, also
    // while the page has the focus.
    auto *Escape = new QShortcut(QKeySequence(Qt::Key_Escape), Window);
    Escape->setContext(Qt::WindowShortcut);
    QObject::connect(Escape, &QShortcut::activated, Window, &QWidget::close);
  }
  Window->PagePath = PagePath;
  // Once the window (and with it the browser) is gone, its pages may go.
  if (OnClosed)
    QObject::connect(Window, &QObject::destroyed, [Closed = std::move(OnClosed)] { Closed(); });
  if (Options.Modal) {
    Window->exec();
    delete Window;
    return nullptr;
  }
  Window->setAttribute(Qt::WA_DeleteOnClose);
  Window->show();
  return Window;
}

QWidget *TWebViewModule::NewHelpWindow(const QString &PagesFolder, QWidget *Owner) {
  return new THelpWindow(PagesFolder, Owner);
}

void TWebViewModule::ShowHelpContext(QWidget *HelpWindow, int Context) {
  if (auto *W = qobject_cast<THelpWindow *>(HelpWindow)) W->ShowContext(Context);
}

void TWebViewModule::ShowHelpOnHelp(QWidget *HelpWindow) {
  if (auto *W = qobject_cast<THelpWindow *>(HelpWindow)) W->ShowHelpOnHelp();
}
