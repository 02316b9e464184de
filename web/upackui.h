// The program's pack-creator reporter: every report in a plain message box
// with the text alone.
#pragma once

#include "pack/uwpacker.h"

#include <QString>
#include <functional>

class QWidget;

class TMessageBoxReporter : public TPackReporter {
public:
  explicit TMessageBoxReporter(QWidget *Owner = nullptr) : FOwner(Owner) {}
  void Report(const std::string &Text, const std::string &Detail) override;

  // Every report also goes here when set (tests watch it instead of a box).
  static std::function<void(const std::string &Text)> &Hook();

private:
  QWidget *FOwner;
};

// Unpacks the program's raw-data resource ResourceName into Folder; failures
// are reported by the pack creator in its message box. Returns whether it
// worked.
bool UnpackProgramResource(const QString &Folder, const QString &ResourceName,
                           QWidget *Owner = nullptr);

// Makes a fresh private folder named Prefix... in TempFolder (MakePrivateFolder)
// and unpacks ResourceName into it; returns the folder. When no folder can be
// made, that is reported in the pack creator's message box and "" returned. A
// failed unpack is reported too, and the folder is still returned.
QString UnpackIntoPrivateFolder(const QString &TempFolder, const QString &Prefix,
                                const QString &ResourceName, QWidget *Owner = nullptr);
