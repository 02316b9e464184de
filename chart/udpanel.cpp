#include "chart/udpanel.h"

#include "chart/uformstream.h"

#include <QMetaProperty>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Restores a flag on every way out of a scope.
class TFlagGuard {
public:
  TFlagGuard(bool &Flag, bool Value) : FFlag(Flag), FOld(Flag) { FFlag = Value; }
  ~TFlagGuard() { FFlag = FOld; }
  TFlagGuard(const TFlagGuard &) = delete;
  TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
  bool &FFlag;
  bool FOld;
};

constexpr TShiftState ShiftLeft{ssLeft};
constexpr TShiftState ShiftRight{ssRight};
constexpr TShiftState ShiftCtrlRight{ssCtrl, ssRight};
constexpr TShiftState ShiftShiftCtrlLeft{ssShift, ssCtrl, ssLeft};

// The screen image, with each row padded by one cache line. The picture is
// copied onto it row by row from an off-screen bitmap of the same width;
// with equal strides every source row would sit at the same offset within
// its memory page as its destination row, which makes the C library's block
// copy several times slower on common processors. The padding shifts the
// rows against each other.
QImage NewScreenImage(QSize Size) {
  const qsizetype bpl = qsizetype(Size.width()) * 4 + 64;
  void *mem = std::malloc(size_t(bpl) * size_t(Size.height()));
  if (!mem)
    throw EOutOfMemory("Out of memory: cannot make a screen image of " +
                       std::to_string(Size.width()) + " x " + std::to_string(Size.height()));
  return QImage(
      static_cast<uchar *>(mem), Size.width(), Size.height(), bpl, QImage::Format_RGB32,
      [](void *m) { std::free(m); }, mem);
}

bool HoldsPan(TShiftState Shift) {
  return Shift.Contains(ssLeft) && Shift.Contains(ssAlt);
}

// One axis of a window set through SetWindow: the two edges in order, and a
// range narrower than 0.1 widened to 0.1 about its middle.
void WindowEdges(double A, double B, double &Lo, double &Hi) {
  if (A >= B) {
    Lo = B;
    Hi = A;
  } else {
    Lo = A;
    Hi = B;
  }
  if (Hi - Lo < 0.1) {
    const double m = Lo + (Hi - Lo) / 2;
    Lo = m - 0.05;
    Hi = m + 0.05;
  }
}

} // namespace

// ---------------------------------------------------------------------------

TDPanel::TDPanel(QWidget *Owner) : QWidget(Owner) {
  // The panel paints every pixel itself, so Qt need not clear it first; with
  // the screen image shown in one block nothing flickers.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Mouse moves arrive without a button held too (for PrintMouseCoords).
  setMouseTracking(true);

  FCoordDrawer = std::make_unique<TDrawer>(nullptr);
  FLastScales = std::make_unique<TLastScales>();
  FDrawers = std::make_unique<TGColl>(Owner);
  TViewTransform t;
  t.XScale = 0;
  t.YScale = 0;
  t.X0 = 0;
  t.Y0 = 0;
  t.X1 = 1;
  t.Y1 = 1;
  t.Width = width();
  t.Height = height();
  FDrawers->SetTransform(t);
  FReady = true;
}

TDPanel::~TDPanel() {
  FDrawerNames.clear();
  FLastScales.reset();
  FCoordDrawer.reset();
  // Detaches the drawers; QObject then destroys the ones the panel owns.
  FDrawers.reset();
  FReady = false;
}

TCanvas &TDPanel::Canvas() {
  const QSize want(std::max(1, width()), std::max(1, height()));
  if (FScreen.size() != want) {
    FScreenCanvas.SetImage(nullptr);
    QImage fresh = NewScreenImage(want);
    fresh.fill(ColorToRgb(FColor));
    // Keep what was composed where the old picture and the new size overlap.
    if (!FScreen.isNull()) {
      QPainter p(&fresh);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, FScreen);
    }
    FScreen = std::move(fresh);
    FScreenCanvas.SetImage(&FScreen);
    FScreenComposed = false;
    FHiDpiScreen = QImage();
  }
  return FScreenCanvas;
}

const QImage &TDPanel::ScreenImage() {
  Canvas();
  return *FScreenCanvas.Image();
}

void TDPanel::ShowScreen() {
  if (!FInPaintEvent) update();
}

void TDPanel::SetHiDpiScreen(QImage Image) {
  FHiDpiScreen = std::move(Image);
  FScreenDrawnOn = false;
}

