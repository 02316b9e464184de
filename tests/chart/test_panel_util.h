#pragma once
// Helpers shared by the plot-panel, axes and standard-panel tests: a drawer
// that records the mouse calls it receives, an output that records drawing
// calls, and Qt mouse events with modifiers on real widgets.
#include "chart/udrawer.h"
#include "chart/uoutput_base.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// Records mouse calls; optionally fills its whole drawing area and runs a hook
// while it draws.
class TRecordingDrawer : public TDrawer {
public:
  struct Call {
    char Kind; // 'd' down, 'm' move, 'u' up
    TMouseButton Button;
    TShiftState Shift;
    int32_t X, Y;
  };
  explicit TRecordingDrawer(QObject *Owner = nullptr) : TDrawer(Owner) { SetReceivesEvents(true); }

  void Draw() override {
    if (FDrawLocked) return;
    TDrawer::Draw();
    ++Draws;
    if (Fill >= 0 && FOutput) FOutput->FillRect({0, 0, FTransform.Width, FTransform.Height}, Fill);
    if (OnDraw) OnDraw();
  }
  void MouseDown(TMouseButton B, TShiftState S, int32_t X, int32_t Y) override {
    Calls.push_back({'d', B, S, X, Y});
  }
  void MouseMove(TShiftState S, int32_t X, int32_t Y) override {
    Calls.push_back({'m', mbLeft, S, X, Y});
  }
  void MouseUp(TMouseButton B, TShiftState S, int32_t X, int32_t Y) override {
    Calls.push_back({'u', B, S, X, Y});
  }
  int Count(char Kind) const {
    int n = 0;
    for (const Call &c : Calls)
      n += c.Kind == Kind;
    return n;
  }

  std::vector<Call> Calls;
  int Draws = 0;
  TColor Fill = -1; // a colour to fill the drawing area with, or -1
  std::function<void()> OnDraw;
};

// Records drawing calls as text, e.g. "M 50,200", "L 350,200", "T 44,204 0".
// Text is 7 pixels per character wide and 13 pixels high.
class TRecordingOutput : public TBaseOutput {
public:
  TRecordingOutput(int32_t W, int32_t H) : TBaseOutput(W, H) {}
  void MoveTo(int32_t X, int32_t Y) override { Log("M", X, Y); }
  void LineTo(int32_t X, int32_t Y) override { Log("L", X, Y); }
  void TextOut(int32_t X, int32_t Y, const QString &Text) override {
    Log("T", X, Y, " " + Text.toStdString());
  }
  void SetPenColor(TColor C) override {
    TBaseOutput::SetPenColor(C);
    Ops.push_back("C " + std::to_string(C));
  }
  int32_t TextWidth(const QString &Text) override { return 7 * int32_t(Text.size()); }
  int32_t TextHeight(const QString &) override { return 13; }
  void FillRect(const TRect &, TColor) override {}

  std::vector<std::string> Ops;

private:
  void Log(const char *K, int32_t X, int32_t Y, const std::string &Tail = {}) {
    Ops.push_back(std::string(K) + " " + std::to_string(X) + "," + std::to_string(Y) + Tail);
  }
};

// Qt mouse events with modifiers, as a user produces them.
namespace mouse {
inline void Press(QWidget *W, Qt::MouseButton B, Qt::KeyboardModifiers M, QPoint P) {
  QTest::mousePress(W, B, M, P);
}
inline void Release(QWidget *W, Qt::MouseButton B, Qt::KeyboardModifiers M, QPoint P) {
  QTest::mouseRelease(W, B, M, P);
}
// A move while a button is held (QTest tracks which).
inline void Drag(QWidget *W, Qt::KeyboardModifiers M, QPoint P) {
  QTest::mouseEvent(QTest::MouseMove, W, Qt::NoButton, M, P);
}
// A move with no button held, sent straight to the widget.
inline void Hover(QWidget *W, QPoint P, Qt::KeyboardModifiers M = Qt::NoModifier) {
  QMouseEvent e(QEvent::MouseMove, QPointF(P), W->mapToGlobal(QPointF(P)), Qt::NoButton,
                Qt::NoButton, M);
  QApplication::sendEvent(W, &e);
}
} // namespace mouse

inline QRgb Rgb(TColor C) {
  return ColorToRgb(C);
}
// The not-XOR of a pen colour over a screen pixel.
inline QRgb NotXor(QRgb Screen, TColor Pen) {
  return 0xFF000000u | (~(Screen ^ ColorToRgb(Pen)) & 0x00FFFFFFu);
}
