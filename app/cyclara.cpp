// The process entry of Cyclara: one instance per user, fixed format settings,
// the main window.
#include "app/main.h"
#include "app/uHTMLHelp.h"
#include "app/uformats.h"
#include "platform/ushell.h"
#include "platform/usingleinstance.h"
#include "web/wbpopup.h"

#include <QApplication>

int main(int argc, char **argv) {
  // No web engine here: the web viewer module, which links it, is loaded at
  // the first page shown (web/uwebmodule.h).
  QApplication app(argc, argv);
  SetHelpFilePath();
  FixFormatSettings();

  TSingleInstance instance(TSingleInstance::DefaultName());
  if (!instance.Claim()) {
    // The running instance has been asked to show its window.
    ShowMessage(nullptr, "You already have Cyclara running!");
    return 0;
  }

  TBrowserMouseHook browserMouseHook;
  TFMain window;
  QObject::connect(&instance, &TSingleInstance::ActivationRequested, &window,
                   &TFMain::ShowAndRaise);
  window.show();
  return app.exec();
}
