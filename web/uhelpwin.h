// THelpWindow: the window of the program's help (web/uhelpviewer makes one
// for each window that asks for help). It shows the help pages of a folder by
// context number; the folder's contexts.txt names the page of each context
// ("1005=chart.html"), and index.html is the contents page. Esc closes it,
// wherever the focus is in it. Part of the web viewer module.
#pragma once

#include "web/uwebexport.h"

#include <QMap>
#include <QString>
#include <QWidget>

class QToolButton;
class TIEPanel;

class CYCLARA_WEBVIEW_EXPORT THelpWindow : public QWidget {
  Q_OBJECT
public:
  // PagesFolder holds the help pages and contexts.txt. The window deletes
  // itself when it is closed.
  THelpWindow(const QString &PagesFolder, QWidget *Owner = nullptr);

  // Shows the page of Context; an unknown context shows the contents page.
  void ShowContext(int Context);
  // Shows the page on using help.
  void ShowHelpOnHelp();
  // Shows the contents page (the Contents button).
  void ShowContents();
  // Shows the page PageFile of the help folder.
  void ShowPage(const QString &PageFile);

  // The full path of the page of Context (the contents page when Context has
  // none of its own).
  QString PageOf(int Context) const;
  // The full path of the contents page.
  QString ContentsPage() const;
  // The page last asked for.
  QString RequestedPage() const { return FRequested; }

  QToolButton *Contents;
  QToolButton *Back;
  QToolButton *Forward;
  TIEPanel *Pages;

private:
  void NavigateWhenReady();
  QString FFolder;
  QMap<int, QString> FContexts;
  QString FRequested;
};
