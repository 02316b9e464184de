// The standard panels: two-layer paint with border bands, the plot area
// inside the border, a panel too small for its border, hidden axes, and the
// mouse coordinates shifted by the border.
#include "chart/uotherpanels.h"
#include "test_panel_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr TColor Face = 0xC0C0C0;
constexpr TColor Green = 0x00AA00;

// A 400 x 300 standard panel on a form with a drawer that fills its whole
// drawing area in green.
class StdPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    form.resize(400, 300);
    panel = new TStdPanel(&form);
    panel->setGeometry(0, 0, 400, 300);
    panel->SetColor(Face);
    fill = new TRecordingDrawer(panel);
    fill->Fill = Green;
    panel->Drawers().Add(fill);
    panel->SetX1(30);
    panel->SetY1(20);
  }
  QRgb At(int x, int y) { return panel->ScreenImage().pixel(x, y); }

  QWidget form;
  TStdPanel *panel = nullptr;
  TRecordingDrawer *fill = nullptr;
};

TEST(StdPanelBasics, ConstructionGivesTheStandardLayout) {
  TStdPanel p;
  EXPECT_EQ(p.width(), 200);
  EXPECT_EQ(p.height(), 150);
  EXPECT_EQ(p.BorderWidth(), 50);
  EXPECT_TRUE(p.AxisVisible());
  ASSERT_EQ(p.Drawers().Count(), 1);
  EXPECT_EQ(p.Drawers().GetDrawer(0), &p.Axes());
  ASSERT_NE(p.BitmapOutput(), nullptr);
  EXPECT_EQ(p.BitmapOutput()->Width(), 100); // until the first paint
  p.Redraw();
  EXPECT_EQ(p.BitmapOutput()->Width(), 200);
  EXPECT_EQ(p.BitmapOutput()->Height(), 150);
}

TEST_F(StdPanelTest, PlotLayerInsideTheBorderAxesLayerOverTheWholePanel) {
  panel->Axes().SetShowGrid(false);
  panel->Redraw();
  // The plot area is 50..349 x 50..249; its drawers see a 300 x 200 area.
  EXPECT_EQ(fill->Transform().Width, 300);
  EXPECT_EQ(fill->Transform().Height, 200);
  EXPECT_EQ(At(51, 51), Rgb(Green));
  EXPECT_EQ(At(349, 249), Rgb(Green));
  EXPECT_EQ(At(200, 150), Rgb(Green));
  // Border bands in the panel colour on all four sides.
  for (QPoint p : {QPoint(10, 10), QPoint(200, 49), QPoint(350, 150), QPoint(399, 299),
                   QPoint(200, 290), QPoint(20, 150)})
    EXPECT_EQ(At(p.x(), p.y()), Rgb(Face)) << p.x() << "," << p.y();
  // The axes (second pass) paint over the plot layer.
  EXPECT_EQ(At(50, 150), Rgb(clRed));
  EXPECT_EQ(At(100, 250), Rgb(clRed));
  EXPECT_EQ(panel->Drawers().Layer(), 0);
  // The output's origin ends as the whole panel.
  EXPECT_EQ(panel->BitmapOutput()->Origin(), (TRect{0, 0, 400, 300}));
}

TEST_F(StdPanelTest, BlackAndWhiteBandsAreWhiteAndAxesBlack) {
  fill->Fill = -1;
  panel->SetBWColors(true);
  panel->Redraw();
  EXPECT_EQ(At(10, 10), Rgb(clWhite));
  EXPECT_EQ(At(380, 150), Rgb(clWhite));
  EXPECT_EQ(At(201, 101), Rgb(Face)); // the plot area keeps the panel colour
  EXPECT_EQ(At(50, 150), Rgb(clBlack));
  EXPECT_TRUE(fill->BWColors());
}

TEST_F(StdPanelTest, PanelTooSmallForItsBorderPaintsNothing) {
  panel->Axes().SetShowGrid(false);
  panel->resize(120, 100);
  panel->Canvas().SetPixel(60, 50, clBlue);
  const int draws = fill->Draws;
  panel->Redraw();
  EXPECT_EQ(fill->Draws, draws);
  EXPECT_EQ(At(60, 50), Rgb(clBlue));
  panel->resize(161, 200); // 61 x 100 plot area
  panel->Redraw();
  EXPECT_EQ(At(60, 60), Rgb(Green));
}

