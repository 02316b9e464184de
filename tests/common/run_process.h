#pragma once
// Runs a command-line tool as a process, for the tests of the tools.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct TProcessResult {
  int Status; // the exit status, -1 when the process did not exit
  std::string Out, Err;
};

// Runs Command through the shell and gathers what it wrote to standard output
// and standard error. Standard error goes through a file of this run's own:
// ctest runs test cases in parallel.
inline TProcessResult RunProcess(const std::string &Command) {
  std::string errFile = ::testing::TempDir() + "cyclara-test-err-XXXXXX";
  close(mkstemp(errFile.data()));
  const std::string cmd = "{ " + Command + "; } 2>'" + errFile + "'";
  TProcessResult r;
  std::array<char, 4096> buf;
  size_t n;
  if (FILE *p = popen(cmd.c_str(), "r")) {
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
      r.Out.append(buf.data(), n);
    const int st = pclose(p);
    r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  } else {
    r.Status = -1;
  }
  if (FILE *e = fopen(errFile.c_str(), "r")) {
    while ((n = fread(buf.data(), 1, buf.size(), e)) > 0)
      r.Err.append(buf.data(), n);
    fclose(e);
  }
  unlink(errFile.c_str());
  return r;
}
