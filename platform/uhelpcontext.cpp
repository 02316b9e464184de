/*
 * Keeps a help topic number in a dynamic property and looks it up from a widget outward through
 * its parents.
 */
#include "platform/uhelpcontext.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *HelpContextProperty = "HelpContext";
} // namespace

void SetHelpContext(QObject *Object, THelpContext Context) {
  if (!Object) return;
  // Setting an invalid QVariant removes the dynamic property, so the parent's number applies
  // again.
  Object->setProperty(HelpContextProperty, Context == THelpContext::None
                                               ? QVariant()
                                               : QVariant(HelpContextNumber(Context)));
}

int HelpContextOf(const QWidget *Widget) {
  for (const QWidget *w = Widget; w; w = w->parentWidget()) {
    const QVariant context = w->property(HelpContextProperty);
    if (context.isValid() && context.toInt() != 0) return context.toInt();
  }
  return 0;
}
