#pragma once
// Tbvis: the dialog "Choose visible biorhythms". Each of its seven ticks
// stands for one cycle curve of the chart; every change of a tick copies all
// seven ticks to the curves' Visible flags at once. The owner repaints the
// chart after the dialog has closed.
#include "bio/ubdrawer.h"

#include <QDialog>

#include <array>

class QListWidget;
class QListWidgetItem;
class QFrame;
class QPushButton;

// The Visible flags of the chart's seven curves, in cycle-table order.
class TCurveVisibility {
public:
  virtual ~TCurveVisibility() = default;
  virtual bool Visible(int Index) const = 0;
  virtual void SetVisible(int Index, bool Visible) = 0;
};

// The flags of the biorhythm view's curve array (TMainBio::FBioLines).
class TBioLinesVisibility : public TCurveVisibility {
public:
  explicit TBioLinesVisibility(TBioLineDrawer *const (&Lines)[CycleCount]) : FLines(Lines) {}
  bool Visible(int Index) const override { return FLines[Index]->Visible(); }
  void SetVisible(int Index, bool Visible) override { FLines[Index]->SetVisible(Visible); }

private:
  TBioLineDrawer *const (&FLines)[CycleCount];
};

class Tbvis : public QDialog {
  Q_OBJECT
public:
  explicit Tbvis(QWidget *Owner);

  // The curves whose flags the ticks mirror; not owned. Set after creation
  // and before showing; without it the dialog says "Pass Biov!".
  TCurveVisibility *Biov = nullptr;

  QListWidget *bv;
  QFrame *Panel1;
  QPushButton *Button1;

protected:
  void showEvent(QShowEvent *Event) override;

private slots:
  void FormShow();
  void bvClickCheck(QListWidgetItem *Item);
  void Button1Click();
};
