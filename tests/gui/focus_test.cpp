// The keyboard stays with the user through the workbench's own windows coming and going. Run
// under a real X server and window manager (started by the test): on the offscreen platform
// every widget gets its keys whatever the focus, so a lost focus would not show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <string>

#include "gui/gui_support.h"
#include "gui/platform/graph.h"
#include "gui/platform/qt_dialogs.h"
#include "gui/platform/worker.h"
#include "gui/x_session.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }

// A real click at the middle of a widget, through the X server.
bool clickOn(QWidget* w) {
  const QPoint p = w->mapToGlobal(w->rect().center());
  return test::xdotool(
      {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y()), "click", "1"});
}

void openDemoBench(Bench& b) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(demo("demo.lwa")));
  b.drive().menu("OD");
  ASSERT_EQ(b.store().document.scan.pointCount, 4000);
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(demo("demo.cat")));
  b.drive().commit("Analy", "CATRING", 0);
  b->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(b->mainWindow(), 10000));
  b.drive().press("Analy", "SHOWCONVO");
  QTest::qWait(300);
}

// Each simulation mode and shape on the demo ends within a moment; after each the user types a
// temperature into its field and scrolls the graph with an arrow key.
TEST(Focus, KeysReachTheFieldAndTheGraphAfterAQuickSimulation) {
  if (!test::underX()) {
    const test::XRun r = test::runUnderX("Focus.KeysReachTheFieldAndTheGraphAfterAQuickSimulation");
    if (r.skipped) GTEST_SKIP() << r.reason;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return;
  }
  Bench b;
  openDemoBench(b);
  auto* temperature = qobject_cast<QDoubleSpinBox*>(b->ctrl("CONVO", "Temperature"));
  ASSERT_NE(temperature, nullptr);
  struct Case {
    int mode;  // the `CatStyle` value: 1 "Full", 2 "Cutoff"
    int shape;
    const char* typed;
    double kelvin;
  };
  const Case cases[] = {{1, 0, "77", 77.0}, {2, 1, "150", 150.0}, {1, 2, "40", 40.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    b.drive().set("CONVO", "TYPE", c.shape);
    b.drive().commit("CONVO", "CatStyle", c.mode);
    ASSERT_TRUE(b->worker().waitIdle(20000));
    QTest::qWait(200);
    ASSERT_NE(b.store().view.plots.simulation(), 0);

    ASSERT_TRUE(clickOn(temperature));
    ASSERT_TRUE(test::xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(test::xdotool({"type", "--delay", "20", c.typed}));
    ASSERT_TRUE(test::xdotool({"key", "Return"}));
    EXPECT_DOUBLE_EQ(temperature->value(), c.kelvin);
    ASSERT_TRUE(b->worker().waitIdle(20000));  // the new temperature runs the simulation again
    QTest::qWait(200);

    ASSERT_TRUE(clickOn(&b.graph()));
    const double before = b.store().xlo();
    ASSERT_TRUE(test::xdotool({"key", "Right"}));
    EXPECT_GT(b.store().xlo(), before) << "the arrow key did not scroll the graph";
    ASSERT_TRUE(b->worker().waitIdle(20000));
    QTest::qWait(200);
  }
}

// Ctrl+V with the keyboard in a text field pastes there, in a panel of the main window and in
// a dialog over it; elsewhere it stays Tools > "View Calculator". Real keys through the X
// server and a window manager, where the field's claim on the key meets the menu's shortcut.
TEST(Focus, CtrlVPastesIntoAFieldAndADialogsFieldAndShowsTheCalculatorElsewhere) {
  if (!test::underX()) {
    const test::XRun r = test::runUnderX(
        "Focus.CtrlVPastesIntoAFieldAndADialogsFieldAndShowsTheCalculatorElsewhere");
    if (r.skipped) GTEST_SKIP() << r.reason;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return;
  }
  Bench b;
  openDemoBench(b);
  auto* temperature = qobject_cast<QDoubleSpinBox*>(b->ctrl("CONVO", "Temperature"));
  ASSERT_NE(temperature, nullptr);
  QApplication::clipboard()->setText("123");
  ASSERT_TRUE(clickOn(temperature));
  ASSERT_TRUE(test::xdotool({"key", "ctrl+a"}));
  ASSERT_TRUE(test::xdotool({"key", "ctrl+v"}));
  ASSERT_TRUE(test::xdotool({"key", "Return"}));
  EXPECT_DOUBLE_EQ(temperature->value(), 123.0);
  EXPECT_FALSE(b->panelVisible("MATH")) << "Ctrl+V in the field showed the calculator";
  ASSERT_TRUE(b->worker().waitIdle(20000));

  // A prompt of the program's own dialogs over the main window.
  QtDialogs dialogs(b->mainWindow());
  QApplication::clipboard()->setText("pasted text");
  bool typed = false;
  QTimer::singleShot(300, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    QLineEdit* field = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
    if (!field || !clickOn(field)) {
      if (dialog) dialog->close();
      return;
    }
    typed = test::xdotool({"key", "ctrl+a"}) && test::xdotool({"key", "ctrl+v"}) &&
            test::xdotool({"key", "Return"});
  });
  QString answer = "typed before";
  EXPECT_TRUE(dialogs.prompt("Paste", "A field to paste into", 0, answer));
  EXPECT_TRUE(typed);
  EXPECT_EQ(answer.toStdString(), "pasted text");
  EXPECT_FALSE(b->panelVisible("MATH"));

  // On the graph Ctrl+V is the menu's shortcut.
  ASSERT_TRUE(clickOn(&b.graph()));
  ASSERT_TRUE(test::xdotool({"key", "ctrl+v"}));
  QTest::qWait(200);
  EXPECT_TRUE(b->panelVisible("MATH"));
}

}  // namespace
}  // namespace mw
