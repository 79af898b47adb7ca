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
#include <QTest>
#include <string>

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
