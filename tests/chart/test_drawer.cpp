// Drawers and their collection: rounding to pixels, the integer clipping and
// multiply-divide, the draw pass, mouse forwarding, lifetimes.
#include "chart/udrawer.h"
#include "chart/uoutput_canvas.h"

#include <QPointer>
#include <QVariant>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A drawer that records what reaches it.
class TProbe : public TDrawer {
public:
  using TDrawer::TDrawer;
  // Follows the pattern a drawer's Draw needs: leave while locked, call the base, then work. The
  // state is sampled here because the drawer is locked again once the pass ends.
  void Draw() override {
    if (FDrawLocked) return;
    TDrawer::Draw();
    ++draws;
    lockedWhileDrawing = FDrawLocked;
    bwSeen = FBWColors;
    outputSeen = FOutput;
    if (order) order->push_back(this);
  }
  void MouseMove(TShiftState s, int32_t x, int32_t y) override {
    // A move has no button, so the entry holds a value-initialised one that tests should not
    // compare.
    events.push_back({'m', {}, s, x, y});
  }
  void MouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y) override {
    events.push_back({'d', b, s, x, y});
  }
  void MouseUp(TMouseButton b, TShiftState s, int32_t x, int32_t y) override {
    events.push_back({'u', b, s, x, y});
  }
  void SetLayerForTest(uint8_t l) { FLayer = l; }

  struct Event {
    char kind;
    TMouseButton button;
    TShiftState shift;
    int32_t x, y;
  };
  int draws = 0;
  // Starts as true so that a probe that was never drawn cannot pass for one drawn unlocked.
  bool lockedWhileDrawing = true;
  bool bwSeen = false;
  TBaseOutput *outputSeen = nullptr;
  // Optional list shared by several probes; it records the sequence in which a pass reaches them.
  std::vector<TDrawer *> *order = nullptr;
  std::vector<Event> events;
};

// Sets just the fields the mapping to pixels needs: px = (x - X0) * XScale and py = (Y1 - y) *
// YScale, so y grows upwards in world units and downwards in pixels. X1 and Y0 keep their
// defaults.
TViewTransform Scales(double xs, double ys, double x0, double y1, int w = 0, int h = 0) {
  TViewTransform t;
  t.XScale = xs;
  t.YScale = ys;
  t.X0 = x0;
  t.Y1 = y1;
  t.Width = w;
  t.Height = h;
  return t;
}

// 0.49999999999999994 catches rounding done by adding 0.5, since that sum becomes 1.0 in double
// arithmetic. Values beyond the 32-bit range stop at its limits and NaN gives the minimum; a plain
// cast of such values would be undefined.
TEST(RoundingTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double v;
    int32_t r;
  } cases[] = {{2.5, 2},
               {3.5, 4},
               {-0.5, 0},
               {-1.5, -2},
               {-2.5, -2},
               {0.49999999999999994, 0},
               {2.5000000001, 3},
               {1e20, INT32_MAX},
               {-1e20, INT32_MIN},
               {std::numeric_limits<double>::infinity(), INT32_MAX},
               {std::numeric_limits<double>::quiet_NaN(), INT32_MIN}};
  for (const Case &c : cases) EXPECT_EQ(RoundToPixel(c.v), c.r) << c.v;
}

TEST(TransformTest, WorldToPixelAndBack) {
  TDrawer d;
  // With 4 pixels per unit, x = 0.625 gives 2.5 and y = 9.375 gives (10 - 9.375) * 4 = 2.5, both
  // rounded to 2.
  d.SetTransform(Scales(4, 4, 0, 10));
  struct Case {
    double x, y;
    TPoint p;
  } cases[] = {{0.625, 9.375, {2, 2}}, // 2.5 rounds to 2
               {0.875, 9.125, {4, 4}}, // 3.5 rounds to 4
               {0, 10, {0, 0}},
               {-0.125, 10.125, {0, 0}}, // -0.5 rounds to 0
               {1, 9, {4, 4}}};
  for (const Case &c : cases) {
    EXPECT_EQ(d.WorldToPixel(c.x, c.y), c.p) << c.x << "," << c.y;
    // The preset -9 shows that the overload with reference arguments writes both of them.
    int32_t px = -9, py = -9;
    d.WorldToPixel(c.x, c.y, px, py);
    EXPECT_EQ((TPoint{px, py}), c.p);
  }
  // The way back does not round: 3 / 4 = 0.75 and 10 - 4 / 4 = 9.
  const TWorldPoint w = d.PixelToWorld(3, 4);
  EXPECT_DOUBLE_EQ(w.X, 0.75);
  EXPECT_DOUBLE_EQ(w.Y, 9.0);
}

