// The web viewer module's entry: the TWebModule the program loads (see
// web/uwebmodule.h), over the page window, the browser panel and the help
// window of this module.
#pragma once

#include "web/uwebexport.h"
#include "web/uwebmodule.h"

#include <QObject>

class CYCLARA_WEBVIEW_EXPORT TWebViewModule : public QObject, public TWebModule {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID TWebModule_iid)
  Q_INTERFACES(TWebModule)
public:
  QWidget *ShowPage(const QString &PagePath, const QString &Caption, const TPageOptions &Options,
                    std::function<void()> OnClosed) override;
  QWidget *NewHelpWindow(const QString &PagesFolder, QWidget *Owner) override;
  void ShowHelpContext(QWidget *HelpWindow, int Context) override;
  void ShowHelpOnHelp(QWidget *HelpWindow) override;
};
