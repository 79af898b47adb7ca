// The Curves list with real events: the dock's check marks and Remove button, the graph's
// context menu (Ctrl+right click); the legend names exactly what is shown; each overlay keeps
// a colour of its own; figures leave the cursors out unless asked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/fit/line_models.h"
#include "gui/curves.h"
#include "gui/gui_support.h"
#include "gui/platform/check_list.h"
#include "gui/platform/worker.h"
#include "gui/undo_steps.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

// 600 points from 5000 MHz, 0.05 MHz apart: three second-derivative Gaussian lines of width
// 0.4 MHz over the baseline 7 + 0.01 j (a fit finds them).
std::string writeLines(const std::string& name) {
  const std::vector<double> lines = {100.37, 40.0, 230.81, 25.0, 355.5, 60.0};
  const LineShapeParameters p{0.4, 1, 0.05};
  std::string text = "three lines on a slope\n";
  char line[80];
  for (int j = 0; j < 600; ++j) {
    const double y =
        7.0 + 0.01 * j +
        secondDerivativeGaussianLines(j, lines.data(), static_cast<int>(lines.size()), p);
    std::snprintf(line, sizeof line, "%.2f %.12f\n", 5000.0 + 0.05 * j, y);
    text += line;
  }
  return test::writeTemp(name, text);
}

bool listed(Bench& b, const std::string& id) {
  for (const Curve& c : drawnCurves(*b))
    if (c.id == id) return true;
  return false;
}

// The fit and its residual, then the fit panel's Exit.
void fitAndExit(Bench& b) {
  b.drive().commit("Analy", "THRESHOLD", 10.0);
  b.drive().set("FitLines", "ConstBase", 7.0);
  b.drive().set("FitLines", "Linear_Base", 0.01);
  b.dialogs->queueYesNo(1);
  b.drive().press("FitLines", "Fit2");
  ASSERT_NE(b.store().view.plots.fit(), 0);
  ASSERT_NE(b.store().view.plots.fitResidual(), 0);
  QTest::mouseClick(qobject_cast<QAbstractButton*>(b->ctrl("FitLines", "Cancel")), Qt::LeftButton);
}

// A calculator result: buffer 1 a polynomial, drawn over the scan.
void calculatorResult(Bench& b) {
  b.drive().commit("MATH", "BUFFER1", 3);
  b.drive().commit("MATH", "MATH_SHOW", 1);
  ASSERT_NE(b.store().view.plots.calculator(), 0);
}

// Everything the list knows, drawn over the scan of the fit file: the fit and its residual, a
// calculator result, catalog slot 0's sticks and harmonic sticks, the simulation, a line
// label and the cursor rectangle.
void drawEverything(Bench& b) {
  test::openFile(b, writeLines("overlays_all.dat"));
  fitAndExit(b);
  if (::testing::Test::HasFatalFailure()) return;
  calculatorResult(b);
  if (::testing::Test::HasFatalFailure()) return;
  b.dialogs->queueFile(Dialogs::kExisting,
                       QString::fromStdString(test::fixture("catalog/overlays.cat")));
  b.drive().commit("Analy", "CATRING", 0);
  b.drive().set("CONVO", "harm", 1000);
  b.drive().commit("CONVO", "harm_1", 1001);
  b.drive().commit("CONVO", "CatStyle", 1);  // a simulated spectrum
  ASSERT_TRUE(b->worker().waitIdle(20000));
  QApplication::processEvents();
  b->invoke("Change_LABEL");
  auto* peaks = qobject_cast<CheckList*>(b->ctrl("Lines", "PEAKLIST"));
  ASSERT_GT(peaks->count(), 0);
  peaks->setChecked(0, true);
  b->invoke("Plot_picks");
  b.graph().setCursorPos(1, 5005, 0);
  b.graph().setCursorPos(2, 5010, 20);
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::ValueChanged});
  for (const char* id : {"scan", "simulation", "fit", "fitResidual", "calculator", "catalog0",
                         "harmonic0", "labels", "cursorRect", "cursors"})
    ASSERT_TRUE(listed(b, id)) << id;
}

