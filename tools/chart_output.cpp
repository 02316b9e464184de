#include "tools/chart_output.h"

#include "platform/tstream.h"

#include <memory>

namespace {

// The system's reason in a stream's message, which names the file first
// ("Cannot open file "F". File name too long").
std::string Reason(const std::string &Message, const std::string &Path) {
  const std::string named = "\"" + Path + "\". ";
  const size_t at = Message.find(named);
  return at == std::string::npos ? Message : Message.substr(at + named.size());
}

} // namespace

void WriteOutputFiles(const std::vector<TOutputFile> &Files) {
  // Every temporary file is complete before the first is renamed; one that
  // is not committed is removed. The names are the command line's bytes as
  // they came: the system's names need not be valid text.
  std::vector<std::unique_ptr<TAtomicFileStream>> files;
  size_t i = 0;
  try {
    for (; i < Files.size(); ++i) {
      auto file = std::make_unique<TAtomicFileStream>(Files[i].Path);
      file->WriteBuffer(Files[i].Bytes.data(), static_cast<int64_t>(Files[i].Bytes.size()));
      files.push_back(std::move(file));
    }
    for (i = 0; i < files.size(); ++i)
      files[i]->Commit();
  } catch (const EStreamError &e) {
    throw WriteError("cannot write " + Files[i].Path + ": " + Reason(e.what(), Files[i].Path));
  }
}
