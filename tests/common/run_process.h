#pragma once
// Starts a program as a process, for the tests that run a tool or the program
// itself: the arguments go to the program as they are (no shell between), the
// environment is this process's with the changes asked for, and a process
// that outlives its timeout is killed. What it writes to standard output and
// standard error is gathered in files of this run's own, so ctest can run
// test cases in parallel and a chatty process never blocks on a full pipe.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

struct TCommand {
  // A path, or a name looked up in PATH.
  std::string Program;
  // The arguments after the program's name.
  std::vector<std::string> Args;
  // Changes to this process's environment: a value sets the variable,
  // nothing removes it.
  std::map<std::string, std::optional<std::string>> Env;
  // The folder the process starts in; this process's when empty.
  std::string WorkingDir;
  // How long RunProcess waits before it kills the process.
  std::chrono::milliseconds Timeout{60000};
};

struct TProcessResult {
  int Status = -1; // the exit status; -1 when the process did not exit by itself
  std::string Out, Err;
  bool TimedOut = false;
};

// The words of Text split at blanks: a command line for tests whose
// arguments hold no blanks ("" gives no words).
inline std::vector<std::string> Words(const std::string &Text) {
  std::vector<std::string> words;
  std::istringstream in(Text);
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

// One started process. The destructor stops it (and what it started in its
// process group) if it still runs, so a failed test leaves nothing behind.
class TProcess {
public:
  explicit TProcess(const TCommand &Command) {
    FOutFile = TempFile("out");
    FErrFile = TempFile("err");
    std::vector<std::string> env = Environment(Command.Env);
    std::vector<char *> argv, envp;
    argv.push_back(const_cast<char *>(Command.Program.c_str()));
    for (const std::string &a : Command.Args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string &e : env)
      envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, FOutFile.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, FErrFile.c_str(), O_WRONLY | O_TRUNC, 0);
    if (!Command.WorkingDir.empty())
      posix_spawn_file_actions_addchdir_np(&actions, Command.WorkingDir.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    const int error =
        posix_spawnp(&FPid, Command.Program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      FPid = -1;
      FStartError = std::string(Command.Program) + ": " + std::strerror(error);
    }
  }

  ~TProcess() {
    if (Running()) Stop(std::chrono::milliseconds(5000));
    std::remove(FOutFile.c_str());
    std::remove(FErrFile.c_str());
  }
  TProcess(const TProcess &) = delete;
  TProcess &operator=(const TProcess &) = delete;

  bool Started() const { return FPid > 0; }
  pid_t Pid() const { return FPid; }

  // Whether the process still runs (it is collected once it has ended).
  bool Running() {
    if (!Started() || FEnded) return false;
    int status = 0;
    if (waitpid(FPid, &status, WNOHANG) == FPid) Collect(status);
    return !FEnded;
  }

  // Waits until the process ends, at most Timeout; a process still running
  // then is killed and its result marked TimedOut. Gives what it wrote.
  TProcessResult Wait(std::chrono::milliseconds Timeout) {
    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    while (Running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    TProcessResult r;
    if (Running()) {
      Kill();
      r.TimedOut = true;
    }
    r.Status = FStatus;
    r.Out = ReadAll(FOutFile);
    r.Err = Started() ? ReadAll(FErrFile) : FStartError;
    return r;
  }

  // Asks the process to end (SIGTERM, so it can clean up after itself),
  // waits at most Grace, then kills it; the result is TimedOut when it had to
  // be killed.
  TProcessResult Stop(std::chrono::milliseconds Grace) {
    if (Running()) kill(-FPid, SIGTERM);
    return Wait(Grace);
  }

  // What the process has written to standard output so far.
  std::string OutSoFar() const { return ReadAll(FOutFile); }
  // And to standard error.
  std::string ErrSoFar() const { return ReadAll(FErrFile); }

private:
  static std::string TempFile(const char *Kind) {
    std::string name = ::testing::TempDir() + "cyclara-process-" + Kind + "-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    return name;
  }

  static std::vector<std::string>
  Environment(const std::map<std::string, std::optional<std::string>> &Changes) {
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!Changes.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto &[name, value] : Changes)
      if (value) env.push_back(name + "=" + *value);
    return env;
  }

  static std::string ReadAll(const std::string &File) {
    std::string text;
    if (FILE *f = std::fopen(File.c_str(), "rb")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
      std::fclose(f);
    }
    return text;
  }

  void Collect(int Status) {
    FEnded = true;
    FStatus = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }

  void Kill() {
    kill(-FPid, SIGKILL);
    int status = 0;
    if (waitpid(FPid, &status, 0) == FPid) Collect(status);
  }

  pid_t FPid = -1;
  bool FEnded = false;
  int FStatus = -1;
  std::string FOutFile, FErrFile, FStartError;
};

// Starts the process, waits for it (at most Command.Timeout) and gives its
// result.
inline TProcessResult RunProcess(const TCommand &Command) {
  TProcess process(Command);
  return process.Wait(Command.Timeout);
}
