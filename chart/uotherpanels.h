#pragma once
// The concrete standard panel: it creates and owns the off-screen bitmap
// output its standard panel paints through.
#include "chart/uspanel.h"

#include <memory>

class TStdPanel : public TStandartPanel {
  Q_OBJECT
public:
  explicit TStdPanel(QWidget *Owner = nullptr);
  ~TStdPanel() override;

private:
  std::unique_ptr<TBitmapOutput> FOwnedOutput;
};