// Ctrl+right click on the graph: the press (which must not zoom in) and the context-menu
// event the window system sends with it.
QMenu* openContextMenu(Bench& b) {
  Graph& g = b.graph();
  const QPoint at = g.axisRect()->rect().center();
  const ViewRange before = b.store().view.zoom.current();
  QTest::mouseClick(&g, Qt::RightButton, Qt::ControlModifier, at);
  EXPECT_EQ(b.store().view.zoom.current().xlo, before.xlo) << "Ctrl+right click zoomed in";
  QContextMenuEvent e(QContextMenuEvent::Mouse, at, g.mapToGlobal(at), Qt::ControlModifier);
  QApplication::sendEvent(&g, &e);
  QMenu* menu = g.findChild<QMenu*>("CURVEMENU");
  return menu && menu->isVisible() ? menu : nullptr;
}

void clickAction(QMenu* menu, const QString& name) {
  QAction* a = menu->findChild<QAction*>(name);
  ASSERT_NE(a, nullptr) << name.toStdString();
  QMenu* owner = menu;
  if (!menu->actions().contains(a)) {
    // In the "Remove" submenu: its entry made active opens it.
    QPointer<QMenu> sub = menu->findChild<QMenu*>("CURVEMENU_REMOVE");
    ASSERT_TRUE(sub);
    menu->setActiveAction(sub->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([sub] { return sub && sub->isVisible(); }, 2000));
    owner = sub;
  }
  QTest::mouseClick(owner, Qt::LeftButton, {}, owner->actionGeometry(a).center());
}

// The plots of a listed item's kind, as the store holds them.
std::vector<int> handlesOf(Bench& b, const std::string& id) {
  PlotHandles& p = b.store().view.plots;
  if (id == "scan") return {p.scan()};
  if (id == "simulation") return {p.simulation()};
  if (id == "fit") return {p.fit()};
  if (id == "fitResidual") return {p.fitResidual()};
  if (id == "calculator") return {p.calculator()};
  if (id == "catalog0") return {p.catalog(0)};
  if (id == "harmonic0") return {p.harmonic(0)};
  if (id == "cursorRect") return {b.store().view.cursorRect};
  if (id == "labels") return b.store().view.labelPlots;
  return {};
}

bool drawnAndVisible(Bench& b, const std::string& id) {
  if (id == "cursors") return b.graph().cursorsVisible();
  const std::vector<int> hs = handlesOf(b, id);
  if (hs.empty()) return false;
  for (int h : hs)
    if (!h || !b.graph().plotVisible(h)) return false;
  return true;
}

// The residual drawn again by an undo and a redo keeps its own colour (it took the
// calculator's).
TEST(Overlays, AResidualPutBackByRedoKeepsItsOwnColour) {
  Bench b;
  test::openFile(b, writeLines("overlays_redo.dat"));
  fitAndExit(b);
  if (HasFatalFailure()) return;
  PlotHandles& p = b.store().view.plots;
  const int own = b.graph().plotColor(p.fitResidual());
  EXPECT_EQ(own, b.store().view.look.residualColor);
  while (b.store().view.plots.fitResidual() != 0 && b->history().canUndo()) b->invoke("EUNDO");
  ASSERT_EQ(p.fitResidual(), 0);
  while (p.fitResidual() == 0 && b->history().canRedo()) b->invoke("EREDO");
  ASSERT_NE(p.fitResidual(), 0);
  EXPECT_EQ(b.graph().plotColor(p.fitResidual()), own);
  EXPECT_NE(b.graph().plotColor(p.fitResidual()), b.store().view.look.mathColor);
}

