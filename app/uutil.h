#pragma once
// TUtils: three small operations on the shell and the file system, called on
// the class itself. Paths use the platform's separator ('/' here, '\' on
// Windows).
#include <QString>

class TUtils {
public:
  TUtils() = delete;

  // The folder part of Path with its trailing separator. The search for the
  // separator starts at the third-last character and goes back to the first
  // (the last two characters are never examined): /opt/cyclara/cyclara gives
  // /opt/cyclara/, /a/b gives /, a name without a separator gives "", and so
  // does any Path shorter than three characters.
  static QString FolderOf(const QString &Path);

  // What OpenDocument hands to the shell: Target, preceded by the running
  // program's folder when InProgramFolder is set. Texts of any length are kept
  // whole.
  static QString DocumentTarget(const QString &Target, bool InProgramFolder);

  // Opens Target (a web address, a document or a program) with the program the
  // desktop associates with it; a program file that may be executed is started.
  // The result is not examined: a target that cannot be opened opens nothing.
  static void OpenDocument(const QString &Target, bool InProgramFolder);

  // The current user's folder for temporary files, with a trailing separator:
  // TempFolderPath() (platform/utempfolder.h), never the root folder or a
  // relative path.
  static QString TempFolder();
};