// At 10 pixels per unit x = 30 maps to 300, while the last column of a 300-pixel area is 299. The
// same holds for the bottom row, so lines to the far edges need clipping.
TEST(TransformTest, WindowEdgesMapToZeroAndOnePastTheArea) {
  TDrawer d;
  TViewTransform t = Scales(300 / 30.0, 200 / 10.0, 0, 10, 300, 200);
  t.X1 = 30;
  t.Y0 = 0;
  d.SetTransform(t);
  EXPECT_EQ(d.WorldToPixel(0, 10), (TPoint{0, 0}));
  EXPECT_EQ(d.WorldToPixel(30, 0), (TPoint{300, 200}));
}

TEST(TransformTest, ComparedByteForByte) {
  TViewTransform a, b;
  EXPECT_TRUE(a == b);
  b.Height = 1;
  EXPECT_FALSE(a == b);
  b = a;
  b.X0 = -0.0; // equal as numbers, different bytes
  EXPECT_FALSE(a == b);
  // NaN differs from itself as a number, yet identical bytes count as equal. Otherwise a transform
  // holding NaN would look changed each time it was set again.
  a.Y0 = b.Y0 = std::numeric_limits<double>::quiet_NaN();
  a.X0 = -0.0;
  EXPECT_TRUE(a == b);
}