TEST_F(StdPanelTest, HiddenAxesMakeTheWholePanelThePlotArea) {
  for (int border : {0, 50}) {
    SCOPED_TRACE(border);
    panel->SetAxisVisible(false);
    panel->SetBorderWidth(border);
    panel->Redraw();
    EXPECT_FALSE(panel->Axes().Visible());
    EXPECT_EQ(fill->Transform().Width, 400);
    EXPECT_EQ(fill->Transform().Height, 300);
    EXPECT_EQ(At(0, 0), Rgb(Green));
    EXPECT_EQ(At(399, 299), Rgb(Green));
    EXPECT_EQ(At(50, 150), Rgb(Green));
  }
}

TEST_F(StdPanelTest, MouseCoordinatesReachTheDrawersRelativeToThePlotArea) {
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  panel->SetScaleAllowed(true);
  struct Case {
    bool Axes;
    QPoint Expected;
  };
  // With the axes hidden the plot area is the whole panel again.
  for (const Case &c : {Case{true, {10, 20}}, Case{false, {60, 70}}}) {
    SCOPED_TRACE(c.Axes);
    panel->SetAxisVisible(c.Axes);
    fill->Calls.clear();
    mouse::Press(panel, Qt::MiddleButton, Qt::NoModifier, {60, 70});
    mouse::Drag(panel, Qt::NoModifier, {60, 70});
    mouse::Release(panel, Qt::MiddleButton, Qt::NoModifier, {60, 70});
    ASSERT_EQ(fill->Calls.size(), 3u);
    for (const TRecordingDrawer::Call &call : fill->Calls) {
      EXPECT_EQ(call.X, c.Expected.x());
      EXPECT_EQ(call.Y, c.Expected.y());
    }
  }
}

TEST(StdPanelGestures, ZoomDragInPanelPixelsZoomsThePlotArea) {
  QWidget form;
  form.resize(500, 400);
  auto *p = new TStdPanel(&form);
  p->setGeometry(0, 0, 500, 400); // a 400 x 300 plot area
  p->SetScaleAllowed(true);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  p->SetWindow(0, 0, 40, 30);
  const QRgb bg = p->ScreenImage().pixel(200, 100);
  mouse::Press(p, Qt::LeftButton, Qt::NoModifier, {150, 100});
  mouse::Drag(p, Qt::NoModifier, {250, 200});
  // The band is drawn in panel pixels, at the pointer.
  EXPECT_EQ(p->ScreenImage().pixel(200, 100), NotXor(bg, clRed));
  mouse::Release(p, Qt::LeftButton, Qt::NoModifier, {250, 200});
  EXPECT_NEAR(p->X0(), 10, 1e-9);
  EXPECT_NEAR(p->Y0(), 15, 1e-9);
  EXPECT_NEAR(p->X1(), 20, 1e-9);
  EXPECT_NEAR(p->Y1(), 25, 1e-9);
  // Zoom out about the centre of the plot area.
  mouse::Press(p, Qt::RightButton, Qt::ControlModifier, {60, 60});
  mouse::Release(p, Qt::RightButton, Qt::ControlModifier, {60, 60});
  EXPECT_NEAR(p->X0(), 7.5, 1e-9);
  EXPECT_NEAR(p->X1(), 22.5, 1e-9);
  EXPECT_EQ(p->LastScales().Count(), 3);
}

TEST(StdPanelStreaming, BorderAndAxesSettingsTravelWithThePanel) {
  TMemoryStream s;
  {
    TStdPanel p;
    p.SetBorderWidth(30);
    p.SetAxisVisible(false);
    p.SetColor(0x102030);
    p.SaveToStream(s);
  }
  QWidget form;
  auto *q = new TStdPanel(&form);
  s.SetPosition(0);
  q->LoadFromStream(s);
  EXPECT_EQ(q->BorderWidth(), 30);
  EXPECT_FALSE(q->AxisVisible());
  EXPECT_EQ(q->Color(), 0x102030);
  // The panel's own axes (unnamed) stay the only drawer.
  ASSERT_EQ(q->Drawers().Count(), 1);
  EXPECT_EQ(q->Drawers().GetDrawer(0), &q->Axes());
}

} // namespace
