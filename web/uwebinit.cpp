#include "web/uwebinit.h"

#include <QCoreApplication>
#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {
bool gSandboxDisabled = false;
}

void PrepareWebEngine() {
#if defined(Q_OS_UNIX)
  if (geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    gSandboxDisabled = true;
  }
#endif
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool WebEngineSandboxDisabled() {
  return gSandboxDisabled;
}

// In the sanitizer build: Chromium inside libQt6WebEngineCore (a system
// library we do not build) frees some objects through a base type whose size
// differs from the allocated one, which AddressSanitizer reports as
// new-delete-type-mismatch as soon as the first page loads. Only that one
// check is switched off, and only in executables that link the web viewer;
// every other AddressSanitizer check stays on. ASAN_OPTIONS given in the
// environment still override this default.
#if defined(__SANITIZE_ADDRESS__)
#define CYCLARA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CYCLARA_ASAN 1
#endif
#endif
#if defined(CYCLARA_ASAN)
extern "C" const char *__asan_default_options() {
  return "new_delete_type_mismatch=0";
}
#endif
