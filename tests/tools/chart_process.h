#pragma once
// cyclara-chart run as a process, for the tests of its commands.
#include "tests/common/run_process.h"

#include <sstream>
#include <string>
#include <vector>

// Runs cyclara-chart with the words of Args (split at blanks, as Words does).
inline TProcessResult RunChart(const std::string &Args) {
  return RunProcess({CYCLARA_BIN_DIR "/cyclara-chart", Words(Args), {}, {}});
}

// The lines of a tool's output, without their line ends.
inline std::vector<std::string> Lines(const std::string &Text) {
  std::vector<std::string> out;
  std::istringstream in(Text);
  for (std::string l; std::getline(in, l);)
    out.push_back(l);
  return out;
}
