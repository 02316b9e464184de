// The About command: unpacks the about pages into a fresh private folder
// under the user's temporary folder, shows their start page in a small fixed
// page window, and deletes the folder when the window has closed.
#pragma once

#include <QString>

class QWidget;
class TReport;

// "About Cyclara version (" + Version + ")04.03.2002".
QString AboutCaption(const QString &Version);

// Gives the window the About look: 550 x 380, centred on the screen, a
// single non-resizable border with only a close box, no top bar.
void MakeAboutWindow(TReport &Window, const QString &Version);

// The whole command. TempFolder is the user's temporary folder; Version the
// program's version text.
void ShowAbout(const QString &TempFolder, const QString &Version);

// The folder the open About window shows its pages from ("" when none is
// open).
QString AboutFolder();
