// The graph under real mouse and key events: wheel, drags, rubber band, arrows and "i"/"o"
// wherever the focus is, each through the zoom history and the redraw chain; the status bar;
// "Fit y to data" and "Scale sticks to view"; the view fixes (data outside the view brought
// back, the cursor rectangle after a new file, the Colors panel).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "gui/controls.h"
#include "gui/gui_support.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

// Open Data re-reads the file loaded; after the small "x" it asks for another.
void reopenFile(Bench& b, const std::string& path) {
  if (b.store().document.scan.pointCount > 0) b.drive().press("Analy", "data_close");
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OD");
}

// x = 100 .. 299 MHz in 1 MHz steps, y = 0 .. 1990.
void loadRamp(Bench& b, const char* name = "ramp.dat", double x0 = 100) {
  std::string text = "ramp\n";
  for (int i = 0; i < 200; ++i)
    text += std::to_string(x0 + i) + " " + std::to_string(10 * i) + "\n";
  reopenFile(b, test::writeTemp(name, text));
  ASSERT_EQ(b.store().document.scan.pointCount, 200);
}

// The window on the offscreen screen, laid out, so pixels map to axis units.
void showGraph(Bench& b) {
  b->mainWindow()->resize(1200, 800);
  b->show();
  QApplication::processEvents();
  b.graph().replot(QCustomPlot::rpImmediateRefresh);
}

QPoint pixelOf(Graph& g, double x, double y) {
  return QPoint(static_cast<int>(std::lround(g.xAxis->coordToPixel(x))),
                static_cast<int>(std::lround(g.yAxis->coordToPixel(y))));
}

