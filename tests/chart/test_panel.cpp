// The plot panel on real widgets (offscreen platform): render and window
// arithmetic, the history, every mouse gesture through Qt mouse events on a
// 400 x 300 plot area, the screen overlays and the busy flag.
#include "chart/udpanel.h"
#include "chart/uoutput_canvas.h"
#include "test_panel_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Mods = Qt::KeyboardModifiers;
const Mods None = Qt::NoModifier;
const Mods Alt = Qt::AltModifier;
const Mods Ctrl = Qt::ControlModifier;
const Mods Shift = Qt::ShiftModifier;

// Compares with a tolerance because the edges come out of pixel-to-world divisions and products,
// where a result such as 11.95 need not be exact.
void ExpectWindow(TDPanel &p, const TWorldWindow &w) {
  EXPECT_NEAR(p.X0(), w.X0, 1e-9);
  EXPECT_NEAR(p.Y0(), w.Y0, 1e-9);
  EXPECT_NEAR(p.X1(), w.X1, 1e-9);
  EXPECT_NEAR(p.Y1(), w.Y1, 1e-9);
}

// A 400 x 300 plot panel on a form, painting through a bitmap output,
// showing (0, 0)-(40, 30): 10 pixels per world unit on both axes.
class PanelTest : public ::testing::Test {
protected:
  // Raising X1 and Y1 from the new panel's 1 to 40 and 30 gives 400 / 40 = 300 / 30 = 10 pixels
  // per unit. These setters record no history, so a test starts with an empty one until it calls
  // AllowScaling.
  void SetUp() override {
    form->resize(400, 300);
    panel = new TDPanel(form.get());
    panel->setGeometry(0, 0, 400, 300);
    out->SetOrigin({0, 0, 400, 300});
    panel->SetOutput(out.get());
    rec = new TRecordingDrawer(panel);
    panel->Drawers().Add(rec);
    panel->SetX1(40);
    panel->SetY1(30);
    form->show();
    // The form has to be on screen before the first picture is made and compared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The transform is worked out during a paint, so the two scales can be checked only after this
    // call.
    panel->Redraw();
    ASSERT_DOUBLE_EQ(panel->Drawers().Transform().XScale, 10);
    ASSERT_DOUBLE_EQ(panel->Drawers().Transform().YScale, 10);
  }
  // Gestures on, with the starting window as the first history entry.
  void AllowScaling() {
    // The order matters: SetWindow does nothing while scaling is not allowed, so the other way
    // round the history would stay empty.
    panel->SetScaleAllowed(true);
    panel->SetWindow(0, 0, 40, 30);
    ASSERT_EQ(panel->LastScales().Count(), 1);
  }

  // Declared before the form, so it is destroyed after it. The panel holds a plain pointer to this
  // output and must not outlive it.
  std::unique_ptr<TBitmapOutput> out = std::make_unique<TBitmapOutput>(400, 300);
  std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
  // Not deleted here: the form is the panel's Qt parent and deletes it.
  TDPanel *panel = nullptr;
  TRecordingDrawer *rec = nullptr;
};

TEST(PanelBasics, NewPanelShowsTheUnitWindowWithNoHistoryAndNoOutput) {
  TDPanel p;
  EXPECT_EQ(p.X0(), 0);
  EXPECT_EQ(p.Y0(), 0);
  EXPECT_EQ(p.X1(), 1);
  EXPECT_EQ(p.Y1(), 1);
  EXPECT_EQ(p.LastScales().Count(), 0);
  EXPECT_EQ(p.Output(), nullptr);
  EXPECT_FALSE(p.ScaleAllowed());
  EXPECT_TRUE(p.Ready());
  // A paint without an output draws nothing and raises nothing.
  p.resize(50, 40);
  p.Redraw();
  EXPECT_EQ(p.ScreenImage().pixel(10, 10), Rgb(p.Color()));
}

