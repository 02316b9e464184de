// The process entry of Cyclara: the command line (--help, --version), one
// instance per user, fixed format settings, the application's icon, the main
// window.
#include "app/main.h"
#include "app/uHTMLHelp.h"
#include "app/ucmdline.h"
#include "app/uformats.h"
#include "desktop/uappicon.h"
#include "platform/ushell.h"
#include "platform/usingleinstance.h"
#include "web/wbpopup.h"

#include "cyclara_config.h"

#include <QApplication>

int main(int argc, char **argv) {
  // Answered before the application object exists: --help and --version
  // need no display and leave a running instance alone.
  const TCommandLine commandLine = ParseCommandLine(ArgumentsOf(argc, argv));
  if (commandLine.Action != TCommandLineAction::Run) return AnswerCommandLine(commandLine);

  // No web engine here: the web viewer module, which links it, is loaded at
  // the first page shown (web/uwebmodule.h).
  QApplication app(argc, argv);
  // Every window's icon, and the desktop entry that names the program to the
  // desktop (Wayland takes the task bar's icon from it).
  QApplication::setWindowIcon(ApplicationIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral(CYCLARA_APP_ID));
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