TEST(Overlays, AfterAFitItsExitAndACalculatorResultTheLegendNamesWhatIsDrawn) {
  Bench b;
  b->show();  // the dock on screen, for the clicks and keys
  test::openFile(b, writeLines("overlays_legend.dat"));
  fitAndExit(b);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(b->panelVisible("FitLines"));
  calculatorResult(b);
  if (HasFatalFailure()) return;
  const QStringList all = {"Scan: overlays_legend.dat", "Fitted lines", "Data less fitted lines",
                           "Calculator result"};
  EXPECT_EQ(b.graph().legendNames(), all);
  // The residual and the calculator result no longer share one colour; neither takes the
  // scan's or the fit's.
  PlotHandles& p = b.store().view.plots;
  const int residual = b.graph().plotColor(p.fitResidual()),
            calc = b.graph().plotColor(p.calculator());
  EXPECT_NE(residual, calc);
  for (int other : {b.graph().plotColor(p.scan()), b.graph().plotColor(p.fit())}) {
    EXPECT_NE(residual, other);
    EXPECT_NE(calc, other);
  }

  // The dock: hiding the fitted lines by their check mark (a click on the row, then Space)
  // takes them out of the legend and out of sight; removing the calculator result with the
  // Remove button takes it off the graph.
  b.drive().menu("show_curves");
  ASSERT_TRUE(b->panelVisible("Curves"));
  auto* list = qobject_cast<CheckList*>(b->ctrl("Curves", "CURVELIST"));
  // The four curves and the cursors (their rectangle comes with the first cursor move).
  ASSERT_EQ(list->count(), 5);
  const auto rowOf = [&](const QString& name) {
    for (int i = 0; i < list->count(); ++i)
      if (QString::fromStdString(std::string(list->label(i))) == name) return i;
    return -1;
  };
  const int fitRow = rowOf("Fitted lines");
  ASSERT_GE(fitRow, 0);
  const QRect fitRect = list->visualRect(list->model()->index(fitRow, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, fitRect.center());
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_FALSE(list->isChecked(fitRow));
  EXPECT_FALSE(b.graph().plotVisible(p.fit()));
  EXPECT_EQ(b.graph().legendNames(), (QStringList{"Scan: overlays_legend.dat",
                                                  "Data less fitted lines", "Calculator result"}));

  const int calcRow = rowOf("Calculator result");
  ASSERT_GE(calcRow, 0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(calcRow, 0)).center());
  QTest::mouseClick(qobject_cast<QAbstractButton*>(b->ctrl("Curves", "REMOVECURVE")),
                    Qt::LeftButton);
  EXPECT_EQ(b.store().view.plots.calculator(), 0);
  EXPECT_EQ(rowOf("Calculator result"), -1);
  EXPECT_EQ(b.graph().legendNames(),
            (QStringList{"Scan: overlays_legend.dat", "Data less fitted lines"}));

  // Unticking "Legend" takes the legend away; the fitted lines come back with their tick.
  QTest::mouseClick(qobject_cast<QAbstractButton*>(b->ctrl("Curves", "CURVELEGEND")),
                    Qt::LeftButton);
  EXPECT_TRUE(b.graph().legendNames().isEmpty());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(rowOf("Fitted lines"), 0)).center());
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_TRUE(b.graph().plotVisible(b.store().view.plots.fit()));
}

TEST(Overlays, EachKindHidesStaysHiddenWhenDrawnAgainShowsAndIsRemoved) {
  const char* ids[] = {"scan",     "simulation", "fit",    "fitResidual", "calculator",
                       "catalog0", "harmonic0",  "labels", "cursorRect",  "cursors"};
  for (const char* id : ids) {
    SCOPED_TRACE(id);
    Bench b;
    b->show();  // the menu pops up over a window on screen
    drawEverything(b);
    if (HasFatalFailure()) return;
    const QString showName = QString("show_") + id;

    QMenu* menu = openContextMenu(b);
    ASSERT_NE(menu, nullptr);
    clickAction(menu, showName);
    EXPECT_FALSE(drawnAndVisible(b, id));
    EXPECT_TRUE(listed(b, id)) << "a hidden item stays on the list";
    // A zoom draws the plots again under new handles: they stay hidden.
    b->invoke("ZIP");  // zoom in
    b->invoke("ZOP");
    ASSERT_TRUE(b->worker().waitIdle(20000));
    QApplication::processEvents();
    if (std::string(id) != "cursors") {
      for (int h : handlesOf(b, id))
        if (h) EXPECT_FALSE(b.graph().plotVisible(h));
    } else {
      EXPECT_FALSE(b.graph().cursorsVisible());
    }
    for (const QString& name : b.graph().legendNames())
      for (const Curve& c : drawnCurves(*b))
        if (c.id == id) EXPECT_NE(name, c.name) << "a hidden curve is not in the legend";

    menu = openContextMenu(b);
    ASSERT_NE(menu, nullptr);
    clickAction(menu, showName);
    EXPECT_TRUE(drawnAndVisible(b, id));

    menu = openContextMenu(b);
    ASSERT_NE(menu, nullptr);
    QAction* remove = menu->findChild<QAction*>(QString("remove_") + id);
    if (std::string(id) == "cursors") {
      EXPECT_EQ(remove, nullptr) << "the cursors can be hidden, not removed";
      menu->close();
      continue;
    }
    clickAction(menu, QString("remove_") + id);
    EXPECT_FALSE(listed(b, id));
    for (int h : handlesOf(b, id)) EXPECT_EQ(h, 0);
  }
}