// Without aspect the axes scale separately: 300 / 30 = 10 and 200 / 10 = 20. With it both take the
// smaller scale, 10, so the whole window still fits.
TEST(PanelBasics, RenderToSetsTheScalesAndKeepsAspectWhenAsked) {
  TDPanel p;
  TBitmapOutput o(300, 200);
  p.SetX1(30);
  p.SetY1(10);
  p.RenderTo(&o, 300, 200, false);
  EXPECT_DOUBLE_EQ(p.Drawers().Transform().XScale, 10);
  EXPECT_DOUBLE_EQ(p.Drawers().Transform().YScale, 20);
  EXPECT_EQ(p.Drawers().Transform().Width, 300);
  EXPECT_EQ(p.Drawers().Transform().Height, 200);
  EXPECT_EQ(p.Drawers().Output(), &o);
  p.SetMaintainAspect(true);
  p.RenderTo(&o, 300, 200, false);
  EXPECT_DOUBLE_EQ(p.Drawers().Transform().XScale, 10);
  EXPECT_DOUBLE_EQ(p.Drawers().Transform().YScale, 10);
}

TEST(PanelBasics, RenderToClearsInThePanelColourUnlessKeepingTheBackground) {
  TDPanel p;
  p.SetColor(0x123456);
  TBitmapOutput o(20, 10);
  // A marker pixel: it survives a render that keeps the background and is overwritten by one that
  // clears.
  o.Bitmap().Canvas().SetPixel(3, 3, clRed);
  p.RenderTo(&o, 20, 10, true);
  EXPECT_EQ(o.Bitmap().Canvas().Pixel(3, 3), clRed);
  p.RenderTo(&o, 20, 10, false);
  EXPECT_EQ(o.Bitmap().Canvas().Pixel(3, 3), 0x123456);
}

// Rendering itself repairs a bad window and writes it back to the panel. Reversed edges 5 and 2
// are swapped; equal edges 3 and 3 would give a zero width to divide by, so the right one alone
// moves, to 3.1.
TEST(PanelBasics, PaintNormalisesAndWidensTheWindowToOneSide) {
  TDPanel p;
  TBitmapOutput o(100, 100);
  p.SetX0(5);
  p.SetX1(2);
  p.RenderTo(&o, 100, 100, false);
  EXPECT_EQ(p.X0(), 2);
  EXPECT_EQ(p.X1(), 5);
  p.SetX0(3);
  p.SetX1(3);
  p.RenderTo(&o, 100, 100, false);
  EXPECT_EQ(p.X0(), 3);
  EXPECT_DOUBLE_EQ(p.X1(), 3.1);
}

TEST(PanelBasics, SetWindowNormalisesWidensAboutTheMiddleAndRecords) {
  TDPanel p;
  p.SetWindow(3, 0, 3, 1); // not allowed: nothing
  EXPECT_EQ(p.X0(), 0);
  EXPECT_EQ(p.LastScales().Count(), 0);
  p.SetScaleAllowed(true);
  p.SetWindow(3, 1, 3, 0);
  EXPECT_DOUBLE_EQ(p.X0(), 2.95);
  EXPECT_DOUBLE_EQ(p.X1(), 3.05);
  EXPECT_EQ(p.Y0(), 0);
  EXPECT_EQ(p.Y1(), 1);
  ASSERT_EQ(p.LastScales().Count(), 1);
  EXPECT_DOUBLE_EQ(p.LastScales().Get(0).X0, 2.95);
}

// Window i starts at X0 = i, so the value tells which entry survived. Of 70 windows the oldest 70
// - 63 = 7 are dropped, leaving 8 at index 0 and 70 at index 62.
TEST(PanelBasics, HistoryKeepsTheLast63Windows) {
  TDPanel p;
  p.SetScaleAllowed(true);
  for (int i = 1; i <= 70; ++i)
    p.SetWindow(i, 0, i + 1, 1);
  ASSERT_EQ(p.LastScales().Count(), 63);
  EXPECT_EQ(p.LastScales().Get(0).X0, 8); // the 8th window set
  EXPECT_EQ(p.LastScales().Get(62).X0, 70);
}

TEST_F(PanelTest, BasePaintCopiesThePictureToTheScreenOnlyWithOutputAllowed) {
  rec->Fill = 0x00AA00;
  // The flag holds back the copy to the screen image, so the drawer's new fill must not show up
  // there yet.
  panel->SetOutputAllowed(false);
  panel->Redraw();
  EXPECT_NE(panel->ScreenImage().pixel(200, 150), Rgb(0x00AA00));
  panel->SetOutputAllowed(true);
  panel->Redraw();
  const QImage &screen = panel->ScreenImage();
  // Opposite corners are checked, so a copy that falls one pixel short on either axis is noticed.
  EXPECT_EQ(screen.pixel(0, 0), Rgb(0x00AA00));
  EXPECT_EQ(screen.pixel(399, 299), Rgb(0x00AA00));
  // The base paint sizes the output one pixel beyond the panel.
  EXPECT_EQ(out->Width(), 401);
  EXPECT_EQ(out->Height(), 301);
  // What the widget shows is the screen image, in one piece.
  const QImage shown = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Image equality takes in size and format as well as pixels, hence the crop to the panel's size
  // here and the conversion to RGB32 above.
  EXPECT_EQ(shown, screen.copy(0, 0, 400, 300));
}