void TDPanel::Paint() {
  if (!FReady || width() == 0 || height() == 0 || !FOutput) return;
  FOutput->SetSize(static_cast<uint16_t>(width() + 1), static_cast<uint16_t>(height() + 1));
  RenderTo(FOutput, width(), height(), false);
  if (FOutputAllowed) {
    FOutput->CopyToCanvas(TRect{0, 0, width(), height()}, Canvas(), 0, 0);
    FScreenComposed = true;
    ShowScreen();
  }
}

void TDPanel::Redraw() {
  Paint();
}

void TDPanel::RenderTo(TBaseOutput *Output, int32_t Width, int32_t Height, bool KeepBackground) {
  TViewTransform T = FDrawers->Transform();
  T.Width = Width;
  T.Height = Height;
  Output->SetBrushColor(FColor);
  if (!KeepBackground) Output->Clear();
  if (T.X0 > T.X1) std::swap(T.X0, T.X1);
  if (T.Y0 > T.Y1) std::swap(T.Y0, T.Y1);
  if (std::fabs(T.X1 - T.X0) < 0.1) T.X1 = T.X0 + 0.1;
  if (std::fabs(T.Y1 - T.Y0) < 0.1) T.Y1 = T.Y0 + 0.1;
  T.XScale = std::fabs(Width / (T.X1 - T.X0));
  T.YScale = std::fabs(Height / (T.Y1 - T.Y0));
  if (FMaintainAspect) {
    if (T.XScale > T.YScale)
      T.XScale = T.YScale;
    else
      T.YScale = T.XScale;
  }
  FDrawers->SetTransform(T);
  FDrawers->SetOutput(Output);
  FDrawers->SetBWColors(FBWColors);
  FDrawers->DrawAll();
}

void TDPanel::SetWindow(double XA, double YA, double XB, double YB) {
  if (!FScaleAllowed) return;
  double x0, x1, y0, y1;
  WindowEdges(XA, XB, x0, x1);
  WindowEdges(YA, YB, y0, y1);
  TViewTransform &t = FDrawers->Transform();
  t.X0 = x0;
  t.Y0 = y0;
  t.X1 = x1;
  t.Y1 = y1;
  FLastScales->Add(TWorldWindow{x0, y0, x1, y1});
  Redraw();
}

void TDPanel::ZoomToPixels(int32_t PX1, int32_t PY1, int32_t PX2, int32_t PY2) {
  if (!FScaleAllowed) return;
  FCoordDrawer->SetTransform(FDrawers->Transform());
  const TWorldPoint a = FCoordDrawer->PixelToWorld(PX1, PY1);
  const TWorldPoint b = FCoordDrawer->PixelToWorld(PX2, PY2);
  SetWindow(a.X, a.Y, b.X, b.Y);
}

void TDPanel::DrawZoomFrame(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  TCanvas &c = Canvas();
  ScreenDrawnOn(); // the band is on the screen image: show that one
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.Pen().SetColor(clRed);
  c.Pen().SetMode(TPenMode::pmNotXor);
  // The outline of the rectangle between the two corners, whichever way the
  // drag went.
  c.Rectangle(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
  ShowScreen();
}

void TDPanel::MakeXY(int32_t X, int32_t Y, int32_t &x, int32_t &y) const {
  if (!FAxisVisible) {
    x = X + FBorderWidth;
    y = Y + FBorderWidth;
  } else {
    x = X;
    y = Y;
  }
}

void TDPanel::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  int32_t x, y;
  MakeXY(X, Y, x, y);
  FDragStartX = x;
  FDragStartY = y;
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, x, y);
  if (!FScaleAllowed) return;
  if (HoldsPan(Shift)) return; // a pan begins; the anchor is all it needs
  if (Button == mbLeft && Shift == ShiftShiftCtrlLeft) SetWindow(FLastScales->Get(0));
  if (Shift == ShiftLeft) {
    FZoomStartX = x;
    FZoomStartY = y;
  }
  if (Shift == ShiftRight && FLastScales->Count() >= 2) {
    const TWorldWindow w = FLastScales->Get(FLastScales->Count() - 2);
    SetWindow(w);
    // SetWindow appended w; the history now ends with the window shown.
    FLastScales->SetCount(FLastScales->Count() - 2);
  }
  if (Shift == ShiftCtrlRight) {
    const int32_t pw = FDrawers->Transform().Width;
    const int32_t ph = FDrawers->Transform().Height;
    const int32_t q = pw / 4;
    const int32_t r = ph / 4;
    ZoomToPixels(-q, -r, pw + q, ph + r);
  }
  FDrawers->MouseDown(Button, Shift, x, y);
}