// Halves go away from zero here, unlike in RoundToPixel. A zero divisor or an overflow returns -1,
// which is also a possible quotient, so the result alone does not tell them apart. The overflow
// limit depends on the operands: INT32_MIN * 1 / 1 is accepted, while -65536 * 65536 / 2, the same
// value, gives -1.
TEST(MulDivRoundTest, ListedResults) {
  struct Case {
    int32_t a, b, c, r;
  } cases[] = {
      {1, 15, -6, -3}, // -2.5 rounds away from zero
      {10, -5, 12, -4},
      {7, 20, 12, 12},
      {5, 5, 0, -1}, // no divisor
      {6, 1, 4, 2},
      {-6, 1, 4, -2},
      {5, 1, 4, 1},
      {0, 7, 3, 0},
      {0, 7, 0, -1},
      {INT32_MAX, 2, 1, -1}, // does not fit
      {INT32_MAX, 2, 2, INT32_MAX},
      {INT32_MIN, 1, 1, INT32_MIN},
      {INT32_MIN, -1, 1, -1},
      {65536, 65536, 4, 1073741824},
      {-65536, 65536, 2, -1}, // 2^31: twice the upper half reaches the divisor
  };
  for (const Case &c : cases)
    EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

// ClipLine moves the ends in place and the rectangle includes its edges. In the first case the
// left cut shifts y by 10 * -6 / 15 = -4, giving (0,1). The top cut shifts x by -2.5, rounded away
// from zero to -3, giving (2,0). The fourth case merely touches a corner: at x = 99 its y is 59 +
// 101 * 185 / 466, about 99, so both ends become (99,99) and the line still counts as visible.
TEST(ClipLineTest, ListedResults) {
  struct Case {
    int32_t x1, y1, x2, y2, xmin, ymin, xmax, ymax;
    bool visible;
    int32_t rx1, ry1, rx2, ry2; // checked when visible
  } cases[] = {
      {-10, 5, 5, -1, 0, 0, 100, 100, true, 0, 1, 2, 0},
      {-5, -5, 200, 200, 0, 0, 100, 100, true, 0, 0, 100, 100},
      {-10, 1, 1, -10, 0, 0, 100, 100, false, 0, 0, 0, 0}, // passes outside the corner
      {200, 59, -266, 244, 0, 0, 99, 99, true, 99, 99, 99, 99},
      {0, 0, 100, 100, 0, 0, 100, 100, true, 0, 0, 100, 100},    // edges are inside
      {10, 20, 30, 40, 0, 0, 100, 100, true, 10, 20, 30, 40},    // wholly inside
      {-50, 10, 50, 10, 0, 0, 99, 99, true, 0, 10, 50, 10},      // cut on the left
      {50, -20, 50, 200, 0, 0, 99, 99, true, 50, 0, 50, 99},     // through top and bottom
      {120, 50, 20, 50, 0, 0, 99, 99, true, 99, 50, 20, 50},     // cut on the right
      {10, 10, 10, 10, 0, 0, 99, 99, true, 10, 10, 10, 10},      // a point inside
      {-10, -10, -10, -10, 0, 0, 99, 99, false, 0, 0, 0, 0},     // a point outside
      {-100, 120, 200, 120, 0, 0, 99, 99, false, 0, 0, 0, 0},    // wholly below
  };
  for (const Case &c : cases) {
    int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    SCOPED_TRACE(testing::Message() << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2
                                    << ")");
    EXPECT_EQ(ClipLine(x1, y1, x2, y2, c.xmin, c.ymin, c.xmax, c.ymax), c.visible);
    // For an invisible line the ends are not compared; the test below pins them just for lines
    // that lie beyond a single edge.
    if (c.visible) {
      EXPECT_EQ(x1, c.rx1);
      EXPECT_EQ(y1, c.ry1);
      EXPECT_EQ(x2, c.rx2);
      EXPECT_EQ(y2, c.ry2);
    }
  }
}

// The cases lie wholly left, right, above and below the rectangle. Such a line is rejected before
// an end is moved, so the caller's coordinates survive.
TEST(ClipLineTest, WhollyOutsideOnOneSideChangesNothing) {
  struct Case {
    int32_t x1, y1, x2, y2;
  } cases[] = {{-30, 5, -1, 80}, {101, 5, 300, 80}, {5, -30, 80, -1}, {5, 101, 80, 300}};
  for (const Case &c : cases) {
    int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    EXPECT_FALSE(ClipLine(x1, y1, x2, y2, 0, 0, 100, 100));
    EXPECT_EQ(x1, c.x1);
    EXPECT_EQ(y1, c.y1);
    EXPECT_EQ(x2, c.x2);
    EXPECT_EQ(y2, c.y2);
  }
}

TEST(ClipLineTest, FarAwayEndsDoNotOverflow) {
  // Differences beyond 32 bits: the cut still lands on the rectangle.
  int32_t x1 = INT32_MIN, y1 = INT32_MIN, x2 = INT32_MAX, y2 = INT32_MAX;
  EXPECT_TRUE(ClipLine(x1, y1, x2, y2, 0, 0, 99, 99));
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, 99);
  EXPECT_EQ(y2, 99);

  // On a horizontal line y must stay at 50, although the x difference of 4294967295 takes part in
  // the cut.
  x1 = INT32_MIN, y1 = 50, x2 = INT32_MAX, y2 = 50;
  EXPECT_TRUE(ClipLine(x1, y1, x2, y2, 0, 0, 99, 99));
  EXPECT_EQ((TPoint{x1, y1}), (TPoint{0, 50}));
  EXPECT_EQ((TPoint{x2, y2}), (TPoint{99, 50}));
}

class DrawerOutputTest : public ::testing::Test {
protected:
  // Larger than the 100 x 100 area used in the tests, so that pixels just outside the area can be
  // inspected.
  TBitmapOutput out{120, 120};
  void SetUp() override {
    out.SetBrushColor(clWhite);
    out.Clear();
    out.SetPenColor(clRed);
  }
  // Runs f as a drawer's Draw inside a collection pass, the only way a drawer paints.
  template <typename F> void InPass(const TViewTransform &t, F f) {
    // Wraps the function as a drawer. It needs the lock check like any other Draw, since painting
    // is allowed only while the collection has unlocked it.
    struct TFnDrawer : TDrawer {
      explicit TFnDrawer(F fn) : fn(fn) {}
      void Draw() override {
        if (FDrawLocked) return;
        TDrawer::Draw();
        fn(*this);
      }
      F fn;
    } d(f);
    // Declared after the drawer and so destroyed before it, which detaches the drawer while it is
    // still alive. Output and transform reach the drawer when DrawAll runs.
    TGColl coll;
    coll.Add(&d);
    coll.SetOutput(&out);
    coll.SetTransform(t);
    coll.DrawAll();
  }
  // Counts matching pixels over the full canvas height, so it finds a line without knowing its
  // row.
  int ColumnCount(int x, TColor c) {
    int n = 0;
    for (int y = 0; y < 120; ++y) n += out.Canvas()->Pixel(x, y) == c;
    return n;
  }
};

