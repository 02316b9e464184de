/*
 * Mouse presses, the repeat timer and the associate's arrow keys all go through Step into
 * SetPosition, which clamps, refreshes the associate's text and signals last. FPressed links
 * mouse, timer and painting: it holds the step direction while the button is down and is 0
 * otherwise.
 */
#include "app/uupdown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int FirstRepeatMs = 400;
constexpr int RepeatMs = 100;
} // namespace

TUpDown::TUpDown(QWidget *Parent) : QWidget(Parent), FRepeat(new QTimer(this)) {
  setFocusPolicy(Qt::NoFocus);
  connect(FRepeat, &QTimer::timeout, this, [this] {
    // The first timeout comes after FirstRepeatMs; later ones follow faster. A hold of 650 ms
    // steps at 0, 400, 500 and 600 ms.
    FRepeat->setInterval(RepeatMs);
    Step(FPressed);
  });
}

void TUpDown::SetRange(int Min, int Max) {
  FMin = Min;
  // A Max below Min collapses the range to Min, since std::clamp needs ordered bounds: 5 and 3
  // give 5..5.
  FMax = std::max(Min, Max);
  SetPosition(FPosition);
}

void TUpDown::SetPosition(int Position) {
  const int p = std::clamp(Position, FMin, FMax);
  const bool changed = p != FPosition;
  // Stored before the signal, so a slot that calls Position() gets the new value.
  FPosition = p;
  if (FAssociate) FAssociate->setText(QString::number(FPosition));
  if (changed) emit PositionChanged(FPosition);
}

void TUpDown::SetAssociate(QLineEdit *Edit) {
  // Without this, the arrow keys in the previous field would go on stepping this control.
  if (FAssociate) FAssociate->removeEventFilter(this);
  FAssociate = Edit;
  if (!FAssociate) return;
  FAssociate->setReadOnly(true);
  FAssociate->installEventFilter(this);
  FAssociate->setText(QString::number(FPosition));
}

void TUpDown::Step(int Direction) {
  if (Direction == 0) return;
  SetPosition(FPosition + Direction * FIncrement);
}

void TUpDown::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const int half = height() / 2;
  // The lower half takes the odd pixel: a height of 21 splits into 10 and 11.
  const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
  for (int i = 0; i < 2; ++i) {
    const int direction = i == 0 ? 1 : -1;
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = halves[i];
    const bool atEnd = direction > 0 ? FPosition >= FMax : FPosition <= FMin;
    if (FPressed == direction)
      button.state |= QStyle::State_Sunken;
    else
      button.state |= QStyle::State_Raised;
    if (!isEnabled() || atEnd) button.state &= ~QStyle::State_Enabled;
    style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = halves[i].adjusted(2, 1, -2, -1);
    if (!isEnabled() || atEnd) arrow.state &= ~QStyle::State_Enabled;
    style()->drawPrimitive(direction > 0 ? QStyle::PE_IndicatorArrowUp
                                         : QStyle::PE_IndicatorArrowDown,
                           &arrow, &painter, this);
  }
}

void TUpDown::mousePressEvent(QMouseEvent *Event) {
  if (Event->button() != Qt::LeftButton) return;
  FPressed = Event->position().y() < height() / 2 ? 1 : -1;
  Step(FPressed);
  // Starting with the long delay again replaces the RepeatMs interval that an earlier hold left in
  // the timer.
  FRepeat->start(FirstRepeatMs);
  update();
}

void TUpDown::mouseReleaseEvent(QMouseEvent *) {
  FRepeat->stop();
  FPressed = 0;
  update();
  emit MouseUp();
}

bool TUpDown::eventFilter(QObject *Watched, QEvent *Event) {
  if (Watched == FAssociate && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(Event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      update();
      // Returning true keeps the key from the field, even when the position is already at its end.
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}
