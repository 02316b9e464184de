#include "chart/uotherpanels.h"

// The bitmap starts at 100 x 100, the size taken for a panel that has no
// size of its own yet; every paint resizes it to the panel.
TStdPanel::TStdPanel(QWidget *Owner)
    : TStandartPanel(Owner), FOwnedOutput(std::make_unique<TBitmapOutput>(100, 100)) {
  FBitmapOutput = FOwnedOutput.get();
}

TStdPanel::~TStdPanel() {
  // The output (a member) is freed before the standard panel's part is
  // destroyed; take it off the painting path so nothing can reach it then.
  FReady = false;
  FBitmapOutput = nullptr;
}