// --- gestures --------------------------------------------------------------

struct Step {
  char Kind; // 'p' press, 'm' move with the button held, 'r' release, 'c' double-click
  Qt::MouseButton Button;
  Mods Modifiers;
  QPoint At;
};

// One row of the gesture table: the steps run from the window Start with one history entry, and
// Expected and History are the state after the last step.
struct GestureCase {
  const char *Name;
  bool ImmediateDrag;
  std::vector<Step> Steps;
  TWorldWindow Expected;
  // Entries left at the end, counting the starting window: 1 means nothing was added, or that what
  // was added was taken back.
  int History;
};

void RunSteps(QWidget *w, const std::vector<Step> &steps) {
  for (const Step &s : steps) {
    switch (s.Kind) {
    case 'p':
      mouse::Press(w, s.Button, s.Modifiers, s.At);
      break;
    case 'm':
      // A move carries no button of its own, so the step's Button is ignored here; the button held
      // is the one from the preceding press.
      mouse::Drag(w, s.Modifiers, s.At);
      break;
    case 'r':
      mouse::Release(w, s.Button, s.Modifiers, s.At);
      break;
    case 'c':
      QTest::mouseDClick(w, s.Button, s.Modifiers, s.At);
      break;
    }
  }
}

const Qt::MouseButton L = Qt::LeftButton, R = Qt::RightButton, Mid = Qt::MiddleButton;
const TWorldWindow Start{0, 0, 40, 30};
// World Y grows upwards while pixel rows grow downwards. Columns 100 and 200 give X 10 and 20;
// rows 50 and 150 give Y (300 - 50) / 10 = 25 and (300 - 150) / 10 = 15.
const TWorldWindow Zoomed{10, 15, 20, 25}; // the drag (100, 50)-(200, 150)
const std::vector<Step> ZoomDrag = {
    {'p', L, None, {100, 50}}, {'m', L, None, {200, 150}}, {'r', L, None, {200, 150}}};

