// The program's pack-creator reporter: every report in a plain message box
// with the text alone. And the unpacking of the program's own pages into a
// private folder, for About and the help window.
#pragma once

#include "pack/uwpacker.h"

#include <QString>

class QWidget;

class TMessageBoxReporter : public TPackReporter {
public:
  explicit TMessageBoxReporter(QWidget *Owner = nullptr) : FOwner(Owner) {}
  void Report(const std::string &Text, const std::string &Detail) override;

private:
  QWidget *FOwner;
};

// Unpacks the program's raw-data resource ResourceName into Folder; failures
// are reported by the pack creator to Reporter. Returns whether it worked.
bool UnpackProgramResource(const QString &Folder, const QString &ResourceName,
                           TPackReporter &Reporter);

// Makes a fresh private folder named Prefix... in TempFolder (MakePrivateFolder)
// and unpacks ResourceName into it; returns the folder. When no folder can be
// made, that is reported to Reporter as the pack creator reports its failures,
// and "" returned. A failed unpack is reported too, and the folder is still
// returned.
QString UnpackIntoPrivateFolder(const QString &TempFolder, const QString &Prefix,
                                const QString &ResourceName, TPackReporter &Reporter);
