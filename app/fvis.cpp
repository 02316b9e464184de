/*
 * Fills a fixed-size modal dialog with one checkable row per cycle and keeps the rows in step with
 * the flags behind Biov. Showing the dialog loads flags into ticks, and a changed tick writes them
 * back immediately. Closing therefore has nothing to apply or undo.
 */
#include "app/fvis.h"

#include "platform/ushell.h"

#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

namespace {
constexpr int ClientWidth = 230;
constexpr int ClientHeight = 171;
constexpr int ListHeight = 137;
constexpr int ItemHeight = 13;
} // namespace

Tbvis::Tbvis(QWidget *Owner)
    : QDialog(Owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint) {
  setObjectName("bvis");
  setWindowTitle("Choose visible biorhythms");
  setFont(ShellFont());
  setFixedSize(ClientWidth, ClientHeight);
  setModal(true);

  bv = new QListWidget(this);
  bv->setObjectName("bv");
  bv->setGeometry(0, 0, ClientWidth, ListHeight);
  bv->setUniformItemSizes(true);
  // Row order must stay that of Cycles, because the row number is the index passed to Biov.
  for (const TCycleInfo &cycle : Cycles) {
    auto *item = new QListWidgetItem(QString::fromUtf8(cycle.DialogText), bv);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(QSize(0, ItemHeight));
  }

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(0, ListHeight, ClientWidth, ClientHeight - ListHeight);

  Button1 = new QPushButton("Close", Panel1);
  Button1->setObjectName("Button1");
  Button1->setGeometry(80, 8, 75, 20);
  Button1->setDefault(true);

  connect(bv, &QListWidget::itemChanged, this, &Tbvis::bvClickCheck);
  connect(Button1, &QPushButton::clicked, this, &Tbvis::Button1Click);
}

void Tbvis::showEvent(QShowEvent *Event) {
  QDialog::showEvent(Event);
  // Spontaneous show events come from the window system, such as on restoring a minimised window,
  // and need no reload.
  if (!Event->spontaneous()) FormShow();
}

void Tbvis::FormShow() {
  if (!Biov) {
    ShowMessage(this, "Pass Biov!");
    return;
  }
  // Setting the ticks from the curves is no change by the user.
  const QSignalBlocker block(bv);
  // Unblocked, ticking row 0 would run bvClickCheck, which would clear flag 1 from its still
  // unticked row before this loop read it.
  for (int i = 0; i < CycleCount; ++i)
    bv->item(i)->setCheckState(Biov->Visible(i) ? Qt::Checked : Qt::Unchecked);
}

void Tbvis::bvClickCheck(QListWidgetItem *) {
  if (!Biov) return;
  for (int i = 0; i < CycleCount; ++i)
    Biov->SetVisible(i, bv->item(i)->checkState() == Qt::Checked);
}

void Tbvis::Button1Click() {
  close();
}