// Takes the first list by value, so the shared ZoomDrag is not changed when steps are appended.
std::vector<Step> Then(std::vector<Step> a, const std::vector<Step> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A click at (120, 60) is world (12, 24), widened by 0.05 each way. Zooming out multiplies the
// size by 1.5: 40 x 30 becomes 60 x 45 about (20, 15). A pan moves the window against the drag: 30
// pixels right takes 3 off X, 20 pixels up takes 2 off Y. Going back removes entries, but going
// back to the first adds one: the start and two zooms make 3, and the return makes 4. A pan adds
// none.
const GestureCase Gestures[] = {
    {"zoom drag", false, ZoomDrag, Zoomed, 2},
    {"zoom drag backwards",
     false,
     {{'p', L, None, {200, 150}}, {'m', L, None, {100, 50}}, {'r', L, None, {100, 50}}},
     Zoomed,
     2},
    {"click zooms to 0.1 around the point",
     false,
     {{'p', L, None, {120, 60}}, {'r', L, None, {120, 60}}},
     {11.95, 23.95, 12.05, 24.05},
     2},
    {"Ctrl+right zooms out",
     false,
     {{'p', R, Ctrl, {200, 150}}, {'r', R, Ctrl, {200, 150}}},
     {-10, -7.5, 50, 37.5},
     2},
    {"Shift+left drag is no zoom",
     false,
     {{'p', L, Shift, {100, 50}}, {'m', L, Shift, {200, 150}}, {'r', L, Shift, {200, 150}}},
     Start,
     1},
    {"Ctrl+left drag is no zoom",
     false,
     {{'p', L, Ctrl, {100, 50}}, {'m', L, Ctrl, {200, 150}}, {'r', L, Ctrl, {200, 150}}},
     Start,
     1},
    {"zoom released with Shift held is dropped",
     false,
     {{'p', L, None, {100, 50}}, {'m', L, None, {200, 150}}, {'r', L, Shift, {200, 150}}},
     Start,
     1},
    {"right click with one window",
     false,
     {{'p', R, None, {10, 10}}, {'r', R, None, {10, 10}}},
     Start,
     1},
    {"Ctrl+Shift+right is no zoom out",
     false,
     {{'p', R, Ctrl | Shift, {10, 10}}, {'r', R, Ctrl | Shift, {10, 10}}},
     Start,
     1},
    {"middle click", false, {{'p', Mid, None, {10, 10}}, {'r', Mid, None, {10, 10}}}, Start, 1},
    {"double-click starts no zoom",
     false,
     {{'c', L, None, {120, 60}}, {'r', L, None, {120, 60}}},
     Start,
     1},
    {"right click goes back", false,
     Then(ZoomDrag, {{'p', R, None, {5, 5}}, {'r', R, None, {5, 5}}}), Start, 1},
    {"right click twice goes back twice", false,
     Then(Then(ZoomDrag, ZoomDrag), {{'p', R, None, {5, 5}},
                                     {'r', R, None, {5, 5}},
                                     {'p', R, None, {5, 5}},
                                     {'r', R, None, {5, 5}}}),
     Start, 1},
    {"Shift+Ctrl+left goes back to the first", false,
     Then(Then(ZoomDrag, ZoomDrag),
          {{'p', L, Shift | Ctrl, {5, 5}}, {'r', L, Shift | Ctrl, {5, 5}}}),
     Start, 4},
    {"Alt+left drag pans on release",
     false,
     {{'p', L, Alt, {100, 100}},
      {'m', L, Alt, {115, 100}},
      {'m', L, Alt, {130, 100}},
      {'r', L, Alt, {130, 100}}},
     {-3, 0, 37, 30},
     1},
    {"Alt+left drag upwards pans down",
     false,
     {{'p', L, Alt, {100, 100}}, {'m', L, Alt, {100, 80}}, {'r', L, Alt, {100, 80}}},
     {0, -2, 40, 28},
     1},
    {"Alt let go before the button: no pan",
     false,
     {{'p', L, Alt, {100, 100}}, {'m', L, Alt, {130, 100}}, {'r', L, None, {130, 100}}},
     Start,
     1},
    {"immediate pan follows the moves",
     true,
     {{'p', L, Alt, {100, 100}},
      {'m', L, Alt, {110, 100}},
      {'m', L, Alt, {130, 100}},
      {'r', L, Alt, {130, 100}}},
     {-3, 0, 37, 30},
     1},
};

TEST_F(PanelTest, Gestures) {
  for (const GestureCase &c : Gestures) {
    SCOPED_TRACE(c.Name);
    panel->SetScaleAllowed(false);
    // The panel is shared by all rows, so the history is emptied before AllowScaling, which
    // expects exactly one entry after setting the starting window again.
    panel->LastScales().SetCount(0);
    AllowScaling();
    panel->SetImmediateDrag(c.ImmediateDrag);
    RunSteps(panel, c.Steps);
    ExpectWindow(*panel, c.Expected);
    EXPECT_EQ(panel->LastScales().Count(), c.History);
    // Checked for each row, including the pans, because a flag left set would make the panel drop
    // later moves.
    EXPECT_FALSE(panel->Busy());
  }
}

// The table sees only the final window; this follows each step. The first move of 10 pixels shifts
// X0 by -1, the next 20 by another -2, and the release must not apply the shift a second time.
TEST_F(PanelTest, ImmediatePanMovesTheWindowWithEveryMove) {
  AllowScaling();
  panel->SetImmediateDrag(true);
  mouse::Press(panel, L, Alt, {100, 100});
  mouse::Drag(panel, Alt, {110, 100});
  EXPECT_NEAR(panel->X0(), -1, 1e-9);
  mouse::Drag(panel, Alt, {130, 100});
  EXPECT_NEAR(panel->X0(), -3, 1e-9);
  mouse::Release(panel, L, Alt, {130, 100});
  EXPECT_NEAR(panel->X0(), -3, 1e-9);
  EXPECT_NEAR(panel->X1(), 37, 1e-9);
  EXPECT_EQ(panel->LastScales().Count(), 1);
}

// Runs the same table without AllowScaling. The window needs no reset between rows, since no row
// may change it, and the drawer's counts add up over all rows. Only presses are withheld from the
// drawers; moves and releases still reach them.
TEST_F(PanelTest, WithoutScaleAllowedNothingChangesAndPressesAreNotForwarded) {
  for (const GestureCase &c : Gestures) {
    SCOPED_TRACE(c.Name);
    panel->SetImmediateDrag(c.ImmediateDrag);
    RunSteps(panel, c.Steps);
    ExpectWindow(*panel, Start);
    EXPECT_EQ(panel->LastScales().Count(), 0);
  }
  EXPECT_EQ(rec->Count('d'), 0);
  EXPECT_GT(rec->Count('m'), 0);
  EXPECT_GT(rec->Count('u'), 0);
}

TEST_F(PanelTest, DrawersReceiveTheEventsWithTheWholeShiftState) {
  AllowScaling();
  mouse::Press(panel, R, None, {10, 20}); // back with one window: changes nothing
  mouse::Drag(panel, Ctrl, {30, 40});
  mouse::Release(panel, R, Ctrl, {50, 60});
  ExpectWindow(*panel, Start);
  ASSERT_EQ(rec->Calls.size(), 3u);
  EXPECT_EQ(rec->Calls[0].Kind, 'd');
  EXPECT_EQ(rec->Calls[0].Button, mbRight);
  // On a press the state already contains the button going down; on the release further below that
  // button is no longer in it, leaving only Ctrl.
  EXPECT_TRUE(rec->Calls[0].Shift == TShiftState{ssRight});
  EXPECT_EQ(rec->Calls[0].X, 10);
  EXPECT_EQ(rec->Calls[0].Y, 20);
  EXPECT_TRUE(rec->Calls[1].Shift == (TShiftState{ssRight, ssCtrl}));
  EXPECT_EQ(rec->Calls[1].X, 30);
  EXPECT_EQ(rec->Calls[2].Kind, 'u');
  EXPECT_TRUE(rec->Calls[2].Shift == TShiftState{ssCtrl});
  EXPECT_EQ(rec->Calls[2].Y, 60);
  // A pan press is not forwarded.
  mouse::Press(panel, L, Alt, {10, 20});
  mouse::Release(panel, L, Alt, {10, 20});
  // Still the one press from the right button above, as the Alt press was used up by the pan.
  EXPECT_EQ(rec->Count('d'), 1);
}

TEST_F(PanelTest, BackToFirstWithAnEmptyHistoryRaisesAndLeavesTheWindow) {
  panel->SetScaleAllowed(true); // set late: no window recorded yet
  try {
    // Called directly, not through a Qt event, so that the exception reaches this test; the mouse
    // event sent further down has it handled on the way.
    panel->MouseDown(mbLeft, TShiftState{ssShift, ssCtrl, ssLeft}, 5, 5);
    FAIL() << "expected EOutofRange";
  } catch (const EOutofRange &e) {
    EXPECT_STREQ(e.what(), "Out of range!");
  }
  ExpectWindow(*panel, Start);
  // Through Qt the error ends the press handling without leaving the event loop.
  mouse::Press(panel, L, Shift | Ctrl, {5, 5});
  mouse::Release(panel, L, Shift | Ctrl, {5, 5});
  ExpectWindow(*panel, Start);
}

TEST_F(PanelTest, RubberBandIsDrawnWithNotXorAndErasedByDrawingItAgain) {
  AllowScaling();
  const QImage before = panel->ScreenImage().copy();
  const QRgb bg = before.pixel(150, 50);
  // Not-xor undoes itself: drawing the same outline in the same colour again gives back the old
  // pixels. That is how the band is removed without repainting the picture.
  const QRgb band = NotXor(bg, clRed);
  mouse::Press(panel, L, None, {100, 50});
  mouse::Drag(panel, None, {200, 150});
  // Outline of (100, 50)-(200, 150): columns 100..199, rows 50..149.
  const QImage &s1 = panel->ScreenImage();
  EXPECT_EQ(s1.pixel(150, 50), band);
  EXPECT_EQ(s1.pixel(100, 100), band);
  EXPECT_EQ(s1.pixel(199, 100), band);
  EXPECT_EQ(s1.pixel(150, 149), band);
  // The inside is left alone, and the next check shows that the right edge is exclusive: the band
  // ends in column 199, not 200.
  EXPECT_EQ(s1.pixel(150, 100), bg);
  EXPECT_EQ(s1.pixel(200, 100), bg);
  // The widget shows the band: showing does not repaint the picture over it.
  const QImage shown = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.pixel(150, 50), band);

  mouse::Drag(panel, None, {120, 70}); // erases the old band, draws the new one
  const QImage &s2 = panel->ScreenImage();
  // The old bottom edge must be gone, and so must the part of the old top edge beyond column 119,
  // where the smaller band ends. The two edges share row 50, so a missed erase would show there.
  EXPECT_EQ(s2.pixel(150, 149), bg);
  EXPECT_EQ(s2.pixel(150, 50), bg);
  EXPECT_EQ(s2.pixel(110, 50), band);
  EXPECT_EQ(s2.pixel(119, 60), band);
  mouse::Release(panel, L, None, {120, 70});
  // Columns 100 and 120 give X 10 and 12; rows 70 and 50 give Y 23 and 25. The window follows the
  // last position, not the widest band shown.
  ExpectWindow(*panel, {10, 23, 12, 25});
}