void wheel(Graph& g, QPoint at, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWheelEvent e(QPointF(at), QPointF(g.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                mods, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&g, &e);
}

void drag(Graph& g, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint from, QPoint to) {
  QTest::mousePress(&g, button, mods, from);
  // Several moves: one gesture however many steps it takes.
  for (int k = 1; k <= 4; ++k) QTest::mouseMove(&g, from + (to - from) * k / 4);
  QTest::mouseRelease(&g, button, mods, to);
}

ViewRange graphRange(Graph& g) {
  ViewRange r;
  g.xRange(r.xlo, r.xhi);
  g.yRange(r.ylo, r.yhi);
  return r;
}

TEST(Wheel, ZoomsXAboutThePointerAsOneLevelThatZoomOutUndoes) {
  Bench b;
  loadRamp(b);
  showGraph(b);
  Graph& g = b.graph();
  Store& s = b.store();
  const ViewRange before = s.view.zoom.current();
  const QPoint p = pixelOf(g, 150, 1000);
  const double at = g.xAxis->pixelToCoord(p.x());
  wheel(g, p, 120);
  ASSERT_EQ(s.view.zoom.depth(), 1);
  EXPECT_NEAR(s.xlo(), at - (at - 100) * 0.8, 1e-9);
  EXPECT_NEAR(s.xhi(), at + (299 - at) * 0.8, 1e-9);
  EXPECT_EQ(s.ylo(), before.ylo);  // y stays
  EXPECT_EQ(s.yhi(), before.yhi);
  EXPECT_EQ(graphRange(g), s.view.zoom.current());
  EXPECT_NEAR(b.drive().val("SCALING", "X1"), s.xlo(), 1e-4);  // shown to 4 decimals
  // The redraw chain ran: only the points in view are on the graph.
  const long inView = static_cast<long>(std::floor(s.xhi()) - std::floor(s.xlo())) + 1;
  EXPECT_EQ(g.plotPointCount(s.view.plots.scan()), inView);
  const long first = static_cast<long>(std::floor(s.xlo())) - 100;
  EXPECT_EQ(g.plotPoints(s.view.plots.scan()).front(), QPointF(100 + first, 10 * first));
  EXPECT_EQ(g.plotPoints(s.view.plots.scan()).back(),
            QPointF(100 + first + inView - 1, 10 * (first + inView - 1)));
  // A second notch right after continues the gesture: the same level, narrower.
  const double width = s.xhi() - s.xlo();
  wheel(g, p, 120);
  EXPECT_EQ(s.view.zoom.depth(), 1);
  EXPECT_NEAR(s.xhi() - s.xlo(), width * 0.8, 1e-9);
  // One zoom-out returns to the view before the wheel.
  QTest::keyClick(&g, 'o');
  EXPECT_EQ(s.view.zoom.depth(), 0);
  EXPECT_EQ(s.view.zoom.current(), before);
  // The graph's points were cut and grown again in place: every point, in order, again.
  const std::vector<QPointF> pts = g.plotPoints(s.view.plots.scan());
  ASSERT_EQ(pts.size(), 200u);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(pts[i], QPointF(100 + i, 10 * i)) << i;
  // Wheel down widens.
  wheel(g, p, -120);
  EXPECT_NEAR(s.xhi() - s.xlo(), 199 / 0.8, 1e-9);
}

TEST(Wheel, ShiftZoomsYAboutThePointerAndKeepsX) {
  Bench b;
  loadRamp(b);
  showGraph(b);
  Graph& g = b.graph();
  Store& s = b.store();
  const ViewRange before = s.view.zoom.current();
  const QPoint p = pixelOf(g, 200, 500);
  const double at = g.yAxis->pixelToCoord(p.y());
  wheel(g, p, 240, Qt::ShiftModifier);  // two notches at once
  EXPECT_EQ(s.view.zoom.depth(), 1);
  EXPECT_EQ(s.xlo(), before.xlo);
  EXPECT_EQ(s.xhi(), before.xhi);
  EXPECT_NEAR(s.ylo(), at - (at - before.ylo) * 0.64, 1e-6);
  EXPECT_NEAR(s.yhi(), at + (before.yhi - at) * 0.64, 1e-6);
}

TEST(Pan, MiddleDragAndCtrlLeftDragMoveTheViewWithTheHand) {
  struct Case {
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
  } cases[] = {{Qt::MiddleButton, Qt::NoModifier}, {Qt::LeftButton, Qt::ControlModifier}};
  for (const Case& c : cases) {
    Bench b;
    loadRamp(b);
    showGraph(b);
    Graph& g = b.graph();
    Store& s = b.store();
    const ViewRange before = s.view.zoom.current();
    const QPointF c1 = g.cursorPos(1);
    const QPoint from = pixelOf(g, 200, 1000);
    const QPoint to = from + QPoint(100, -50);
    const double dx = g.xAxis->pixelToCoord(to.x()) - g.xAxis->pixelToCoord(from.x());
    const double dy = g.yAxis->pixelToCoord(to.y()) - g.yAxis->pixelToCoord(from.y());
    drag(g, c.button, c.mods, from, to);
    EXPECT_EQ(s.view.zoom.depth(), 1) << c.button;  // one level for the whole drag
    EXPECT_NEAR(s.xlo(), before.xlo - dx, 1e-6);
    EXPECT_NEAR(s.xhi(), before.xhi - dx, 1e-6);
    EXPECT_NEAR(s.ylo(), before.ylo - dy, 1e-6);
    EXPECT_EQ(g.cursorPos(1), c1);  // a pan moves no cursor
    b.drive().menu("ZOP");
    EXPECT_EQ(s.view.zoom.current(), before);
  }
}

TEST(RubberBand, ShiftDragZoomsToTheRectangleAndASlipDoesNothing) {
  Bench b;
  loadRamp(b);
  showGraph(b);
  Graph& g = b.graph();
  Store& s = b.store();
  const QPointF c2 = g.cursorPos(2);
  const QPoint a = pixelOf(g, 120, 200), z = pixelOf(g, 180, 1500);
  // The band's corners, in axis units of the view it is drawn on.
  const ViewRange band{g.xAxis->pixelToCoord(a.x()), g.xAxis->pixelToCoord(z.x()),
                       g.yAxis->pixelToCoord(a.y()), g.yAxis->pixelToCoord(z.y())};
  drag(g, Qt::LeftButton, Qt::ShiftModifier, a, z);
  ASSERT_EQ(s.view.zoom.depth(), 1);
  EXPECT_EQ(s.view.zoom.current(), band);
  EXPECT_NEAR(s.xlo(), 120, 0.5);
  EXPECT_NEAR(s.yhi(), 1500, 10);
  EXPECT_EQ(g.cursorPos(2), c2);
  EXPECT_EQ(g.plotPointCount(s.view.plots.scan()),
            static_cast<long>(std::floor(s.xhi()) - std::floor(s.xlo())) + 1);
  const ViewRange zoomed = s.view.zoom.current();
  drag(g, Qt::LeftButton, Qt::ShiftModifier, z, z + QPoint(2, 2));
  EXPECT_EQ(s.view.zoom.depth(), 1);
  EXPECT_EQ(s.view.zoom.current(), zoomed);
}

TEST(Keys, ArrowsScrollByATenthWithinTheLevel) {
  Bench b;
  loadRamp(b);
  showGraph(b);
  Graph& g = b.graph();
  Store& s = b.store();
  b->invoke("ZIP");  // to the cursors: a level to scroll
  const ViewRange v = s.view.zoom.current();
  const double tenth = (v.xhi - v.xlo) / 10;
  QTest::keyClick(&g, Qt::Key_Right);
  EXPECT_EQ(s.view.zoom.depth(), 1);
  EXPECT_NEAR(s.xlo(), v.xlo + tenth, 1e-9);
  EXPECT_NEAR(s.xhi(), v.xhi + tenth, 1e-9);
  EXPECT_EQ(s.ylo(), v.ylo);
  EXPECT_NEAR(b.drive().val("SCALING", "X2"), s.xhi(), 1e-4);
  QTest::keyClick(&g, Qt::Key_Left);
  QTest::keyClick(&g, Qt::Key_Left);
  EXPECT_NEAR(s.xlo(), v.xlo - tenth, 1e-9);
  EXPECT_EQ(s.view.zoom.depth(), 1);
}

TEST(Keys, IAndOZoomWhereverTheFocusIsButInTextFields) {
  Bench b;
  loadRamp(b);
  showGraph(b);
  Graph& g = b.graph();
  Store& s = b.store();
  QTest::keyClick(&g, 'i');
  EXPECT_EQ(s.view.zoom.depth(), 1);
  QTest::keyClick(b->ctrl("Analy", "DATARING"), 'i');  // a ring
  EXPECT_EQ(s.view.zoom.depth(), 2);
  QTest::keyClick(b->ctrl("Analy", "ERASER"), 'o');  // a button
  EXPECT_EQ(s.view.zoom.depth(), 1);
  QTest::keyClick(b->panel("SCALING"), 'o');  // a secondary panel
  EXPECT_EQ(s.view.zoom.depth(), 0);
  // A floating panel: its window is its dock.
  QTest::keyClick(&g, 'i');
  b->showPanel("SCALING", true);
  b->panelDock("SCALING")->setFloating(true);
  ASSERT_TRUE(b->panelDock("SCALING")->isWindow());
  QTest::keyClick(b->panel("SCALING"), 'o');
  EXPECT_EQ(s.view.zoom.depth(), 0);
  // A number being typed keeps its letters; capitals are no zoom keys.
  b.drive().commit("SCALING", "X_Scaling", 0);
  QTest::keyClick(b->ctrl("SCALING", "X1"), 'i');
  QTest::keyClick(b->mainWindow(), 'I');
  EXPECT_EQ(s.view.zoom.depth(), 0);
  // Another letter on the graph keeps its meaning: the current level redrawn.
  b->invoke("ZIP");
  QTest::keyClick(&g, 'x');
  EXPECT_EQ(s.view.zoom.depth(), 1);
}

TEST(Mouse, SpecifiedClicksStay) {
  Bench b;
  loadRamp(b);
  showGraph(b);
  Graph& g = b.graph();
  Store& s = b.store();
  // A left click moves the nearer cursor and draws the rectangle between the cursors.
  g.setCursorPos(1, 120, 100);
  g.setCursorPos(2, 250, 1800);
  QTest::mouseClick(&g, Qt::LeftButton, {}, pixelOf(g, 130, 300));
  const QPointF c1 = g.cursorPos(1);
  EXPECT_NEAR(c1.x(), 130, 1);
  EXPECT_NE(s.view.cursorRect, 0);
  EXPECT_NEAR(b.drive().val("Analy", "CurX"), c1.x(), 1e-4);
  // A right click zooms to the cursors, a double click zooms out.
  QTest::mouseClick(&g, Qt::RightButton, {}, pixelOf(g, 200, 1000));
  EXPECT_EQ(s.view.zoom.depth(), 1);
  EXPECT_NEAR(s.xlo(), c1.x(), 1e-9);
  EXPECT_NEAR(s.xhi(), 250, 1e-9);
  QTest::mouseDClick(&g, Qt::LeftButton, {}, pixelOf(g, 200, 1000));
  EXPECT_EQ(s.view.zoom.depth(), 0);
}

TEST(StatusBar, PointerPointsAndCatalogLinesInView) {
  Bench b;
  loadRamp(b);
  showGraph(b);
  Graph& g = b.graph();
  StatusLine& st = b->statusLine();
  const QPoint p = pixelOf(g, 150, 1000);
  QTest::mouseMove(&g, p);
  EXPECT_EQ(st.pointerText(), QString("x = %1 MHz   y = %2")
                                  .arg(QString::number(g.xAxis->pixelToCoord(p.x()), 'f', 4),
                                       QString::number(g.yAxis->pixelToCoord(p.y()), 'g', 6)));
  EXPECT_EQ(st.countsText(), "Points in view: 200");
  b.drive().commit("SCALING", "X_Scaling", 0);
  b.drive().set("SCALING", "X1", 120);
  b.drive().commit("SCALING", "X2", 180);
  EXPECT_EQ(st.countsText(), "Points in view: 61");
  // A catalog in slot 2 (the ring's "Open Catalog #2", 2 in the catalog table); its lines in
  // view are counted under the same number.
  CatalogLines c;
  c.frequency = {110, 130, 150, 170, 200};
  c.uncertainty.assign(5, 0.01);
  c.logIntensity.assign(5, -3);
  c.lowerEnergy.assign(5, 10);
  c.tag.assign(5, 1);
  c.upperDegeneracy.assign(5, 1);
  c.quantumText.assign(5, QuantumText{});
  c.sortedByFrequency = true;
  b->catalogs().bySlot[2].setLines(std::move(c));
  b.drive().menu("FR");
  EXPECT_EQ(st.countsText(), "Points in view: 61   Catalog lines in view by slot:  2: 3");
}

TEST(StatusBar, ALineLimitThatLeftLinesUnreadIsSaid) {
  Bench b;
  b.dialogs->queuePrompt(true, "50");
  b.drive().menu("SM");
  ASSERT_EQ(b.store().document.maxLines, 50);
  std::string text = "ramp\n";
  for (int i = 0; i < 200; ++i) text += std::to_string(100 + i) + " 1\n";
  reopenFile(b, test::writeTemp("ramp.dat", text));  // 201 lines: cut
  EXPECT_LT(b.store().document.scan.pointCount, 50);
  EXPECT_TRUE(b->statusLine().noticeText().startsWith("Only the first 50 lines of "))
      << b->statusLine().noticeText().toStdString();
  EXPECT_TRUE(b->statusLine().noticeText().contains("ramp.dat"));
  b.dialogs->queuePrompt(true, "1000");
  b.drive().menu("SM");
  loadRamp(b, "ramp2.dat");
  EXPECT_EQ(b->statusLine().noticeText(), "");
}

TEST(FitY, OffKeepsTheHalfRuleOnFitsTheData) {
  Bench b;
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += std::to_string(1000 + i) + " " + std::to_string(1e-4 + 2e-6 * i) + "\n";
  reopenFile(b, test::writeTemp("lockin.dat", text));
  Store& s = b.store();
  EXPECT_EQ(b.drive().ival("SCALING", "FITYDATA"), 0);
  EXPECT_EQ(s.ylo(), -0.5);
  EXPECT_EQ(s.yhi(), 0.5);
  b.drive().commit("SCALING", "FITYDATA", 1);
  const double lo = 1e-4, hi = 1e-4 + 2e-6 * 99, pad = 0.05 * (hi - lo);
  EXPECT_NEAR(s.ylo(), lo - pad, 1e-12);
  EXPECT_NEAR(s.yhi(), hi + pad, 1e-12);
  EXPECT_EQ(s.view.zoom.depth(), 0);  // automatic scaling: the whole data, level 0
  // The wheel on x fits y to the points in view.
  showGraph(b);
  wheel(b.graph(), pixelOf(b.graph(), 1010, 1.5e-4), 5 * 120);
  const long i0 = static_cast<long>(s.xlo()) - 1000, i1 = static_cast<long>(s.xhi()) - 1000;
  const double vlo = 1e-4 + 2e-6 * i0, vhi = 1e-4 + 2e-6 * i1;
  EXPECT_NEAR(s.ylo(), vlo - 0.05 * (vhi - vlo), 1e-12);
  EXPECT_NEAR(s.yhi(), vhi + 0.05 * (vhi - vlo), 1e-12);
  b.drive().commit("SCALING", "FITYDATA", 0);
  EXPECT_EQ(s.ylo(), -0.5);
  EXPECT_EQ(s.yhi(), 0.5);
}

TEST(ScaleSticks, TheTallestStickInViewReachesTheTop) {
  Bench b;
  loadRamp(b);
  b->catalogs().bySlot[0].setLines([] {
    CatalogLines c;
    c.frequency = {150, 160, 170};
    c.uncertainty.assign(3, 0.01);
    c.logIntensity = {-5, -4, -6};
    c.lowerEnergy.assign(3, 0);
    c.tag.assign(3, 1);
    c.upperDegeneracy.assign(3, 1);
    c.quantumText.assign(3, QuantumText{});
    c.sortedByFrequency = true;
    return c;
  }());
  b.drive().menu("FR");
  Store& s = b.store();
  auto tallest = [&] {
    double t = 0;
    for (const QPointF& p : b.graph().plotPoints(s.view.plots.catalog(0))) t = std::max(t, p.y());
    return t;
  };
  ASSERT_NE(s.view.plots.catalog(0), 0);
  const double unscaled = tallest();
  const auto before = b.graph().plotPoints(s.view.plots.catalog(0));
  ASSERT_EQ(before.size(), 3u);
  EXPECT_LT(unscaled, 0.01 * s.yhi());  // at the default intensity: dots at the bottom
  b.drive().commit("CONVO", "SCALESTICKS", 1);
  EXPECT_NEAR(tallest(), s.yhi(), 1e-9 * s.yhi());
  // The sticks keep their proportions.
  const auto pts = b.graph().plotPoints(s.view.plots.catalog(0));
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_NEAR(pts[0].y() / pts[1].y(), before[0].y() / before[1].y(), 1e-9);
  b.drive().commit("CONVO", "SCALESTICKS", 0);
  EXPECT_NEAR(tallest(), unscaled, 1e-12);
}

TEST(Fixes, DataOutsideTheViewComesBackWithF12AndTypedLimits) {
  Bench b;
  loadRamp(b);
  Store& s = b.store();
  b.drive().commit("SCALING", "X_Scaling", 0);
  // Another file far from the current range, read under manual scaling: nothing to see.
  loadRamp(b, "far.dat", 5000);
  EXPECT_EQ(s.view.plots.scan(), 0);
  b.drive().menu("SSA");  // F12
  ASSERT_NE(s.view.plots.scan(), 0);
  EXPECT_EQ(b.graph().plotPointCount(s.view.plots.scan()), 200);
  EXPECT_DOUBLE_EQ(s.xlo(), 5000);
  // Away by typed limits and back by typed limits.
  b.drive().commit("SCALING", "X_Scaling", 0);
  b.drive().set("SCALING", "X1", 10);
  b.drive().commit("SCALING", "X2", 20);
  EXPECT_EQ(s.view.plots.scan(), 0);
  b.drive().set("SCALING", "X1", 5010);
  b.drive().commit("SCALING", "X2", 5019);
  ASSERT_NE(s.view.plots.scan(), 0);
  EXPECT_EQ(b.graph().plotPointCount(s.view.plots.scan()), 10);
  // Erase still ends the scan's display: zooms do not bring it back.
  b.drive().press("Analy", "ERASER");
  b.drive().set("SCALING", "X1", 5000);
  b.drive().commit("SCALING", "X2", 5100);
  EXPECT_EQ(s.view.plots.scan(), 0);
}

TEST(Fixes, TheCursorRectangleFollowsANewFile) {
  Bench b;
  loadRamp(b);
  Graph& g = b.graph();
  g.setCursorPos(1, 150, 500);
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::ValueChanged});
  ASSERT_NE(b.store().view.cursorRect, 0);
  loadRamp(b, "far.dat", 5000);
  const QPointF c1 = g.cursorPos(1), c2 = g.cursorPos(2);
  EXPECT_GE(c1.x(), 5000);  // the cursors came into the new data
  const QRectF r = g.rectangleOf(b.store().view.cursorRect);
  EXPECT_EQ(r, QRectF(c1, c2).normalized());
}