TEST_F(DrawerOutputTest, WorldLineStopsAtTheLastColumnOfTheArea) {
  // 100 x 100 area showing 0..10 x 0..10: the line runs along y = 5 past the right edge.
  const TViewTransform t = Scales(10, 10, 0, 10, 100, 100);
  // In pixels the line runs from (-50,50) to (200,50). Clipping to 0..99 leaves (0,50)-(99,50),
  // and drawing stops before the end pixel.
  InPass(t, [](TDrawer &d) { d.WorldLine(-5, 5, 20, 5); });
  EXPECT_EQ(ColumnCount(0, clRed), 1);
  EXPECT_EQ(ColumnCount(98, clRed), 1);
  EXPECT_EQ(ColumnCount(99, clRed), 0); // the clipped end (99) is the line's end pixel
  EXPECT_EQ(ColumnCount(100, clRed), 0);
}

TEST_F(DrawerOutputTest, WorldLineWhollyOutsideDrawsNothingAndPixelLineDoesNotClip) {
  const TViewTransform t = Scales(10, 10, 0, 10, 100, 100);
  InPass(t, [](TDrawer &d) {
    // The world line maps to rows -100 to -200, above the area, and is dropped. The pixel line
    // lies past column 99 and is drawn all the same, because its coordinates are used as given.
    d.WorldLine(-5, 20, 20, 30);
    d.PixelLine(105, 110, 115, 110);
  });
  EXPECT_EQ(out.Canvas()->Pixel(105, 110), clRed);
  EXPECT_EQ(ColumnCount(50, clRed), 0);
}

// Starting as changed marks the drawer as not yet drawn, and starting locked makes a Draw call
// outside a pass do nothing. Output and collection stay null until a collection supplies them.
TEST(DrawerTest, NewDrawerStartsChangedVisibleAndLocked) {
  TDrawer d;
  EXPECT_TRUE(d.Changed());
  EXPECT_TRUE(d.Visible());
  EXPECT_TRUE(d.DrawLocked());
  EXPECT_FALSE(d.BWColors());
  EXPECT_FALSE(d.ReceivesEvents());
  EXPECT_EQ(d.Color(), clBlack);
  EXPECT_EQ(d.Layer(), 0);
  EXPECT_EQ(d.Output(), nullptr);
  EXPECT_EQ(d.Collection(), nullptr);
  const TViewTransform t = d.Transform();
  EXPECT_EQ(t.XScale, 1);
  EXPECT_EQ(t.YScale, 1);
  EXPECT_EQ(t.X1, 1);
  EXPECT_EQ(t.Y1, 1);
  EXPECT_EQ(t.Width, 0);
}

TEST(DrawerTest, PropertiesAreReachableByName) {
  TDrawer d;
  // QObject::setProperty returns true only for a declared property. A wrong name would create a
  // dynamic property and return false.
  EXPECT_TRUE(d.setProperty("Visible", false));
  EXPECT_FALSE(d.Visible());
  EXPECT_TRUE(d.setProperty("Color", 0x00FF00));
  EXPECT_EQ(d.Color(), 0x00FF00);
  EXPECT_TRUE(d.property("Changed").toBool());
}

TEST(DrawerTest, SetTransformMarksChangeOnlyForDifferentBytes) {
  TProbe d;
  TGColl coll;
  coll.Add(&d);
  // A new drawer is already marked as changed, so a pass has to clear the mark before the test can
  // see whether SetTransform sets it.
  coll.DrawAll(); // clears Changed
  ASSERT_FALSE(d.Changed());
  d.SetTransform(d.Transform());
  EXPECT_FALSE(d.Changed());
  TViewTransform t = d.Transform();
  t.Width += 1;
  d.SetTransform(t);
  EXPECT_TRUE(d.Changed());
  EXPECT_EQ(d.Transform().Width, t.Width);
}

