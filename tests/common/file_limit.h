#pragma once
// A full disk for one test: work done in a child process whose files may not
// grow beyond a limit (RLIMIT_FSIZE). Writes past the limit fail with EFBIG
// as writes to a full disk fail with ENOSPC; SIGXFSZ, which would otherwise
// end the child, is ignored there (and stays ignored across exec).
#include <cstdio>
#include <functional>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace filelimit {

inline void LimitThisProcess(rlim_t Bytes) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit r{Bytes, Bytes};
  setrlimit(RLIMIT_FSIZE, &r);
}

// Runs Body in a child process with the limit; returns what Body returned
// (98 when it threw), or -1 when the child did not end normally. Test
// assertions do not reach the parent from there: Body reports by its result.
inline int InChild(rlim_t Bytes, const std::function<int()> &Body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    LimitThisProcess(Bytes);
    int code = 98;
    try {
      code = Body();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct TRun {
  int Status; // the exit status, -1 when the program did not exit
  std::string Err;
};

// Runs Program with Args (an argument vector, no shell) in the folder Cwd
// with the limit, and gathers its standard error.
inline TRun RunProgram(const std::string &Program, const std::vector<std::string> &Args,
                       const std::string &Cwd, rlim_t Bytes) {
  int err[2];
  TRun r{-1, ""};
  if (pipe(err) != 0) return r;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(err[0]);
    dup2(err[1], 2);
    if (chdir(Cwd.c_str()) != 0) _exit(127);
    LimitThisProcess(Bytes);
    std::vector<char *> argv{const_cast<char *>(Program.c_str())};
    for (const auto &a : Args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(Program.c_str(), argv.data());
    _exit(127);
  }
  close(err[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(err[0], buf, sizeof buf)) > 0)
    r.Err.append(buf, size_t(n));
  close(err[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    r.Status = WEXITSTATUS(status);
  return r;
}

} // namespace filelimit
