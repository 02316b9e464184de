#include "web/wbpopup.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

TBrowserMouseHook::TBrowserMouseHook() {
  if (qApp) qApp->installEventFilter(this);
}

TBrowserMouseHook::~TBrowserMouseHook() {
  if (qApp) qApp->removeEventFilter(this);
}

QWidget *TBrowserMouseHook::BrowserAt(QObject *Target) {
  if (!Target || !Target->isWidgetType()) return nullptr;
  // The page's pixels live in a child widget of the view; walk up to the view.
  // The view is known by its class name: the guard is installed at start-up,
  // long before the web viewer module (and the engine) is loaded.
  for (QWidget *W = static_cast<QWidget *>(Target); W; W = W->parentWidget()) {
    if (W->inherits("QWebEngineView")) return W;
    if (W->isWindow()) break;
  }
  return nullptr;
}

bool TBrowserMouseHook::eventFilter(QObject *Watched, QEvent *Event) {
  switch (Event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick: {
    auto *Mouse = static_cast<QMouseEvent *>(Event);
    if (Mouse->button() != Qt::RightButton || !BrowserAt(Watched)) break;
    ++FSwallowed;
    return true;
  }
  case QEvent::ContextMenu:
    // Qt asks for a context menu right after a right press; over a page it
    // would open the browser's own menu.
    if (static_cast<QContextMenuEvent *>(Event)->reason() == QContextMenuEvent::Mouse &&
        BrowserAt(Watched))
      return true;
    break;
  default:
    break;
  }
  return QObject::eventFilter(Watched, Event);
}