// The character set is copied but does not count as a change. A drawer given a font that differs
// in nothing else is therefore not marked for redrawing, even though its font was updated.
TEST(DrawerTest, SetFontMarksChangeForNameSizeStyleOrColourButNotCharset) {
  struct Case {
    const char *what;
    void (*change)(TFont &);
    bool changed;
  } cases[] = {
      {"charset", [](TFont &f) { f.SetCharset(204); }, false},
      {"nothing", [](TFont &) {}, false},
      {"name", [](TFont &f) { f.SetName("Arial"); }, true},
      {"size", [](TFont &f) { f.SetSize(f.Size() + 1); }, true},
      {"style", [](TFont &f) { f.SetStyle({TFontStyle::fsItalic}); }, true},
      {"colour", [](TFont &f) { f.SetColor(clRed); }, true},
  };
  for (const Case &c : cases) {
    TProbe d;
    TGColl coll;
    coll.Add(&d);
    coll.DrawAll();
    ASSERT_FALSE(d.Changed());
    TFont f;
    // Starts from the drawer's own font so that the one attribute altered by the case is the sole
    // difference.
    f.Assign(d.Font());
    c.change(f);
    d.SetFont(f);
    EXPECT_EQ(d.Changed(), c.changed) << c.what;
    EXPECT_EQ(d.Font(), f) << c.what; // every attribute copied, the character set too
  }
}

TEST(DrawerTest, DrawOutsideAPassChangesNothing) {
  TDrawer d;
  // No collection has unlocked this drawer, so both calls return early and the changed mark is
  // kept for a real pass.
  d.Draw();
  d.Paint();
  EXPECT_TRUE(d.Changed());
  EXPECT_TRUE(d.DrawLocked());
}

TEST(DrawerTest, OwnerDestroysItsDrawers) {
  auto owner = std::make_unique<QObject>();
  // The drawer is a QObject child, so deleting the owner deletes it, and QPointer turns null at
  // that moment. The collection holds a plain entry, which the drawer's destructor must remove.
  QPointer<TDrawer> d = new TDrawer(owner.get());
  TGColl coll;
  coll.Add(d);
  owner.reset();
  EXPECT_TRUE(d.isNull());
  EXPECT_EQ(coll.Count(), 0); // the drawer took itself out
}

TEST(CollectionTest, AddNoneRaisesAndLeavesTheList) {
  TGColl coll;
  TDrawer d;
  coll.Add(&d);
  try {
    // The null check comes before the insertion, so the count stays at 1.
    coll.Add(nullptr);
    FAIL() << "no exception";
  } catch (const ENilPassed &e) {
    EXPECT_STREQ(e.what(), "Invalid drawer passed");
  }
  EXPECT_EQ(coll.Count(), 1);
}

TEST(CollectionTest, IndexOutsideTheListRaisesOutOfRange) {
  TGColl coll;
  TDrawer a, b;
  coll.Add(&a);
  coll.Add(&b);
  EXPECT_EQ(coll.GetDrawer(0), &a);
  EXPECT_EQ(coll.GetDrawer(1), &b);
  // Index 2 equals the count and is the first one past the end. The extreme values make sure the
  // check covers the full range of the index type.
  for (int32_t bad : {-1, 2, INT32_MAX, INT32_MIN}) {
    try {
      coll.GetDrawer(bad);
      FAIL() << bad;
    } catch (const EOutofRange &e) {
      EXPECT_STREQ(e.what(), "Out of range"); // no exclamation mark here
    }
  }
}