TEST_F(PanelTest, DrawZoomFrameTwiceRestoresTheScreen) {
  const QImage before = panel->ScreenImage().copy();
  panel->DrawZoomFrame(30, 40, 10, 20); // corners in either order
  EXPECT_EQ(panel->ScreenImage().pixel(10, 20), NotXor(before.pixel(10, 20), clRed));
  EXPECT_EQ(panel->ScreenImage().pixel(29, 39), NotXor(before.pixel(29, 39), clRed));
  // The same frame with its corners exchanged: both calls must touch exactly the same pixels, or
  // the second would leave traces.
  panel->DrawZoomFrame(10, 20, 30, 40);
  EXPECT_EQ(panel->ScreenImage(), before);
}

TEST_F(PanelTest, PanLineIsDrawnWhileDraggingAndGoneAfterThePan) {
  AllowScaling();
  const QImage before = panel->ScreenImage().copy();
  mouse::Press(panel, L, Alt, {100, 100});
  mouse::Drag(panel, Alt, {160, 100});
  int changed = 0;
  for (int x = 100; x < 160; ++x)
    changed += panel->ScreenImage().pixel(x, 100) != before.pixel(x, 100);
  // Of the 60 pixels on the row only the dashes and dots change, so the count must be well above
  // zero yet below 60.
  EXPECT_GT(changed, 20); // a dash-dot line
  EXPECT_LT(changed, 60);
  // The new line runs down column 100 and touches row 100 at its start, which is why the check
  // that follows begins at column 110.
  mouse::Drag(panel, Alt, {100, 130}); // moves the line: the old one is erased
  for (int x = 110; x < 160; ++x)
    ASSERT_EQ(panel->ScreenImage().pixel(x, 100), before.pixel(x, 100));
  mouse::Release(panel, L, Alt, {100, 130});
  // Dragging 30 pixels down moves the window up by 3, so Y runs from 3 to 33.
  ExpectWindow(*panel, {0, 3, 40, 33});
  // Comparing the whole screen works because the picture looks the same in either window; only a
  // leftover of the line could differ.
  EXPECT_EQ(panel->ScreenImage(), before); // the repaint covers the line
}

