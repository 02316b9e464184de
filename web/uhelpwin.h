// The program's help: a window of its own that shows the help pages by
// context number, in place of the system's HTML Help viewer. The pages come
// from the program's "BIOHELP" resource, unpacked once into a private folder
// under the user's temporary folder; the folder's "biohelp/contexts.txt"
// names the page of each context ("1005=chart.html").
#pragma once

#include "platform/uhelpcontext.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QTimer;
class QToolButton;
class TIEPanel;

class THelpWindow : public QWidget {
  Q_OBJECT
public:
  // PagesFolder holds the help pages and contexts.txt.
  THelpWindow(const QString &PagesFolder, QWidget *Owner = nullptr);

  // Shows the page of Context; an unknown context shows the contents page.
  void ShowContext(int Context);
  // Shows the page on using help.
  void ShowHelpOnHelp();
  // Shows the page PageFile of the help folder.
  void ShowPage(const QString &PageFile);

  // The full path of the page of Context (the contents page when Context has
  // none of its own).
  QString PageOf(int Context) const;
  // The page last asked for.
  QString RequestedPage() const { return FRequested; }

  static constexpr int ContentsContext = HelpContextNumber(THelpContext::Main);

  QToolButton *Contents;
  QToolButton *Back;
  QToolButton *Forward;
  TIEPanel *Pages;

private:
  void NavigateWhenReady();
  QString FFolder;
  QMap<int, QString> FContexts;
  QString FRequested;
  QTimer *FWaitTimer;
};

// The help calls of the program: one help window per owner, made on first
// use, and the unpacked pages, removed again when every window is closed.
class THelpViewer {
public:
  static THelpViewer &Instance();

  // The temporary folder the pages are unpacked under (default: the
  // system's).
  void SetTempFolder(const QString &TempFolder) { FTempFolder = TempFolder; }

  THelpWindow *ShowContext(QWidget *Owner, int Context);
  THelpWindow *ShowHelpOnHelp(QWidget *Owner);
  // Closes every help window and deletes the unpacked pages.
  void CloseAll();

  QList<THelpWindow *> Windows() const;
  QString PagesFolder() const { return FFolder; }

private:
  THelpViewer() = default;
  THelpWindow *WindowFor(QWidget *Owner);
  QString FTempFolder;
  QString FFolder;
  QList<QPointer<THelpWindow>> FWindows;
};