// Pixels of the cursors' colours and of black inside the plot area (away from the axes).
struct CursorPixels {
  int cursors = 0, black = 0;
};
CursorPixels cursorPixels(const QImage& img) {
  CursorPixels n;
  const QRect inner(img.width() / 5, img.height() / 5, img.width() * 3 / 5, img.height() * 3 / 5);
  for (int y = inner.top(); y <= inner.bottom(); ++y)
    for (int x = inner.left(); x <= inner.right(); ++x) {
      const QRgb c = img.pixel(x, y);
      const int r = qRed(c), g = qGreen(c), bl = qBlue(c);
      if ((r > 150 && g < 60 && bl < 60) || (bl > 150 && r < 60 && g < 60)) ++n.cursors;
      if (r < 130 && g < 130 && bl < 130) ++n.black;  // the outline, antialiased
    }
  return n;
}

TEST(Overlays, FiguresHoldNoCursorUnlessAsked) {
  struct Case {
    const char* how;
    bool include;
  } cases[] = {{"png", false}, {"png", true},        {"svg", false},
               {"svg", true},  {"clipboard", false}, {"clipboard", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + (c.include ? " with cursors" : " without cursors"));
    Bench b;
    test::openFile(b, writeLines("overlays_figure.dat"));
    // Only the cursors and their rectangle inside the plot area: the scan is hidden.
    setCurveShown(*b, "scan", false);
    b.graph().setCursorPos(1, 5008, 8);
    b.graph().setCursorPos(2, 5020, 14);
    b->invoke("Graph", Event{"Analy", "GRAPH", EventType::ValueChanged});
    ASSERT_NE(b.store().view.cursorRect, 0);
    FigureSize size{800, 500, 96, c.include};
    const std::string how = c.how;
    QImage img;
    if (how == "clipboard") {
      // Copy Graph takes the dialog's last choice.
      b.store().dialogs.figureSize.includeCursors = c.include;
      b.drive().menu("ECG");
      img = QGuiApplication::clipboard()->image();
    } else {
      const std::string path = test::tempDir() + "/overlays_figure." + how;
      b.dialogs->queueFigureSize(true, size);
      b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(path));
      b.drive().menu("FEGI");
      ASSERT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages[0].text.toStdString();
      if (how == "png") {
        img.load(QString::fromStdString(path));
      } else {
        const QString svg = QString::fromUtf8(test::slurp(path).c_str());
        // The cursors' pens (dark red, dark blue) appear only when asked.
        EXPECT_EQ(svg.contains("#c80000", Qt::CaseInsensitive), c.include);
        EXPECT_EQ(svg.contains("#0000c8", Qt::CaseInsensitive), c.include);
        continue;
      }
    }
    ASSERT_FALSE(img.isNull());
    const CursorPixels n = cursorPixels(img);
    if (c.include) {
      EXPECT_GT(n.cursors, 100);
      EXPECT_GT(n.black, 100);  // the rectangle's outline
    } else {
      EXPECT_EQ(n.cursors, 0);
      EXPECT_EQ(n.black, 0);
    }
    // The screen keeps its cursors and rectangle.
    EXPECT_TRUE(b.graph().cursorsVisible());
    EXPECT_TRUE(b.graph().plotVisible(b.store().view.cursorRect));
  }
}

}  // namespace
}  // namespace mw
