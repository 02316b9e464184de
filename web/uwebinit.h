// Process-wide preparation for the embedded web engine.
#pragma once

// Call once at the very start of main, before the QApplication exists.
// Chromium's sandbox refuses to run as root; only then is it switched off
// (QTWEBENGINE_DISABLE_SANDBOX), so a normal user keeps the sandbox. Also
// shares the OpenGL contexts, which Qt WebEngine wants set before the
// application object is made.
void PrepareWebEngine();

// True when PrepareWebEngine switched the sandbox off for this process.
bool WebEngineSandboxDisabled();
