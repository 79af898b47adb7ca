// The zoom history through the panel: cursors, levels, scrolling, typed limits, auto scaling.
#include <gtest/gtest.h>

#include "gui/controls.h"
#include "gui/gui_support.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

void loadRamp(Bench& b) {
  // x = 100 .. 299 MHz in 1 MHz steps, y from 0 to 1990.
  std::string text = "ramp\n";
  for (int i = 0; i < 200; ++i)
    text += std::to_string(100 + i) + " " + std::to_string(10 * i) + "\n";
  b.dialogs->queueFile(Dialogs::kExisting,
                       QString::fromStdString(test::writeTemp("ramp.dat", text)));
  b.drive().menu("OD");
  ASSERT_EQ(b.store().document.scan.pointCount, 200);
}

void zoomTo(Bench& b, double x1, double y1, double x2, double y2) {
  b.graph().setCursorPos(1, x1, y1);
  b.graph().setCursorPos(2, x2, y2);
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::RightClick});
}

TEST(Zoom, CursorsMakeAnOrderedLevelWithMinimumSpan) {
  Bench b;
  loadRamp(b);
  Store& s = b.store();
  zoomTo(b, 180, 900, 120, 100);  // cursor 2 left of cursor 1
  EXPECT_EQ(s.view.zoom.depth(), 1);
  EXPECT_DOUBLE_EQ(s.xlo(), 120);
  EXPECT_DOUBLE_EQ(s.xhi(), 180);
  EXPECT_DOUBLE_EQ(s.ylo(), 100);
  EXPECT_DOUBLE_EQ(s.yhi(), 900);
  double lo, hi;
  b.graph().xRange(lo, hi);
  EXPECT_DOUBLE_EQ(lo, 120);
  EXPECT_DOUBLE_EQ(b.drive().val("SCALING", "X2"), 180);
  // Only the visible points are handed to the graph: 120 .. 180 inclusive.
  EXPECT_EQ(b.graph().plotPointCount(s.view.plots.scan()), 61);
  zoomTo(b, 150, 500, 150, 500);
  EXPECT_EQ(s.view.zoom.depth(), 2);
  EXPECT_NEAR(s.xhi() - s.xlo(), 0.001, 1e-9);
  EXPECT_NEAR(s.yhi() - s.ylo(), 0.001, 1e-9);
}

TEST(Zoom, FiftyLevelsThenTheDeepestIsReplaced) {
  Bench b;
  loadRamp(b);
  Store& s = b.store();
  for (int i = 0; i < 60; ++i) zoomTo(b, 100 + 0.5 * i, 0, 200 - 0.5 * i, 1000);
  EXPECT_EQ(s.view.zoom.depth(), ZoomHistory::kLevels - 1);
  EXPECT_DOUBLE_EQ(s.xlo(), 129.5);                    // the 60th zoom replaced the deepest level
  EXPECT_DOUBLE_EQ(s.view.zoom.level(48).xlo, 123.5);  // the 48th zoom's level is intact
}

TEST(Zoom, ZoomOutPopsAndStopsAtLevelZero) {
  Bench b;
  loadRamp(b);
  Store& s = b.store();
  zoomTo(b, 120, 0, 180, 1000);
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::LeftDoubleClick});
  EXPECT_EQ(s.view.zoom.depth(), 0);
  EXPECT_DOUBLE_EQ(s.xlo(), 100);
  EXPECT_DOUBLE_EQ(s.xhi(), 299);
  // At level 0 the graph's actual range is read back into the level.
  b.graph().setXRange(110, 210);
  b.drive().menu("ZOP");
  EXPECT_EQ(s.view.zoom.depth(), 0);
  EXPECT_DOUBLE_EQ(s.xlo(), 110);
  EXPECT_DOUBLE_EQ(s.xhi(), 210);
}

TEST(Zoom, KeysOnMainPanelAndGraph) {
  Bench b;
  loadRamp(b);
  Store& s = b.store();
  b.graph().setCursorPos(1, 120, 0);
  b.graph().setCursorPos(2, 180, 1000);
  auto key = [&](int ch) {
    b->invoke("setup_keyboard_control", Event{"Analy", "", EventType::KeyPress, KeyStroke{0, ch}});
  };
  key('I');
  EXPECT_EQ(s.view.zoom.depth(), 0);
  key('i');
  EXPECT_EQ(s.view.zoom.depth(), 1);
  key('O');
  EXPECT_EQ(s.view.zoom.depth(), 1);
  key('o');
  EXPECT_EQ(s.view.zoom.depth(), 0);
  // A character key on the graph redraws the current level without popping it.
  zoomTo(b, 120, 0, 180, 1000);
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::KeyPress, KeyStroke{Qt::Key_X, 'x'}});
  EXPECT_EQ(s.view.zoom.depth(), 1);
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::KeyPress, KeyStroke{Qt::Key_F5, 0}});
  EXPECT_EQ(s.view.zoom.depth(), 1);
}

TEST(Zoom, UpDownAndTypedLimits) {
  Bench b;
  loadRamp(b);
  Store& s = b.store();
  // Typing is impossible while automatic scaling is on.
  EXPECT_FALSE(b->ctrl("SCALING", "X2")->isEnabled());
  b.drive().commit("SCALING", "X2", 150);
  EXPECT_EQ(s.view.zoom.depth(), 0);
  b.drive().menu("SSM");
  EXPECT_TRUE(b->ctrl("SCALING", "X2")->isEnabled());
  EXPECT_TRUE(b->panelVisible("SCALING"));
  b.drive().set("SCALING", "X1", 100);
  b.drive().commit("SCALING", "X2", 150);
  EXPECT_EQ(s.view.zoom.depth(), 1);
  b.drive().press("SCALING", "UP");
  EXPECT_DOUBLE_EQ(s.xlo(), 150);
  EXPECT_DOUBLE_EQ(s.xhi(), 200);
  EXPECT_EQ(s.view.zoom.depth(), 1);
  b.drive().press("SCALING", "DOWN");
  EXPECT_DOUBLE_EQ(s.xlo(), 100);
  EXPECT_DOUBLE_EQ(s.xhi(), 150);
  // The increment field sets the arrow step of its limit field.
  b.drive().commit("SCALING", "incX2", 25);
  EXPECT_DOUBLE_EQ(ctrlStep(b->ctrl("SCALING", "X2")), 25);
  // Auto to data: back to the whole scan, deeper levels dropped, fields dimmed.
  b.drive().menu("SSA");
  EXPECT_EQ(s.view.zoom.depth(), 0);
  EXPECT_DOUBLE_EQ(s.xhi(), 299);
  EXPECT_FALSE(b->ctrl("SCALING", "UP")->isEnabled());
}

TEST(Zoom, AutoToDataWithoutScanChangesNoRange) {
  Bench b;
  b.drive().menu("SSM");
  b.drive().set("SCALING", "X1", 10);
  b.drive().commit("SCALING", "X2", 20);
  b.drive().menu("SSA");
  EXPECT_EQ(b.store().view.zoom.depth(), 1);
  EXPECT_DOUBLE_EQ(b.store().xlo(), 10);
}

}  // namespace
}  // namespace mw