TEST_F(PanelTest, MovesDuringAPanRepaintAreDroppedEntirely) {
  AllowScaling();
  int moves = 0;
  panel->SetOnMouseMove([&](TDPanel *, TShiftState, int32_t, int32_t) { ++moves; });
  bool sawBusy = false;
  // Sends a mouse move from inside the repaint, the moment at which a nested move could disturb
  // the pan. Draws made while the panel is not busy send nothing.
  rec->OnDraw = [&] {
    if (!panel->Busy()) return;
    sawBusy = true;
    mouse::Hover(panel, {50, 50});
  };
  mouse::Press(panel, L, Alt, {100, 100});
  const size_t callsBefore = rec->Calls.size();
  mouse::Release(panel, L, Alt, {130, 100});
  // Without this the zero counts below would also hold if the busy repaint had never taken place.
  EXPECT_TRUE(sawBusy);
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(rec->Count('m'), 0);
  EXPECT_EQ(rec->Calls.size(), callsBefore + 1); // only the release
  EXPECT_FALSE(panel->Busy());
  rec->OnDraw = nullptr;
  // The same move now gets through, which shows that the busy flag stopped it and not the way the
  // event was sent.
  mouse::Hover(panel, {50, 50});
  EXPECT_EQ(moves, 1);
}

