// The process entry of Cyclara: the command line (--help, --version), one
// instance per user, fixed format settings, the application's icon, the main
// window.
#include "app/main.h"
#include "app/uHTMLHelp.h"
#include "app/uappstyle.h"
#include "app/ucmdline.h"
#include "app/uformats.h"
#include "app/uoutputmodule.h"
#include "app/ureportcmd.h"
#include "desktop/uappicon.h"
#include "maintenance/umaintenance.h"
#include "platform/ufontsetup.h"
#include "platform/ushell.h"
#include "platform/usingleinstance.h"
#include "platform/utempfolder.h"
#include "web/uprivdir.h"
#include "web/wbpopup.h"

#include "cyclara_config.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

// Every kind of folder the program makes in the temporary folder, by the
// beginning of its name: About's pages, the help pages, the report pages,
// Test Run's folder and the web engine's folder for a file dragged out of a
// page (Qt's default temporary folder name, the application's name and "-").
// A kind of folder added to the program is added here too.
QStringList PrivateFolderPrefixes() {
  return {AboutFolderPrefix, HelpFolderPrefix, ReportFolderPrefix, TestRunFolderPrefix,
          QCoreApplication::applicationName() + QLatin1Char('-')};
}

} // namespace

int main(int argc, char **argv) {
  // Answered before the application object exists: --help and --version
  // need no display and leave a running instance alone.
  const TCommandLine commandLine = ParseCommandLine(ArgumentsOf(argc, argv));
  if (commandLine.Action != TCommandLineAction::Run) return AnswerCommandLine(commandLine);

  // The fonts are set up beside the application object and the window,
  // from here on (platform/ufontsetup.h).
  TFontSetUp fontSetUp;
  // Before anything asks for a temporary or runtime folder.
  SettleTempFolder();
  // No web engine here: the web viewer module, which links it, is loaded at
  // the first page shown (web/uwebmodule.h).
  QApplication app(argc, argv);
  // Over before the application object goes, on every way out.
  const auto fontsSetUp = qScopeGuard([&fontSetUp] { fontSetUp.Finish(); });
  // The desktop's style, reading the menu bar's extension arrow only when it
  // is shown (app/uappstyle.h).
  QApplication::setStyle(new TAppStyle);
  // Every window's icon, and the desktop entry that names the program to the
  // desktop (Wayland takes the task bar's icon from it).
  QApplication::setWindowIcon(ApplicationIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral(CYCLARA_APP_ID));
  SetHelpFilePath();
  FixFormatSettings();
  // Qt SVG is the output module's, loaded at the first SVG export.
  UseOutputModuleForSvg();

  TSingleInstance instance(TSingleInstance::DefaultName());
  if (!instance.Claim()) {
    // The running instance has been asked to show its window.
    fontSetUp.WaitForFontconfig();
    ShowMessage(nullptr, "You already have Cyclara running!");
    return 0;
  }
  // No other instance of this user runs now: what a program that was killed
  // or crashed left in the temporary folder goes.
  if (instance.HoldsGuard()) RemoveLeftoverFolders(TempFolderPath(), PrivateFolderPrefixes());

  TBrowserMouseHook browserMouseHook;
  // The window is mapped at its place first, and built right after, before
  // it is first painted: laying its controls out needs the font database,
  // whose set-up would otherwise come before the window is on the screen
  // (docs/startup.md).
  TFMain window(nullptr, nullptr, TMainBuild::PlaceFirst);
  // Qt's part of the fonts' set-up, its list of the fonts, runs beside the
  // showing of the window, and the building of the controls waits for
  // fontconfig's part only. The thread measures no text: a face it loads
  // serves only itself, and the main thread, which finds the families'
  // stand-ins itself, would wait for its lock meanwhile (docs/startup.md).
  fontSetUp.Continue();
  window.ShowAndCompleteBuild([&fontSetUp] { fontSetUp.WaitForFontconfig(); });
  QObject::connect(&instance, &TSingleInstance::ActivationRequested, &window,
                   &TFMain::ShowAndRaise);
  return app.exec();
}
