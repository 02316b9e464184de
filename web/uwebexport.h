// The classes of the web viewer module that code outside it may use
// directly (the web tests link the module; the program only loads it).
#pragma once

#include <QtGlobal>

#if defined(CYCLARA_WEBVIEW_BUILD)
#define CYCLARA_WEBVIEW_EXPORT Q_DECL_EXPORT
#else
#define CYCLARA_WEBVIEW_EXPORT Q_DECL_IMPORT
#endif
