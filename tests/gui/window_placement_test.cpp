// Windows that stay on the screen, under a real window manager at a small and a large screen:
// the main window can be made 800 x 600, docking a panel never grows it past the screen,
// hiding one never shrinks it below the size the user gave it, and floating panels open
// beside the graph (when the screen has room) and wholly on the screen, their buttons
// reachable.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <string>

#include "core/fit/line_models.h"
#include "gui/gui_support.h"
#include "gui/platform/graph.h"
#include "gui/x_session.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Settles the window manager's moves and resizes.
void settle() {
  for (int i = 0; i < 6; ++i) QTest::qWait(60);
}

// Every visible button of a panel lies on the screen.
void expectButtonsReachable(QWidget* panel, const char* name) {
  for (QAbstractButton* b : panel->findChildren<QAbstractButton*>()) {
    if (!b->isVisible()) continue;
    const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
    EXPECT_TRUE(available().contains(r))
        << name << " button \"" << b->text().toStdString() << "\" at " << r.x() << "," << r.y()
        << " " << r.width() << "x" << r.height();
  }
}

void expectOnScreen(QWidget* w, const char* name) {
  const QRect f = w->frameGeometry();
  EXPECT_TRUE(available().contains(f))
      << name << " at " << f.x() << "," << f.y() << " " << f.width() << "x" << f.height()
      << " on a screen of " << available().width() << "x" << available().height();
}

void placementBody() {
  Bench b;
  test::openFile(b, test::sourceDir() + "/examples/demo.lwa");
  QMainWindow* main = b->mainWindow();
  b->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main, 10000));
  settle();

  // As small as 800 x 600.
  main->resize(800, 600);
  settle();
  EXPECT_LE(main->width(), 800);
  EXPECT_LE(main->height(), 600);

  // A size the user gives, as large as the screen allows.
  const QRect screen = available();
  const QSize user(std::min(1900, screen.width() - 40), std::min(1000, screen.height() - 60));
  main->resize(user);
  main->move(screen.topLeft());
  settle();
  const QSize given = main->size();

  // Docked panels: the window stays on the screen with each shown, and gets back its size.
  for (const char* name : {"CONVO", "SCALING", "SETTINGS", "Colors", "MATH", "LM", "FitLines"}) {
    SCOPED_TRACE(name);
    QDockWidget* d = b->panelDock(name);
    ASSERT_NE(d, nullptr);
    b->showPanel(name, true);
    settle();
    expectOnScreen(main, "main window");
    if (d->isFloating()) {
      expectOnScreen(d, name);
    }
    expectButtonsReachable(b->panel(name), name);
    b->showPanel(name, false);
    settle();
    EXPECT_GE(main->width(), given.width()) << "hiding " << name << " shrank the window";
    EXPECT_GE(main->height(), given.height()) << "hiding " << name << " shrank the window";
  }

  // A size the user gives while a panel is docked is the user's: closing the panel keeps it.
  b->showPanel("CONVO", true);
  settle();
  const QSize whileDocked(screen.width() - 20, std::min(900, screen.height() - 60));
  main->resize(whileDocked);
  settle();
  const QSize userGave = main->size();
  b->showPanel("CONVO", false);
  settle();
  EXPECT_EQ(main->size(), userGave);

  // Floating panels open beside the graph when the screen has room, and on the screen always.
  main->resize(std::min(1100, screen.width() / 2), std::min(800, screen.height() - 60));
  main->move(screen.topLeft());
  settle();
  for (const char* name : {"Lines", "ASSIGN", "HLines"}) {
    SCOPED_TRACE(name);
    QDockWidget* d = b->panelDock(name);
    ASSERT_NE(d, nullptr);
    d->setFloating(true);
    b->showPanel(name, true);
    settle();
    expectOnScreen(d, name);
    expectButtonsReachable(b->panel(name), name);
    const QRect graph(b.graph().mapToGlobal(QPoint(0, 0)), b.graph().size());
    const bool room = screen.width() - main->frameGeometry().width() >= d->frameGeometry().width();
    if (room)
      EXPECT_FALSE(d->frameGeometry().intersects(graph)) << name << " opened over the graph";
    b->showPanel(name, false);
    settle();
    // Reopened after it was floated once: on the screen again.
    b->showPanel(name, true);
    settle();
    expectOnScreen(d, name);
    b->showPanel(name, false);
    settle();
  }
}

