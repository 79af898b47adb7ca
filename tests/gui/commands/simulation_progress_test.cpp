// The simulation's progress: a progress bar with a percentage in a window over the main window
// that never takes the keyboard, the same progress in the status bar, and closing the window
// (the window manager's close button) cancelling the run, whose partial sum is drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProgressBar>
#include <QTest>
#include <string>

#include "gui/gui_support.h"
#include "gui/platform/worker.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }

TEST(SimulationProgress, BarOverTheWindowStatusBarAndCloseCancels) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  for (int slot = 0; slot < 8; ++slot) {
    b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(demo("demo.cat")));
    b.drive().commit("Analy", "CATRING", slot);
  }
  b->mainWindow()->resize(1200, 800);
  b->show();
  QApplication::processEvents();
  auto* bar = qobject_cast<QProgressBar*>(b->ctrl("SIMWORK", "SIMPCT"));
  ASSERT_NE(bar, nullptr) << "a progress bar, not a slider that looks draggable";
  EXPECT_TRUE(bar->format().contains("%p%"));

  // A long run: 150 GHz at 0.02 MHz, every Lorentzian line of eight slots summed over every
  // point.
  b.drive().set("CONVO", "TYPE", 2);
  b.drive().commit("SCALING", "X_Scaling", 0);
  b.drive().set("SCALING", "X1", 100000.0);
  b.drive().commit("SCALING", "X2", 250000.0);
  b.drive().set("CONVO", "INCREMENT", 0.02);
  QWidget* focused = b->ctrl("Analy", "THRESHOLD");
  focused->setFocus();
  b.drive().commit("CONVO", "CatStyle", 1);  // "Full"
  QWidget* window = b->panel("SIMWORK");
  QElapsedTimer t;
  t.start();
  while (!(window->isVisible() && b->statusLine().progressShown() > 0) && t.elapsed() < 20000 &&
         b->worker().busy())
    QTest::qWait(5);
  ASSERT_TRUE(b->worker().busy()) << "the run ended before it could be watched";
  EXPECT_TRUE(window->isVisible());
  EXPECT_GT(b->statusLine().progressShown(), 0);
  // Shown without being activated (the offscreen platform activates every window it shows;
  // that the keyboard stays with the user is tested under a window manager, suite Focus).
  EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(b->mainWindow()->frameGeometry().intersects(window->frameGeometry()))
      << "the progress window opens over the main window";

  // The window manager's close button: the run stops and its partial sum is drawn.
  window->close();
  ASSERT_TRUE(b->worker().waitIdle(20000));
  QApplication::processEvents();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(b->statusLine().progressShown(), -1);
  ASSERT_NE(b.store().view.plots.simulation(), 0);
  EXPECT_EQ(b->simulation().points(), simulationPoints(150000.0, 0.02));
  EXPECT_EQ(QApplication::focusWidget(), focused);
}

}  // namespace
}  // namespace mw
