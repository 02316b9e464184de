#include "tools/chart_output.h"

#include <QSaveFile>

#include <memory>

namespace {

WriteError Failure(const TOutputFile &File, const QSaveFile &Save) {
  return WriteError("cannot write " + File.Path + ": " + Save.errorString().toStdString());
}

} // namespace

void WriteOutputFiles(const std::vector<TOutputFile> &Files) {
  // Every temporary file is complete before the first is renamed; a
  // QSaveFile that is not committed removes its temporary file.
  std::vector<std::unique_ptr<QSaveFile>> saves;
  for (const TOutputFile &f : Files) {
    auto save = std::make_unique<QSaveFile>(QString::fromStdString(f.Path));
    if (!save->open(QIODevice::WriteOnly) ||
        save->write(f.Bytes.data(), static_cast<qint64>(f.Bytes.size())) !=
            static_cast<qint64>(f.Bytes.size()))
      throw Failure(f, *save);
    saves.push_back(std::move(save));
  }
  for (size_t i = 0; i < saves.size(); ++i)
    if (!saves[i]->commit()) throw Failure(Files[i], *saves[i]);
}