void TDPanel::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FBusy) return;
  int32_t x, y;
  MakeXY(X, Y, x, y);
  if (FOnMouseMove) FOnMouseMove(this, Shift, x, y);
  const int32_t B = FBorderWidth;
  if (FPrintMouseCoords) {
    TCanvas &c = Canvas();
    ScreenDrawnOn();
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.TextOut(5, 5, QString::asprintf("%5d,%5d", x, y));
    FCoordDrawer->SetTransform(FDrawers->Transform());
    const TWorldPoint w = FCoordDrawer->PixelToWorld(x, y);
    c.TextOut(5, 20, QString::asprintf("%.4g,%.4g", w.X, w.Y));
    ShowScreen();
  }
  if (FScaleAllowed && FZoomStartX != -1 && Shift == ShiftLeft) {
    if (FLastBandX != -1)
      DrawZoomFrame(FZoomStartX + B, FZoomStartY + B, FLastBandX + B, FLastBandY + B);
    DrawZoomFrame(FZoomStartX + B, FZoomStartY + B, x + B, y + B);
    FLastBandX = x;
    FLastBandY = y;
  }
  if (FScaleAllowed && HoldsPan(Shift)) {
    if (FImmediateDrag) {
      if (FDragStartX != -1) PanBy(FDragStartX, FDragStartY, x, y);
      FDragStartX = x;
      FDragStartY = y;
    } else {
      TCanvas &c = Canvas();
      ScreenDrawnOn();
      c.Brush().SetStyle(TBrushStyle::bsClear);
      c.Pen().SetColor(clBlue);
      c.Pen().SetMode(TPenMode::pmNotXor);
      c.Pen().SetStyle(TPenStyle::psDashDot);
      if (FLastDragX != -1) {
        c.MoveTo(FDragStartX + B, FDragStartY + B);
        c.LineTo(FLastDragX + B, FLastDragY + B);
      }
      FLastDragX = x;
      FLastDragY = y;
      c.MoveTo(FDragStartX + B, FDragStartY + B);
      c.LineTo(x + B, y + B);
      c.Pen().SetStyle(TPenStyle::psSolid);
      ShowScreen();
    }
  }
  FDrawers->MouseMove(Shift, x, y);
}

void TDPanel::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  int32_t x, y;
  MakeXY(X, Y, x, y);
  if (Button == mbLeft && Shift.Empty() && FZoomStartX != -1)
    ZoomToPixels(FZoomStartX, FZoomStartY, x, y);
  if (FScaleAllowed && !FImmediateDrag && Shift.Contains(ssAlt)) {
    if (FDragStartX != -1) PanBy(FDragStartX, FDragStartY, x, y);
    FDragStartX = x;
    FDragStartY = y;
  }
  FZoomStartX = -1;
  FLastBandX = -1;
  FDragStartX = -1;
  FLastDragX = -1;
  FDrawers->MouseUp(Button, Shift, x, y);
}

void TDPanel::PanBy(int32_t AX, int32_t AY, int32_t X, int32_t Y) {
  // Moves that arrive while the pan repaints are dropped; the flag is
  // cleared however the paint ends.
  TFlagGuard busy(FBusy, true);
  TViewTransform &t = FDrawers->Transform();
  const double dx = (AX - X) / t.XScale;
  const double dy = -((AY - Y) / t.YScale);
  t.X0 += dx;
  t.X1 += dx;
  t.Y0 += dy;
  t.Y1 += dy;
  FZoomStartX = -1;
  Paint();
}

// ---------------------------------------------------------------------------
// Qt events

void TDPanel::paintEvent(QPaintEvent *Event) {
  const qreal ratio = devicePixelRatioF();
  // The picture drawn at this screen's ratio, when there is one of this size.
  auto hiDpiCurrent = [&] {
    return !FHiDpiScreen.isNull() && FHiDpiScreen.devicePixelRatio() == ratio &&
           FHiDpiScreen.deviceIndependentSize().toSize() == size();
  };
  {
    TFlagGuard inPaint(FInPaintEvent, true);
    // A panel painted for another ratio (before it was shown, or on the
    // screen it was moved from) is painted afresh, unless something drawn
    // straight onto the screen image is what is to be seen.
    const bool otherRatio =
        ratio != 1.0 && PaintsAtDeviceRatio() && !FScreenDrawnOn && !hiDpiCurrent();
    if (!FScreenComposed || FScreen.size() != size() || otherRatio) {
      try {
        Paint();
      } catch (const Exception &e) {
        qWarning("Plot panel paint failed: %s", e.what());
      }
    }
  }
  const QImage &img = ScreenImage();
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  if (!FScreenDrawnOn && hiDpiCurrent()) {
    // Logical coordinates here; the image's own ratio maps it 1:1 onto device pixels.
    p.setClipRegion(Event->region());
    p.drawImage(QPoint(0, 0), FHiDpiScreen);
    return;
  }
  for (const QRect &r : Event->region())
    p.drawImage(r.topLeft(), img, r);
}

