// Process-wide preparation for the embedded web engine.
#pragma once

// Call before the engine's library is loaded: WebModule() calls it before it
// loads the web viewer module; a program that links the engine itself (the
// web tests) calls it before its QApplication exists. Chromium's sandbox
// refuses to run as root; only then is it switched off
// (QTWEBENGINE_DISABLE_SANDBOX), so a normal user keeps the sandbox. Also asks
// for shared OpenGL contexts, which the engine checks for as its library is
// loaded. Keeps the engine's start-up chatter off standard error
// (QuietWebEngine).
void PrepareWebEngine();

// The environment variable Qt WebEngine takes Chromium's switches from, and
// the switch that keeps Chromium's log lines below FATAL off standard error.
inline constexpr char ChromiumFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
inline constexpr char QuietChromiumFlag[] = "--log-level=3";

// Switches the info messages of "qt.webenginecontext" off (its warnings, and
// every other category, stay on) and adds QuietChromiumFlag to
// QTWEBENGINE_CHROMIUM_FLAGS unless those already say something about
// logging. QT_LOGGING_RULES and the user's own switches decide over both.
void QuietWebEngine();

// True when PrepareWebEngine switched the sandbox off for this process.
bool WebEngineSandboxDisabled();
