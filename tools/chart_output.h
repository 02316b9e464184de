#pragma once
// The files a cyclara-chart command writes. Each goes through a temporary
// file beside it and is renamed into place only once every file of the
// command has been written completely, so a failure leaves no partial file.
#include <stdexcept>
#include <string>
#include <vector>

// A file that could not be written: "cannot write FILE: reason", exit status 1.
struct WriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TOutputFile {
  std::string Path;
  std::string Bytes;
};

// Writes Files; raises WriteError naming the first file that failed.
void WriteOutputFiles(const std::vector<TOutputFile> &Files);