TEST_F(PanelTest, PrintMouseCoordsWritesPixelAndWorldPositionAtTheTopLeft) {
  panel->SetPrintMouseCoords(true);
  // Copied before the mouse moves, so the expected image is the untouched picture plus the two
  // lines of text.
  QImage expected = panel->ScreenImage().copy();
  {
    TCanvas c(&expected); // a canvas in its starting state, like the panel's
    // A solid brush also paints the cell behind the text, and those pixels are part of the
    // comparison.
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    // Each pixel coordinate is padded to five characters. The world position on the next line is
    // not: 120 / 10 = 12 and (300 - 45) / 10 = 25.5.
    c.TextOut(5, 5, "  120,   45");
    c.TextOut(5, 20, "12,25.5");
  }
  mouse::Hover(panel, {120, 45});
  EXPECT_EQ(panel->ScreenImage(), expected);
}

TEST_F(PanelTest, OnMouseDownAndOnMouseMoveSeeThePanelAndTheEvent) {
  int downs = 0;
  // Scaling is not allowed in this test, so the handler runs even though the drawers would not be
  // given the press.
  panel->SetOnMouseDown([&](TDPanel *s, TMouseButton b, TShiftState sh, int32_t x, int32_t y) {
    ++downs;
    EXPECT_EQ(s, panel);
    EXPECT_EQ(b, mbMiddle);
    EXPECT_TRUE(sh == TShiftState{ssMiddle});
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
  });
  mouse::Press(panel, Mid, None, {7, 8});
  mouse::Release(panel, Mid, None, {7, 8});
  EXPECT_EQ(downs, 1);
}

// --- form streaming ---------------------------------------------------------

std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
  std::vector<uint8_t> v;
  for (int x : b)
    v.push_back(static_cast<uint8_t>(x));
  return v;
}

TEST(PanelStreaming, DrawersAreWrittenAsAListOfNamesAndReadBack) {
  QWidget form;
  auto *p = new TDPanel(&form);
  auto *a = new TDrawer(&form);
  a->setObjectName("a");
  auto *bc = new TDrawer(&form);
  bc->setObjectName("bc");
  p->Drawers().Add(a);
  p->Drawers().Add(bc);
  TMemoryStream s;
  p->WriteDrawers(s);
  EXPECT_EQ(s.Bytes(), Bytes({0x01, 0x06, 0x01, 'a', 0x06, 0x02, 'b', 'c', 0x00}));
  // Writing leaves the position at the end, so the stream has to be rewound before it is read.
  s.SetPosition(0);
  p->ReadDrawers(s);
  // Reading gives back only the names. Turning them into drawers is a separate step, done when a
  // whole panel is loaded.
  EXPECT_EQ(p->DrawerNames(), (QStringList{"a", "bc"}));
}

TEST(PanelStreaming, LoadedResolvesNamesAmongTheOwnersDrawersInStreamOrder) {
  TMemoryStream s;
  {
    // This form and its drawers are gone before loading starts, so whatever the second panel finds
    // can come only from the stream and the second form.
    QWidget form;
    auto *p = new TDPanel(&form);
    p->setObjectName("Panel1");
    for (const char *n : {"Line2", "Missing", "Label", "Line1"}) {
      auto *d = new TDrawer(&form);
      d->setObjectName(n);
      p->Drawers().Add(d);
    }
    p->Drawers().Add(new TDrawer(p)); // unnamed: cannot be looked up
    p->SetScaleAllowed(true);
    p->SetX0(-5);
    p->SetY0(1.5);
    p->SetX1(5);
    p->SetY1(2.5);
    p->SetPrintMouseCoords(true);
    p->SaveToStream(s);
  }
  QWidget form;
  // Created in the opposite order to the stream, so that the order checked below can come only
  // from the stream.
  auto *line1 = new TDrawer(&form);
  line1->setObjectName("Line1");
  auto *line2 = new TDrawer(&form);
  line2->setObjectName("Line2");
  auto *label = new QObject(&form); // not a drawer: skipped
  label->setObjectName("Label");
  // The parent matters: the names are looked up among the objects of the form that owns the panel.
  auto *p = new TDPanel(&form);
  s.SetPosition(0);
  p->LoadFromStream(s);
  EXPECT_EQ(p->objectName(), "Panel1");
  EXPECT_TRUE(p->ScaleAllowed());
  EXPECT_TRUE(p->PrintMouseCoords());
  // Five names are read but only two become drawers: "Missing" has no object, "Label" is not a
  // drawer and the last name is empty. DrawerNames still keeps all five.
  ASSERT_EQ(p->Drawers().Count(), 2);
  EXPECT_EQ(p->Drawers().GetDrawer(0), line2);
  EXPECT_EQ(p->Drawers().GetDrawer(1), line1);
  EXPECT_EQ(p->DrawerNames(), (QStringList{"Line2", "Missing", "Label", "Line1", ""}));
  // The loaded window is the first history entry.
  ASSERT_EQ(p->LastScales().Count(), 1);
  EXPECT_EQ(p->LastScales().Get(0).X0, -5);
  EXPECT_EQ(p->LastScales().Get(0).Y1, 2.5);
  EXPECT_EQ(p->X0(), -5);
  EXPECT_EQ(p->Y0(), 1.5);
}

