#include "tools/uoffscreen.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

TOffscreenTool::TOffscreenTool() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#if !defined(Q_OS_WIN) // Qt reads XDG_RUNTIME_DIR on Unix only
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    // QTemporaryDir makes the folder for its owner alone (mode 0700), as a
    // runtime folder must be.
    FRuntimeFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/cyclara-runtime-XXXXXX");
    if (FRuntimeFolder->isValid())
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FRuntimeFolder->path()));
  }
#endif
}

TOffscreenTool::~TOffscreenTool() {
  if (FRuntimeFolder && FRuntimeFolder->isValid()) qunsetenv("XDG_RUNTIME_DIR");
}
