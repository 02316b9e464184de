// The About command: unpacks the about pages into a fresh private folder
// under the user's temporary folder, shows their start page in a small fixed
// page window (through the web viewer module), and deletes the folder when
// the window has closed.
#pragma once

#include <QString>
#include <functional>

class TPackReporter;

// "About Cyclara version (" + Version + ")04.03.2002".
QString AboutCaption(const QString &Version);

// The whole command. TempFolder is the user's temporary folder; Version the
// program's version text; Reporter hears the pack creator's reports.
// OnFolder, when given, is told the folder the window shows its pages from
// once it has been unpacked, and "" once the folder is gone again. When no
// folder can be made, Reporter is told so and the window opens all the same,
// on a page that cannot exist: the browser shows its error page.
void ShowAbout(const QString &TempFolder, const QString &Version, TPackReporter &Reporter,
               const std::function<void(const QString &Folder)> &OnFolder = {});
