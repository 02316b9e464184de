// The web viewer module. Every window that shows a web page (the page window
// TReport with its print preview, About, the help window) lives in a module of
// its own, cyclara_webview, the only part of the program that links Qt
// WebEngine. The program loads it when it shows its first page: the engine's
// library sets itself up (with an OpenGL context, Mesa's software renderer on
// a machine without a GPU) as soon as it is loaded, and a start that shows no
// page should not pay for that. See docs/startup.md.
//
// This header is all the program sees of the module: TWebModule, the
// interface the module implements, and the calls that load it. It includes
// nothing of the engine.
#pragma once

#include <QSize>
#include <QString>
#include <QtPlugin>
#include <functional>

class QWidget;

// The message shown when the embedded browser cannot be made: by the browser
// panel, and by the program when the module cannot be loaded.
inline constexpr char BrowserFailedText[] =
    "Failed to initialize Internet Explorer!\nMake sure you have it installed";

// How a page window is shown.
struct TPageOptions {
  // The window's owner; it closes with its owner. Null: a window of its own.
  QWidget *Owner = nullptr;
  // The top bar with Print Preview and Close, which appear once the page has
  // arrived.
  bool TopBar = true;
  // A fixed window of this size, centred on the screen, with only a close
  // box (the About window). Empty: the page window's designed place and
  // size.
  QSize FixedSize;
  // Shown modally: the call returns once the window has closed.
  bool Modal = false;
};

// What the module offers. The program gets it from WebModule().
class TWebModule {
public:
  virtual ~TWebModule() = default;

  // Shows the local page PagePath in a new page window (TReport) captioned
  // Caption. OnClosed, when given, runs once when the window has closed and
  // is gone (the place to remove the page's folder). A modal window is shown
  // and closed within the call, which returns null; otherwise the window is
  // returned, open, and deletes itself when it is closed.
  virtual QWidget *ShowPage(const QString &PagePath, const QString &Caption,
                            const TPageOptions &Options, std::function<void()> OnClosed) = 0;

  // A new help window, not yet shown, over the help pages in PagesFolder
  // (whose contexts.txt names the page of each help context), owned by
  // Owner. It deletes itself when it is closed.
  virtual QWidget *NewHelpWindow(const QString &PagesFolder, QWidget *Owner) = 0;
  // Shows HelpWindow (made by NewHelpWindow) at the page of Context (the
  // contents page for a context without a page of its own), or at the page
  // on using help, and brings it to the front.
  virtual void ShowHelpContext(QWidget *HelpWindow, int Context) = 0;
  virtual void ShowHelpOnHelp(QWidget *HelpWindow) = 0;
};

#define TWebModule_iid "com.tarnwell.Cyclara.TWebModule/1.0"
Q_DECLARE_INTERFACE(TWebModule, TWebModule_iid)

// The module's file and where it is looked for, in this order, relative to
// the folder of the running executable (ExecutableFolder):
//   ../lib/cyclara/           the build tree (build/bin, build/lib/cyclara)
//                             and an installation with libraries in lib/
//   ../<libdir>/cyclara/      an installation with the libdir it was built
//                             for (lib/x86_64-linux-gnu on Debian), when
//                             that is not lib/
//   ./                        Windows, where libraries sit beside the program
// Nothing from the environment or the current folder takes part.
QString WebModuleFileName();
QStringList WebModuleCandidates(const QString &ExecutableFolder);
// The same folders for any module of the program's (the output module,
// app/uoutputmodule.h, lies beside this one): FileName in each.
QStringList ModuleCandidates(const QString &ExecutableFolder, const QString &FileName);
// The instance of the first of the program's candidates for FileName whose
// instance Holds accepts; the library and its instance stay loaded for the
// rest of the process. Null when none does: then Why tells why, file by file
// (What names the module there).
QObject *LoadModuleInstance(const QString &FileName, const QString &What,
                            const std::function<bool(QObject *)> &Holds, QString &Why);

// The loaded module, loaded at the first call; null when it cannot be loaded
// (then BrowserFailedText is shown, with ReportTo as the box's owner, and the
// next call tries again).
TWebModule *WebModule(QWidget *ReportTo = nullptr);

// Whether the module is loaded in this process.
bool WebModuleLoaded();

// ShowPage of the module. When the module cannot be loaded, OnClosed runs at
// once and null is returned.
QWidget *ShowPage(const QString &PagePath, const QString &Caption, const TPageOptions &Options = {},
                  std::function<void()> OnClosed = {});
