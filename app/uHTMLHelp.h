// The help file's path and the help calls of the main window. The calls keep
// the shape of the HTML Help and WinHelp calls the program makes (an owner
// window, a file, a command, a number); they open the program's own help
// window at the page of a context number, through the help viewer that serves
// the owner (web/uhelpviewer: the main window owns one).
#pragma once

#include <QString>

class QWidget;

// The full path of the help file, set once at start-up by SetHelpFilePath.
// The help pages themselves are compiled into the program, so no file is
// installed there and the help calls open none; the path is the help file's
// name that they are given.
extern QString HelpFilePath;

// The help file's path for the executable at ExecutablePath: everything up
// to and including its last separator, then HelpFolder (relative to the
// executable's folder; "" for that folder itself) and "cyclara.chm";
// "cyclara.chm" alone for an empty path, "" for a path without a separator.
QString HelpFilePathOf(const QString &ExecutablePath, const QString &HelpFolder);

// The help folder of the installed layout, relative to the executable's
// folder. On Windows the help file lies beside the executable (""). On Linux
// programs are installed in bin/ and their data in share/cyclara/ beside it
// (GNUInstallDirs: /usr/bin and /usr/share/cyclara), so the help file's
// place is there, never in the folder of programs: "../share/cyclara".
QString InstalledHelpFolder();

// HelpFilePathOf(ExecutablePath, InstalledHelpFolder()).
QString HelpFilePathOf(const QString &ExecutablePath);

// Sets HelpFilePath from the running executable (needs the application
// object).
void SetHelpFilePath();

// Commands of the help calls.
constexpr unsigned HH_HELP_CONTEXT = 15; // show the topic of a context number
constexpr unsigned HH_CLOSE_ALL = 18;    // close every help window
constexpr unsigned HELP_HELPONHELP = 4;  // show how to use help

// HTML Help: HH_HELP_CONTEXT opens (or reuses) Owner's help window at the
// page of context Data and returns it; HH_CLOSE_ALL closes every help window
// of Owner's viewer and returns null. File names the help file; the pages
// themselves are the program's. Without a viewer serving Owner nothing
// happens.
QWidget *HtmlHelp(QWidget *Owner, const QString &File, unsigned Command, int Data);

// WinHelp: HELP_HELPONHELP shows the page on using help.
QWidget *WinHelp(QWidget *Owner, const QString &File, unsigned Command, int Data);