TEST(Fixes, GraphStuffShowsTheColorsPanel) {
  Bench b;
  b->show();
  auto* toggle = qobject_cast<QAbstractButton*>(b->ctrl("Analy", "Colors"));
  ASSERT_NE(toggle, nullptr);
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_TRUE(b->panelVisible("Colors"));
  EXPECT_EQ(toggle->text(), "Hide Stuff");
  EXPECT_GT(b->panel("Colors")->height(), 50);
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_FALSE(b->panelVisible("Colors"));
  EXPECT_EQ(toggle->text(), "Graph Stuff");
}

TEST(Keys, CtrlVPastesInAFieldAndShowsTheCalculatorElsewhere) {
  Bench b;
  b->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(b->mainWindow(), 10000));
  auto* shift = qobject_cast<QDoubleSpinBox*>(b->ctrl("Analy", "INCRSHIFTCAT"));
  ASSERT_NE(shift, nullptr);
  shift->setFocus();
  ASSERT_TRUE(shift->hasFocus());
  shift->selectAll();
  QApplication::clipboard()->setText("2.5");
  QTest::keyClick(shift, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(shift->text(), "2.5");
  EXPECT_FALSE(b->panelVisible("MATH"));
  // Away from a field Ctrl+V stays Tools > View Calculator.
  b.graph().setFocus();
  QTest::keyClick(&b.graph(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(b->panelVisible("MATH"));
}

}  // namespace
}  // namespace mw