// The scrolling frame a panel's content sits in.
QScrollArea* frameOf(QWidget* panel) {
  for (QWidget* w = panel->parentWidget(); w; w = w->parentWidget())
    if (auto* a = qobject_cast<QScrollArea*>(w)) return a;
  return nullptr;
}

// On a 1600 px wide screen the fit panel docks beside the graph with every column of its
// lines table in view, and the main panel keeps its whole width: no sideways scroll in
// either.
void fitPanelBody() {
  // 600 points from 240000 MHz, 0.05 MHz apart: three Voigt lines over 2, with noise of a
  // laboratory scan (0.05 peak to peak), so the centres show as many decimals as real ones.
  LineShapeParameters p{0.3, 1, 0.05};
  p.lorentzWidth = 0.2;
  const double lines[] = {100.37, 40.0, 230.81, 25.0, 355.5, 60.0};
  std::string text = "fit panel placement scan\n";
  char line[80];
  for (int j = 0; j < 600; ++j) {
    std::snprintf(line, sizeof line, "%.2f %.12f\n", 240000.0 + 0.05 * j,
                  2.0 + lineModel(LineShape::Voigt, j, lines, 6, p) +
                      0.05 * (((j * 7919) % 101) / 100.0 - 0.5));
    text += line;
  }
  Bench b;
  test::openFile(b, test::writeTemp("placement-voigt.dat", text));
  b.drive().set("Analy", "THRESHOLD", 10.0);
  QMainWindow* main = b->mainWindow();
  b->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main, 10000));
  settle();
  b->invoke("SHOWFIT");
  settle();
  QDockWidget* d = b->panelDock("FitLines");
  ASSERT_FALSE(d->isFloating());
  b.drive().set("FitLines", "SWITCH", 0);
  b.drive().set("FitLines", "ConstBase", 2.0);
  b.drive().commit("FitLines", "LineChoice", 3);  // Voigt: both widths in the table
  b.drive().set("FitLines", "FITWIDTH", 1);
  b.drive().press("FitLines", "Fit2");
  auto* table = qobject_cast<QTableWidget*>(b->ctrl("FitLines", "LINETABLE"));
  settle();
  expectOnScreen(main, "main window");
  auto* mainFrame = qobject_cast<QScrollArea*>(main->centralWidget());
  ASSERT_NE(mainFrame, nullptr);
  EXPECT_EQ(mainFrame->horizontalScrollBar()->maximum(), 0)
      << "the main panel scrolls sideways: " << mainFrame->viewport()->width() << " px shown of "
      << mainFrame->widget()->minimumSizeHint().width() << "; the fit panel's dock is "
      << d->width() << " px";
  QScrollArea* fitFrame = frameOf(b->panel("FitLines"));
  ASSERT_NE(fitFrame, nullptr);
  EXPECT_EQ(fitFrame->horizontalScrollBar()->maximum(), 0) << "the fit panel scrolls sideways";
  ASSERT_GT(table->rowCount(), 0);
  EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << "the lines table scrolls sideways";
  for (int c = 0; c < table->columnCount(); ++c)
    for (int r = 0; r < table->rowCount(); ++r)
      if (table->item(r, c))
        EXPECT_GE(table->columnWidth(c),
                  table->fontMetrics().horizontalAdvance(table->item(r, c)->text()))
            << r << ' ' << c;
}

TEST(Windows, FitPanelDocksOnA1600PixelScreen) {
  if (!test::underX()) {
    const test::XRun r =
        test::runUnderX("Windows.FitPanelDocksOnA1600PixelScreen", QSize(1600, 1000));
    if (r.skipped) GTEST_SKIP() << r.reason;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return;
  }
  fitPanelBody();
}

TEST(Windows, StayOnASmallScreen) {
  if (!test::underX()) {
    const test::XRun r = test::runUnderX("Windows.StayOnASmallScreen", QSize(1024, 768));
    if (r.skipped) GTEST_SKIP() << r.reason;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return;
  }
  placementBody();
}

TEST(Windows, StayOnALargeScreen) {
  if (!test::underX()) {
    const test::XRun r = test::runUnderX("Windows.StayOnALargeScreen", QSize(2560, 1440));
    if (r.skipped) GTEST_SKIP() << r.reason;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return;
  }
  placementBody();
}

}  // namespace
}  // namespace mw
