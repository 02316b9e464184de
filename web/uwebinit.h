// Process-wide preparation for the embedded web engine.
#pragma once

// Call before the engine's library is loaded: WebModule() calls it before it
// loads the web viewer module; a program that links the engine itself (the
// web tests) calls it before its QApplication exists. Chromium's sandbox
// refuses to run as root; only then is it switched off
// (QTWEBENGINE_DISABLE_SANDBOX), so a normal user keeps the sandbox. Also asks
// for shared OpenGL contexts, which the engine checks for as its library is
// loaded.
void PrepareWebEngine();

// True when PrepareWebEngine switched the sandbox off for this process.
bool WebEngineSandboxDisabled();
