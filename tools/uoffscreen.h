#pragma once
// What a command-line tool that draws with Qt sets up before it makes its
// application object, so that it needs no screen and says nothing on standard
// error when it succeeds: the offscreen platform, unless the environment names
// one, and, when XDG_RUNTIME_DIR is not set (a cron job, a container, a login
// without a session), a private runtime folder of its own for as long as the
// tool runs. Without one Qt picks /tmp/runtime-<user> and warns about it.
#include <QTemporaryDir>

#include <memory>

class TOffscreenTool {
public:
  TOffscreenTool();
  // Removes the runtime folder it made, if any.
  ~TOffscreenTool();
  TOffscreenTool(const TOffscreenTool &) = delete;
  TOffscreenTool &operator=(const TOffscreenTool &) = delete;

private:
  std::unique_ptr<QTemporaryDir> FRuntimeFolder;
};