void TDPanel::resizeEvent(QResizeEvent *) {
  Canvas();
  try {
    Paint();
  } catch (const Exception &e) {
    qWarning("Plot panel paint failed: %s", e.what());
  }
}

void TDPanel::HandleMouse(QMouseEvent *Event, TMouseEventKind Kind) {
  Event->accept();
  const QPoint pos = Event->position().toPoint();
  try {
    if (Kind == TMouseEventKind::Move) {
      MouseMove(ShiftStateFromQt(Event->buttons(), Event->modifiers()), pos.x(), pos.y());
      return;
    }
    const std::optional<TMouseButton> button = MouseButtonFromQt(Event->button());
    if (!button) return;
    const TShiftState shift = ShiftStateFromQt(Event->buttons(), Event->modifiers(),
                                               Kind == TMouseEventKind::DoubleClick);
    if (Kind == TMouseEventKind::Release)
      MouseUp(*button, shift, pos.x(), pos.y());
    else
      MouseDown(*button, shift, pos.x(), pos.y());
  } catch (const Exception &e) {
    qWarning("Plot panel: %s", e.what());
  }
}

void TDPanel::mousePressEvent(QMouseEvent *Event) {
  HandleMouse(Event, TMouseEventKind::Press);
}
void TDPanel::mouseDoubleClickEvent(QMouseEvent *Event) {
  HandleMouse(Event, TMouseEventKind::DoubleClick);
}
void TDPanel::mouseMoveEvent(QMouseEvent *Event) {
  HandleMouse(Event, TMouseEventKind::Move);
}
void TDPanel::mouseReleaseEvent(QMouseEvent *Event) {
  HandleMouse(Event, TMouseEventKind::Release);
}

// ---------------------------------------------------------------------------
// Form streaming

void TDPanel::WriteDrawers(TStream &Stream) {
  QStringList names;
  for (int32_t i = 0; i < FDrawers->Count(); ++i)
    names.append(FDrawers->GetDrawer(i)->objectName());
  WriteStringListValue(Stream, names);
}

void TDPanel::ReadDrawers(TStream &Stream) {
  FDrawerNames = ReadStringListValue(Stream);
}

void TDPanel::Loaded() {
  QObject *owner = parent();
  if (!owner) return;
  for (const QString &name : FDrawerNames) {
    // An unnamed drawer (the standard panel's own axes) cannot be looked up;
    // Qt would take an empty name as "any name".
    if (name.isEmpty()) continue;
    const QList<QObject *> found = owner->findChildren<QObject *>(name, Qt::FindDirectChildrenOnly);
    if (found.isEmpty()) continue;
    if (TDrawer *d = qobject_cast<TDrawer *>(found.first())) FDrawers->Add(d);
  }
  SetWindow(X0(), Y0(), X1(), Y1());
}

void TDPanel::SaveToStream(TStream &Stream) {
  WriteFormSignature(Stream);
  WriteShortString(Stream, QByteArray(metaObject()->className()));
  WriteShortString(Stream, objectName().toUtf8());
  // The properties the chart classes declare, in declaration order (the
  // widget's own come first in the meta-object and are left out).
  const QMetaObject *mo = metaObject();
  for (int i = QWidget::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
    const QMetaProperty prop = mo->property(i);
    WriteShortString(Stream, QByteArray(prop.name()));
    WritePropertyValue(Stream, prop.read(this));
  }
  WriteShortString(Stream, QByteArrayLiteral("Drawers"));
  WriteDrawers(Stream);
  Stream.WriteByte(vaNull); // end of the properties
  Stream.WriteByte(vaNull); // end of the (empty) list of child components
}

void TDPanel::LoadFromStream(TStream &Stream) {
  ReadFormSignature(Stream);
  ReadShortString(Stream); // the class the stream was written from
  const QString name = ReadShortString(Stream);
  if (!name.isEmpty()) setObjectName(name);
  const QMetaObject *mo = metaObject();
  for (;;) {
    const QString prop = ReadShortString(Stream);
    if (prop.isEmpty()) break;
    if (prop == QLatin1String("Drawers")) {
      ReadDrawers(Stream);
      continue;
    }
    const int index = mo->indexOfProperty(prop.toUtf8().constData());
    if (index < QWidget::staticMetaObject.propertyCount())
      throw EReadError("Error reading " + objectName().toStdString() + "." + prop.toStdString() +
                       ": Property " + prop.toStdString() + " does not exist");
    const QMetaProperty meta = mo->property(index);
    meta.write(this, ReadPropertyValue(Stream, meta.metaType()));
  }
  if (Stream.ReadByte() != vaNull) throw EReadError("Invalid stream format");
  Loaded();
}
