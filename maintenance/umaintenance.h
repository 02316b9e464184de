#pragma once
// The hidden "Maintenance" menu's two commands. Their pack creators speak to
// the user through the reporter they are given (in the program a message box,
// TMessageBoxReporter of web/upackui.h).
//
//   Create Help: packs the folders biohelp, bioabout and report of the current
//   folder into biohelp.pwh, bioabout.pwh and report.pwh (each reporting its
//   own outcome), then opens 0rc.bat with its associated program.
//   Test Run: unpacks biohelp.pwh into a fresh folder of the user's temporary
//   folder, readable by this user only: not a fixed folder such as
//   g:\temp\biohelp, which exists on few machines, nor a fixed name in a
//   shared temporary folder that another user could plant in advance.
#include "pack/uwpacker.h"

#include <QString>
#include <functional>

// OpenDocument opens a file with its associated program (the shell helper);
// it is given "0rc.bat", the name alone.
void MaintenanceCreateHelp(TPackReporter &Reporter,
                           const std::function<void(const QString &)> &OpenDocument);

// Returns the folder it unpacked into ("" when no folder could be made). The
// folder is left for the developer to look at; the program's next start
// removes it (RemoveLeftoverFolders, web/uprivdir.h).
QString MaintenanceTestRun(TPackReporter &Reporter);

// The beginning of the name of Test Run's folder; six random letters follow.
inline constexpr const char *TestRunFolderPrefix = "biohelp-";
