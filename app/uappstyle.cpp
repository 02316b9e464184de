/*
 * Puts off loading the two tool bar extension arrows by handing out icons that hold only the
 * request: the style, the pixmap's number and the widget. The first call that needs a picture, a
 * size or a name goes through Real(), which asks the base style and keeps the answer for later
 * calls. Other icons, and requests that carry a style option, go straight to the proxied style.
 */
#include "app/uappstyle.h"

#include <QIconEngine>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace {

// An icon that asks its style for the real one at its first use.
class TDeferredIconEngine : public QIconEngine {
public:
  TDeferredIconEngine(const QStyle *Style, QStyle::StandardPixmap Icon, const QWidget *Widget)
      : FStyle(Style), FIcon(Icon), FWidget(Widget) {}

  void paint(QPainter *Painter, const QRect &Rect, QIcon::Mode Mode, QIcon::State State) override {
    Real().paint(Painter, Rect, Qt::AlignCenter, Mode, State);
  }
  QSize actualSize(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override {
    return Real().actualSize(Size, Mode, State);
  }
  QPixmap pixmap(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override {
    return Real().pixmap(Size, Mode, State);
  }
  QPixmap scaledPixmap(const QSize &Size, QIcon::Mode Mode, QIcon::State State,
                       qreal Scale) override {
    return Real().pixmap(Size, Scale, Mode, State);
  }
  QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override {
    return Real().availableSizes(Mode, State);
  }
  QString iconName() override { return Real().name(); }
  // Answers without loading: before the first use the icon counts as not null, so that a mere
  // check doesn't trigger the work being put off.
  bool isNull() override { return FReal ? FReal->isNull() : false; }
  QString key() const override { return QStringLiteral("TDeferredIconEngine"); }
  QIconEngine *clone() const override { return new TDeferredIconEngine(*this); }

private:
  QIcon &Real() {
    // Both pointers turn null if their object is destroyed before the first use. Without the style
    // the icon stays empty for good, since the optional then holds a value; without the widget the
    // style is asked with none.
    if (!FReal) FReal = FStyle ? FStyle->standardIcon(FIcon, nullptr, FWidget.data()) : QIcon();
    return *FReal;
  }

  QPointer<const QStyle> FStyle;
  QStyle::StandardPixmap FIcon;
  QPointer<const QWidget> FWidget;
  std::optional<QIcon> FReal;
};

} // namespace

QIcon TAppStyle::standardIcon(StandardPixmap Icon, const QStyleOption *Option,
                              const QWidget *Widget) const {
  // An option belongs to the caller and may be gone by the first drawing, so such requests are
  // answered at once. The engine gets baseStyle() and not this style, which would only hand back
  // another deferred icon, without end.
  if (!Option &&
      (Icon == SP_ToolBarHorizontalExtensionButton || Icon == SP_ToolBarVerticalExtensionButton))
    return QIcon(new TDeferredIconEngine(baseStyle(), Icon, Widget));
  return QProxyStyle::standardIcon(Icon, Option, Widget);
}