TEST(PanelStreaming, PanelWithoutOwnerResolvesNothingAndRecordsNoWindow) {
  QWidget form;
  auto *p = new TDPanel(&form);
  auto *d = new TDrawer(&form);
  d->setObjectName("D");
  p->Drawers().Add(d);
  // Streamed along with the rest, so the empty history at the end is due to the missing owner and
  // not to scaling being off.
  p->SetScaleAllowed(true);
  TMemoryStream s;
  p->SaveToStream(s);
  TDPanel lone;
  s.SetPosition(0);
  lone.LoadFromStream(s);
  // The names are still read and kept, though there is no owner in which to look them up.
  EXPECT_EQ(lone.DrawerNames(), QStringList{"D"});
  EXPECT_EQ(lone.Drawers().Count(), 0);
  EXPECT_EQ(lone.LastScales().Count(), 0);
}

TEST(PanelStreaming, MalformedStreamsRaiseReadErrors) {
  TDPanel p;
  TMemoryStream good;
  p.SaveToStream(good);
  const std::vector<uint8_t> bytes = good.Bytes();
  // Every cut-off stream fails cleanly.
  for (size_t n = 0; n + 1 < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    // The first n bytes, from none up to two short of the full length; the stream lacking just its
    // last byte is not among the cases.
    TMemoryStream s(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
    // A new panel for each length, so nothing set by a partly read stream carries over into the
    // next one.
    TDPanel q;
    EXPECT_THROW(q.LoadFromStream(s), EReadError);
  }
  // Message is the full text of the error, so a case fails if the stream is rejected for a
  // different reason than the one it was built for.
  struct Bad {
    const char *Name;
    std::vector<uint8_t> Stream;
    const char *Message;
  };
  const Bad cases[] = {
      {"signature", Bytes({'T', 'P', 'F', '1', 0, 0, 0, 0}), "Invalid stream format"},
      {"unknown property", Bytes({'T', 'P', 'F', '0', 0, 0, 3, 'F', 'o', 'o', 8, 0, 0}),
       "Error reading .Foo: Property Foo does not exist"},
      {"widget property",
       Bytes({'T', 'P', 'F', '0', 0, 0, 7, 'e', 'n', 'a', 'b', 'l', 'e', 'd', 9, 0, 0}),
       "Error reading .enabled: Property enabled does not exist"},
      {"wrong value type", Bytes({'T', 'P', 'F', '0', 0, 0, 2, 'X', '0', 9, 0, 0}),
       "Invalid property value"},
      {"drawers not a list",
       Bytes({'T', 'P', 'F', '0', 0, 0, 7, 'D', 'r', 'a', 'w', 'e', 'r', 's', 6, 1, 'a', 0, 0}),
       "Invalid property value"},
      {"string longer than the stream", Bytes({'T', 'P', 'F', '0', 0, 0,  7,    'D',  'r',  'a',
                                               'w', 'e', 'r', 's', 1, 12, 0xFF, 0xFF, 0xFF, 0x7F}),
       "Invalid stream format"},
  };
  for (const Bad &c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream s(c.Stream);
    TDPanel q;
    try {
      q.LoadFromStream(s);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const EReadError &e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

} // namespace