// A pass takes the drawers in the order they were added and skips those that are invisible or in
// another layer. A drawer that is drawn receives the output, transform and black-and-white flag
// first, is unlocked for its Draw, then is locked again with its changed mark cleared.
TEST(CollectionTest, DrawPassFollowsListOrderLayerAndVisibility) {
  TGColl coll;
  TBitmapOutput out(10, 10);
  std::vector<TDrawer *> order;
  TProbe a, b, c, hidden;
  for (TProbe *p : {&a, &b, &c, &hidden}) {
    p->order = &order;
    coll.Add(p);
  }
  b.SetLayerForTest(1);
  hidden.SetVisible(false);
  TViewTransform t = Scales(2, 3, 0, 5, 10, 10);
  coll.SetTransform(t);
  coll.SetOutput(&out);
  coll.SetBWColors(true);

  coll.DrawAll();
  EXPECT_EQ(order, (std::vector<TDrawer *>{&a, &c}));
  EXPECT_FALSE(a.lockedWhileDrawing);
  EXPECT_TRUE(a.DrawLocked()); // locked again afterwards
  EXPECT_TRUE(a.bwSeen);
  EXPECT_EQ(a.outputSeen, &out);
  EXPECT_TRUE(a.Transform() == t);
  EXPECT_FALSE(a.Changed());
  // The invisible drawer is neither drawn nor given the output or the transform.
  EXPECT_EQ(hidden.draws, 0);
  EXPECT_EQ(hidden.Output(), nullptr);
  EXPECT_FALSE(hidden.Transform() == t);

  order.clear();
  // Layers are drawn in separate passes: the collection has one current layer, and a second
  // DrawAll is needed to reach b. The draw count of a stays at 1.
  coll.SetLayer(1);
  coll.DrawAll();
  EXPECT_EQ(order, (std::vector<TDrawer *>{&b}));
  EXPECT_EQ(a.draws, 1);
}

// The collection's flag, off by default, replaces the drawer's own. A value set on the drawer
// itself lasts only until its next pass, so the flag should be set on the collection.
TEST(CollectionTest, PassOverwritesTheDrawersBlackAndWhiteFlag) {
  TGColl coll;
  TProbe a;
  a.SetBWColors(true);
  coll.Add(&a);
  coll.DrawAll();
  EXPECT_FALSE(a.BWColors());
}

// Forwarding looks at ReceivesEvents alone: the hidden drawer in the other layer gets the same
// events as the visible one. Listeners are also given the transform, which lets them convert the
// pixel position before any pass has run, but they stay locked and so cannot paint from a handler.
TEST(CollectionTest, MouseGoesOnlyToDrawersThatReceiveEvents) {
  TGColl coll;
  TProbe listening, deaf, hiddenListening;
  listening.SetReceivesEvents(true);
  hiddenListening.SetReceivesEvents(true);
  hiddenListening.SetVisible(false);
  hiddenListening.SetLayerForTest(1);
  coll.Add(&deaf);
  coll.Add(&listening);
  coll.Add(&hiddenListening);
  const TViewTransform t = Scales(7, 7, 1, 2, 40, 30);
  coll.SetTransform(t);

  const TShiftState s{ssLeft, ssAlt};
  coll.MouseDown(mbLeft, s, 3, 4);
  coll.MouseMove(s, 5, 6);
  coll.MouseUp(mbRight, {}, 7, 8);
  for (TProbe *p : {&listening, &hiddenListening}) {
    ASSERT_EQ(p->events.size(), 3u);
    EXPECT_EQ(p->events[0].kind, 'd');
    EXPECT_EQ(p->events[0].button, mbLeft);
    EXPECT_EQ(p->events[0].shift, s);
    EXPECT_EQ(p->events[0].x, 3);
    EXPECT_EQ(p->events[1].kind, 'm');
    EXPECT_EQ(p->events[1].y, 6);
    EXPECT_EQ(p->events[2].kind, 'u');
    EXPECT_EQ(p->events[2].button, mbRight);
    EXPECT_TRUE(p->events[2].shift.Empty());
    EXPECT_TRUE(p->Transform() == t);
    EXPECT_TRUE(p->DrawLocked());
  }
  EXPECT_TRUE(deaf.events.empty());
  // A drawer that does not listen is left untouched, so its transform remains the old one until it
  // is drawn.
  EXPECT_FALSE(deaf.Transform() == t);
}

TEST(CollectionTest, FreeingADrawerTakesItOut) {
  TGColl coll;
  TProbe keep;
  coll.Add(&keep);
  {
    // This drawer dies at the end of the block while the collection lives on. Without its removal
    // the next DrawAll would follow a dangling pointer.
    TProbe gone;
    coll.Add(&gone);
    EXPECT_EQ(gone.Collection(), &coll);
    EXPECT_EQ(coll.Count(), 2);
  }
  EXPECT_EQ(coll.Count(), 1);
  coll.DrawAll(); // reaches only the live drawer
  EXPECT_EQ(keep.draws, 1);
}

