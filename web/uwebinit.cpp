#include "web/uwebinit.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

// Qt's own setter of the OpenGL context that every context of the process
// shares with (exported by Qt GUI; the application object uses it when
// Qt::AA_ShareOpenGLContexts is set before it is made).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *Context);

namespace {
bool gSandboxDisabled = false;
QOpenGLContext *gShareContext = nullptr;

void DeleteShareContext() {
  if (QOpenGLContext::globalShareContext() == gShareContext)
    qt_gl_set_global_share_context(nullptr);
  delete gShareContext;
  gShareContext = nullptr;
}
} // namespace

void QuietWebEngine() {
  // The engine's start-up summary (the "qt.webenginecontext" block of GL
  // types and Chromium switches) is an info message: off. Its warnings and
  // every other category stay on; QT_LOGGING_RULES in the environment
  // still decides over this.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
  // Chromium writes its own log lines (the GPU process's errors under a
  // software renderer, for one) to standard error from level ERROR up; only
  // FATAL ones, which end the engine, are kept. Switches the user gives in
  // QTWEBENGINE_CHROMIUM_FLAGS for logging are left as they are.
  QByteArray Flags = qgetenv(ChromiumFlagsVariable);
  if (Flags.contains("--log-level") || Flags.contains("--enable-logging")) return;
  if (!Flags.isEmpty()) Flags += ' ';
  Flags += QuietChromiumFlag;
  qputenv(ChromiumFlagsVariable, Flags);
}

void PrepareWebEngine() {
  QuietWebEngine();
#if defined(Q_OS_UNIX)
  if (geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    gSandboxDisabled = true;
  }
#endif
  // The engine draws its pages with OpenGL in contexts shared with Qt's
  // windows. Before the application object exists, asking for shared
  // contexts makes it create the shared one. Afterwards (the program, which
  // loads the engine at its first page) that attribute can no longer be set
  // without a warning, and the engine's library, loaded late, only checks
  // that the context is there: it is made here as the application object
  // would have made it.
  if (!QCoreApplication::instance()) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return;
  }
  if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication *>(qApp)) return;
  auto *Context = new QOpenGLContext;
  Context->setFormat(QSurfaceFormat::defaultFormat());
  if (!Context->create()) {
    // No OpenGL here: the engine says so and draws without it.
    delete Context;
    return;
  }
  gShareContext = Context;
  qt_gl_set_global_share_context(gShareContext);
  qAddPostRoutine(DeleteShareContext);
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
