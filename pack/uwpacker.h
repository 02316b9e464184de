#pragma once
// TWWWPackCreator: moves small web sites between folder trees and WMST
// archives. Every operation reports its outcome itself through a reporter (a
// message box in the program, the console in the command-line tool) and
// never passes a failure on; the result only tells the caller whether it
// worked.
//
// Entry names are the folder as the caller gave it, without a trailing
// separator, then the file's path below it, all joined with backslashes as
// the format has them ("bioabout\index.html"). On disk they become the
// platform's paths below the target folder.
#include "platform/tstream.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TMultiStream;

// What the pack creator reports when an operation fails.
inline constexpr const char *PackErrorMessage = "Some error accoured!";

class TPackReporter {
public:
  virtual ~TPackReporter() = default;
  // Text is the message as the user sees it; Detail, possibly empty, the
  // underlying cause for those who want to know more.
  virtual void Report(const std::string &Text, const std::string &Detail) = 0;
};

// The reports of a command-line tool: kept until the operation has ended,
// then printed (each text, and its detail on a line below) by Finish: on
// standard output after a success ("Done, saved into: ..."), on standard
// error after a failure. So a run that worked says nothing on standard error.
class TConsoleReporter : public TPackReporter {
public:
  void Report(const std::string &Text, const std::string &Detail) override;
  // Prints the reports kept and gives the exit status: 0 or 1.
  int Finish(bool Succeeded);

private:
  std::vector<std::pair<std::string, std::string>> FReports;
};

// Opens the program's raw-data resource of the given name (matched without
// regard to case) as a stream, or gives nullptr when there is none.
using TResourceOpener = std::function<std::unique_ptr<TStream>(const std::string &Name)>;

class TWWWPackCreator {
public:
  explicit TWWWPackCreator(TPackReporter &Reporter, TResourceOpener Opener = {});

  // Packs every file under Folder into a new compressed archive file.
  bool PackFolder(const std::string &ArchiveFile, const std::string &Folder);
  bool UnpackFile(const std::string &Folder, const std::string &ArchiveFile);
  bool UnpackResource(const std::string &Folder, const std::string &ResourceName);
  // Reads the whole archive first, checks every entry name, and only then
  // writes files: a damaged or hostile archive writes nothing at all.
  bool UnpackStream(const std::string &Folder, TStream &Source);

  // Appends Prefix + the path (joined with backslashes) of every regular file
  // below Folder, each folder's entries in name order.
  static void ListFiles(std::vector<std::string> &List, const std::string &Folder,
                        const std::string &Prefix);
  // Creates every folder along the file path Path, not its last component;
  // folders that cannot be created are passed over.
  static void ForceFolders(const std::string &Path);
  // Why an entry name may not be unpacked (it would leave the target folder
  // or names no file), or "" when it may.
  static std::string RefusalOf(const std::string &EntryName);
  // The file each entry of Archive unpacks to below Folder ("" for an entry
  // with no name), once every name has been checked: RefusalOf, entries that
  // make one path both a file and a folder (a file "a", then "a\b"), and
  // what is on disk already (a symbolic link on the way, a file where a
  // folder is needed, a folder where the file goes). Raises EStreamError
  // with the reason for the first entry refused.
  static std::vector<std::string> UnpackTargets(const std::string &Folder,
                                                const TMultiStream &Archive);
  // Writes the files of an archive already loaded into Folder, as
  // UnpackStream does after loading, but raising its failures (an empty
  // Folder, a refused name, a file that cannot be written) instead of
  // reporting them.
  static void UnpackArchive(const std::string &Folder, TMultiStream &Archive);

private:
  TPackReporter &FReporter;
  TResourceOpener FOpener;
};