// The reverse lifetime: the collection has to clear the drawer's pointer back to it, or the
// drawer's destructor would later reach into a destroyed collection.
TEST(CollectionTest, FreeingTheCollectionFirstDetachesItsDrawers) {
  TProbe d;
  {
    TGColl coll;
    coll.Add(&d);
  }
  EXPECT_EQ(d.Collection(), nullptr);
}

TEST(CollectionTest, RemoveDetachesAndIgnoresStrangers) {
  TGColl coll;
  TProbe a, b;
  coll.Add(&a);
  // Removing a drawer that is not listed is harmless, so callers need not check membership first.
  coll.Remove(&b); // not listed: nothing happens
  EXPECT_EQ(coll.Count(), 1);
  coll.Remove(&a);
  EXPECT_EQ(coll.Count(), 0);
  EXPECT_EQ(a.Collection(), nullptr);
}

// Adding twice to one collection keeps both entries, so the drawer is drawn once for each. Removal
// on destruction must therefore take out all matching entries, not just the first.
TEST(CollectionTest, DrawerListedTwiceIsDrawnTwiceAndLeavesCompletely) {
  TGColl coll;
  auto d = std::make_unique<TProbe>();
  coll.Add(d.get());
  coll.Add(d.get());
  EXPECT_EQ(coll.Count(), 2);
  coll.DrawAll();
  EXPECT_EQ(d->draws, 2);
  d.reset(); // no entry may outlive it
  EXPECT_EQ(coll.Count(), 0);
}

// A drawer knows a single collection, so adding it to another moves it. If the first kept its
// entry, the drawer's destructor would inform just the second, and the first would be left with a
// dangling pointer.
TEST(CollectionTest, DrawerAddedToASecondCollectionLeavesTheFirst) {
  TGColl first, second;
  auto d = std::make_unique<TProbe>();
  first.Add(d.get());
  second.Add(d.get());
  EXPECT_EQ(first.Count(), 0);
  EXPECT_EQ(second.Count(), 1);
  EXPECT_EQ(d->Collection(), &second);
  d.reset();
  EXPECT_EQ(second.Count(), 0);
  first.DrawAll();
}

// Held buttons and modifiers are merged into one set, with ssDouble added when the flag is passed.
// The Meta key has no member in the set and is dropped, so left and right with Meta give {ssLeft,
// ssRight}.
TEST(ShiftStateTest, BuiltFromQtButtonsAndModifiers) {
  struct Case {
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers mods;
    bool dbl;
    TShiftState expected;
  } cases[] = {
      {Qt::LeftButton, Qt::NoModifier, false, {ssLeft}},
      {Qt::NoButton, Qt::NoModifier, false, {}},
      {Qt::RightButton, Qt::ControlModifier, false, {ssCtrl, ssRight}},
      {Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, false, {ssShift, ssCtrl, ssLeft}},
      {Qt::LeftButton, Qt::AltModifier, false, {ssAlt, ssLeft}},
      {Qt::MiddleButton, Qt::NoModifier, true, {ssMiddle, ssDouble}},
      {Qt::LeftButton | Qt::RightButton, Qt::MetaModifier, false, {ssLeft, ssRight}},
  };
  for (const Case &c : cases) EXPECT_EQ(ShiftStateFromQt(c.buttons, c.mods, c.dbl), c.expected);
  // A whole-set comparison: {Shift, Ctrl, left} is not {left}.
  EXPECT_FALSE(ShiftStateFromQt(Qt::LeftButton, Qt::ShiftModifier, false) == TShiftState{ssLeft});
}

TEST(ShiftStateTest, MouseButtonFromQt) {
  EXPECT_EQ(MouseButtonFromQt(Qt::LeftButton), mbLeft);
  EXPECT_EQ(MouseButtonFromQt(Qt::RightButton), mbRight);
  EXPECT_EQ(MouseButtonFromQt(Qt::MiddleButton), mbMiddle);
  // Buttons without a counterpart give an empty optional, so callers have to test the result
  // before using it.
  EXPECT_EQ(MouseButtonFromQt(Qt::BackButton), std::nullopt);
}

} // namespace
