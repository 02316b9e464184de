#pragma once
// TUpDown: the up-down spin control, a pair of arrow buttons bound to a
// read-only text field (its "associate") that shows the position. A press on
// the upper half raises the position by Increment, on the lower half lowers
// it, both clamped to Min..Max without wrap-around; holding the button down
// repeats. The Up and Down keys in the associate step the position too.
#include <QWidget>

class QLineEdit;
class QTimer;

class TUpDown : public QWidget {
  Q_OBJECT
public:
  explicit TUpDown(QWidget *Parent = nullptr);

  void SetRange(int Min, int Max);
  void SetIncrement(int Increment) { FIncrement = Increment; }
  void SetPosition(int Position);
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Increment() const { return FIncrement; }
  int Position() const { return FPosition; }
  // The field that shows the position; it is made read-only.
  void SetAssociate(QLineEdit *Edit);

signals:
  // The position changed (by the mouse, the keys or SetPosition).
  void PositionChanged(int Position);
  // A mouse button was released on the control; the position has already changed.
  void MouseUp();

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void Step(int Direction);
  int FMin = 0, FMax = 100, FIncrement = 1, FPosition = 0;
  int FPressed = 0; // +1 upper half held, -1 lower half, 0 none
  QLineEdit *FAssociate = nullptr;
  QTimer *FRepeat;
};
