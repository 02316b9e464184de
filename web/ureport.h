// TReport: a window that shows one local page in a browser panel, with a top
// bar (Print Preview and Close, shown once the page has arrived) and a status
// bar reading " Loading..." until then and " Done." afterwards.
#pragma once

#include "web/uwebexport.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;
class TIEPanel;

class CYCLARA_WEBVIEW_EXPORT TReport : public QDialog {
  Q_OBJECT
public:
  explicit TReport(QWidget *Owner = nullptr);

  // Full path of the local page to show; set before the window is shown.
  QString PagePath;
  // Polls for the browser until it exists; made when the window is shown.
  QTimer *WaitTimer = nullptr;

  QFrame *Panel1;
  QPushButton *PP;
  QPushButton *BitBtn1;
  QToolButton *back;
  QToolButton *forward;
  TIEPanel *IEPanel1;
  QStatusBar *sb1;

  static constexpr int WaitInterval = 100; // ms

  // The status bar's text.
  QString StatusText() const;

  void StartNavigation();
  void PageStateChanged(TIEPanel *Sender, int State);
  void PPClick();
  void BitBtn1Click();
  void backClick();
  void forwardClick();

protected:
  void showEvent(QShowEvent *Event) override;

private:
  void FormShow();
  void WaitTimerTick();
  QLabel *FStatusText;
};
