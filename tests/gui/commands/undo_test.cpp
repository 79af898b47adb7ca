// The undo history: every kind of step done, undone with Ctrl+Z and redone with Ctrl+Shift+Z
// or Ctrl+Y, the whole bench compared with its state before and after; the Edit menu's names,
// "History…", the 200-step limit, view changes that are no steps, and appends taken back only
// while their bytes are still in the file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/workspace/workspace.h"
#include "gui/bench_state.h"
#include "gui/gui_support.h"
#include "gui/platform/check_list.h"
#include "gui/undo_history.h"
#include "gui/workspace_session.h"
#include "gui/workspace_state.h"
#include "test_support.h"

namespace mw {
namespace {

namespace fs = std::filesystem;
using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }
QString q(const std::string& s) { return QString::fromStdString(s); }

// The file answer is queued before the commit, because committing the slot number to the ring is
// what brings up the file dialog. The catalog goes into the slot that is committed.
void openCatalog(Bench& b, int slot, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, q(path));
  b.drive().commit("Analy", "CATRING", slot);
}

// The main window on screen and active, so its shortcuts take key presses.
void showWindow(Bench& b) {
  QMainWindow* w = b->mainWindow();
  w->show();
  QApplication::setActiveWindow(w);
  // Runs the pending show and activation events before the caller sends its first key, since a
  // shortcut of a window that is not active does not fire.
  QApplication::processEvents();
}

enum class Key { CtrlZ, CtrlShiftZ, CtrlY };
// Sends the keys to the main window, so a step goes through the menu's shortcuts and not straight
// to the callback as b->invoke("EUNDO") does. The window must have been through showWindow first.
void press(Bench& b, Key k) {
  QMainWindow* w = b->mainWindow();
  switch (k) {
    case Key::CtrlZ:
      QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
      break;
    case Key::CtrlShiftZ:
      QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
      break;
    case Key::CtrlY:
      QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
      break;
  }
  QApplication::processEvents();
}

QString menuText(Bench& b, const char* callback) { return b->menuItem(callback)->text(); }

// What the bench holds: the captured workspace (its saved form), the document beside it, and
// the measured lines and all three lists item by item with their check marks (the undo
// history itself keeps only the search for what the peak finder found).
struct Snapshot {
  Workspace workspace;
  // A shared pointer to an immutable state, so a Snapshot can be held across later steps without
  // those steps altering it.
  std::shared_ptr<const BenchState> state;
  PeakStore peaks;
  // In the order snap fills them: 0 the peak list, 1 the harmonic list, 2 the assignments.
  // sameBench gives these indices in its messages.
  std::array<CheckListItems, 3> lists;
};
// Reads the lines and lists from the live store and controls, not from the history, so that a step
// which keeps only the search is still checked by what it put back.
Snapshot snap(Bench& b) {
  auto list = [&](const char* panel, const char* name) {
    return itemsOf(qobject_cast<CheckList*>(b->ctrl(panel, name)));
  };
  return {captureWorkspace(*b),
          captureBenchState(*b, nullptr),
          b.store().document.lineLists.peaks,
          {list("Lines", "PEAKLIST"), list("HLines", "PEAKLIST"), list("ASSIGN", "ASSIGNMENTS")}};
}

::testing::AssertionResult sameBench(Bench& b, const Snapshot& want) {
  // Takes a second snapshot and compares it in stages: saved form, measured lines, the three
  // lists, then the document. The first stage that differs returns, so its message describes that
  // stage and says nothing of the later ones.
  const Snapshot now = snap(b);
  if (!sameSaved(now.workspace, want.workspace)) {
    // The lines of the saved form that differ.
    const QStringList got = q(workspaceJson(now.workspace, "/x.mwb")).split('\n');
    // Both sides are written for the same made-up path, so the path cannot itself cause a
    // difference between the two texts.
    const QStringList wanted = q(workspaceJson(want.workspace, "/x.mwb")).split('\n');
    auto failure = ::testing::AssertionFailure() << "the workspace differs:";
    // Runs to the longer of the two texts. QStringList::value gives an empty string past the end,
    // so lines present on one side only are reported without an index out of range.
    for (int i = 0; i < std::max(got.size(), wanted.size()); ++i)
      if (got.value(i) != wanted.value(i))
        failure << "\n  line " << i << ": " << got.value(i).toStdString() << "  wanted "
                << wanted.value(i).toStdString();
    return failure;
  }
  if (!(now.peaks == want.peaks))
    return ::testing::AssertionFailure()
           << "the measured lines differ: " << now.peaks.size() << " wanted " << want.peaks.size();
  // A list differs by its items or by its check marks. The message gives the number of items and
  // of checked ones for both sides, so equal counts in it mean that other labels or other marks
  // are to blame.
  for (int i = 0; i < 3; ++i)
    if (!(now.lists[i] == want.lists[i]))
      return ::testing::AssertionFailure()
             << "list " << i << " differs: " << now.lists[i].labels.size() << " items, "
             << std::count(now.lists[i].checked.begin(), now.lists[i].checked.end(), 1)
             << " checked; wanted " << want.lists[i].labels.size() << ", "
             << std::count(want.lists[i].checked.begin(), want.lists[i].checked.end(), 1);
  if (!sameDocument(*now.state, *want.state)) {
    // In the message x is the bench now and y the wanted one. Most digits are the result of a
    // comparison, but after "measured lines kept" and "lists kept" they are flags in pairs, now
    // and then wanted: "10" there means kept now and not in the wanted state.
    const BenchState& x = *now.state;
    const BenchState& y = *want.state;
    return ::testing::AssertionFailure()
           << "the document differs: scan " << (x.document->scan == y.document->scan) << ", texts "
           << (x.document->texts == y.document->texts) << ", fit "
           << (x.document->fit == y.document->fit) << (x.document->overlays == y.document->overlays)
           << ", calc " << (x.document->calc == y.document->calc) << ", line lists "
           << (x.document->lineLists == y.document->lineLists) << ", slots "
           << (x.catalogSlots == y.catalogSlots) << ", rings " << (x.catalogRing == y.catalogRing)
           << (x.dataRing == y.dataRing) << (x.columns == y.columns) << ", measured lines kept "
           << x.peaksKept << y.peaksKept << ", lists kept " << bool(x.lists[0]) << bool(y.lists[0])
           << bool(x.lists[1]) << bool(y.lists[1]) << " (1: the same)";
  }
  return ::testing::AssertionSuccess();
}

// One step of the history. The cases run in order on a single bench, so an act may rely on what
// earlier ones left: the shift, intensity and colour cases need the catalog that the second case
// opened in slot 3.
struct StepCase {
  const char* stepName;  // as the Edit menu names it
  std::function<void(Bench&)> act;
};

TEST(Undo, EveryKindOfStepIsUndoneAndRedoneAndTheWholeBenchComesBack) {
  Bench b;
  showWindow(b);
  const std::string cat = demo("demo.cat");
  const std::string ws = test::tempDir() + "/undo-steps.mwb";
  // The order matters: the scan comes first, the catalog before its settings, the threshold before
  // the picks and checks, and the two closing steps after everything that needs the files. A new
  // case belongs where its input is already there.
  const std::vector<StepCase> cases = {
      {"Open demo.lwa", [](Bench& b) { test::openFile(b, demo("demo.lwa")); }},
      {"Open Catalog demo.cat in Slot 3", [&](Bench& b) { openCatalog(b, 3, cat); }},
      {"Shift Catalog in Slot 3", [](Bench& b) { b.drive().commit("Analy", "SHIFTER", 0.25); }},
      {"Intensity of Slot 3", [](Bench& b) { b.drive().commit("CONVO", "FINEINT", 2.5); }},
      {"Colour of Slot 3", [](Bench& b) { b.drive().commit("Analy", "COLORNUM_M", 0x00AA44); }},
      {"Temperature", [](Bench& b) { b.drive().commit("CONVO", "Temperature", 150.5); }},
      {"Harmonics", [](Bench& b) { b.drive().commit("CONVO", "HARM_PCT", 40); }},
      {"Simulation Settings", [](Bench& b) { b.drive().commit("CONVO", "SCALESIM", 1); }},
      {"Conditioning", [](Bench& b) { b.drive().commit("SETTINGS", "SMOOTH", 5); }},
      {"Threshold",
       [](Bench& b) {
         // Taken at 40 percent of the shown y range, so the value lies inside the view whatever
         // scaling the conditioning step before it has left.
         const double lo = b.store().ylo(), hi = b.store().yhi();
         b.drive().commit("Analy", "THRESHOLD", lo + 0.4 * (hi - lo));
       }},
      {"Peaklist to Picks", [](Bench& b) { b.drive().press("Analy", "XY_Data_2"); }},
      {"Checks", [](Bench& b) { b.drive().press("Lines", "TOGGLE"); }},
      {"Label Switch", [](Bench& b) { b.drive().press("Lines", "Label"); }},
      {"Check Marks",
       [](Bench& b) {
         b->invoke("Plot_picks", Event{"Lines", "PEAKLIST"});
       }},
      {"Mark Lines",
       [](Bench& b) {
         // The check mark is removed inside the step, after the snapshot "before" was taken. Undo
         // therefore has to bring back the mark as well as what the button changed.
         qobject_cast<CheckList*>(b->ctrl("Lines", "PEAKLIST"))->setChecked(0, false);
         b.drive().press("Lines", "MarkLines");
       }},
      {"Fit Settings", [](Bench& b) { b.drive().commit("FitLines", "Linewidth", 0.75); }},
      {"Fit Baseline", [](Bench& b) { b.drive().press("FitLines", "GOFITBASE"); }},
      {"Calculator", [](Bench& b) { b.drive().commit("MATH", "SCALAR", 3.5); }},
      {"Store Result", [](Bench& b) { b.drive().menu("STORE_MATH"); }},
      {"Close Catalog in Slot 3", [](Bench& b) { b.drive().press("Analy", "Close_Cat"); }},
      {"Close Data File", [](Bench& b) { b.drive().press("Analy", "data_close"); }},
      {"Open Workspace undo-steps.mwb",
       [&](Bench& b) {
         // Both answers are queued before the menu call, which runs its dialogs to the end. The
         // question about unsaved changes comes up because the loop closes the data file after
         // saving this workspace.
         b.dialogs->queueUnsavedChanges(Dialogs::kDiscardThem);
         b.dialogs->queueFile(Dialogs::kExisting, q(ws));
         b.drive().menu("OpenWorkspace");
       }},
  };
  // The history position the test expects. It goes up by one for each case, so an act that records
  // two steps, or none, fails at the position check.
  int done = 0;
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.stepName);
    // rfind with start 0 can match at the beginning only, so this is a test for the prefix.
    if (std::string(c.stepName).rfind("Open Workspace", 0) == 0) {
      // A workspace of the bench a few steps back, saved and the bench changed since.
      test::openFile(b, demo("demo.lwa"));
      openCatalog(b, 1, cat);
      ASSERT_TRUE(saveWorkspaceTo(*b, q(ws)));
      b.drive().press("Analy", "data_close");
      // The opening and closing just above add steps of their own that are no cases, so the
      // expected position is read from the history again instead of being counted.
      done = b->history().position();
    }
    const Snapshot before = snap(b);
    c.act(b);
    const Snapshot after = snap(b);
    // Without this check a step that did nothing would pass everything below, since before and
    // after would be the same bench.
    ASSERT_FALSE(sameDocument(*before.state, *after.state)) << "the step changed nothing";
    ++done;
    ASSERT_EQ(b->history().position(), done);
    EXPECT_EQ(menuText(b, "EUNDO"), QString("Undo ") + c.stepName);
    press(b, Key::CtrlZ);
    EXPECT_TRUE(sameBench(b, before));
    EXPECT_EQ(menuText(b, "EREDO"), QString("Redo ") + c.stepName);
    // Both redo keys get their turn: an odd position uses Ctrl+Shift+Z, an even one Ctrl+Y. The
    // first case, at position 1, is redone with Ctrl+Shift+Z and the second with Ctrl+Y.
    press(b, done % 2 ? Key::CtrlShiftZ : Key::CtrlY);
    EXPECT_TRUE(sameBench(b, after));
    EXPECT_EQ(b->history().position(), done);
  }
  // The text after << is evaluated on failure only, so front() is not called on an empty list.
  EXPECT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages.front().text.toStdString();
}

TEST(Undo, ViewChangesAreNoStepsAndUndoKeepsTheView) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  b.drive().commit("CONVO", "Temperature", 120);
  // Counted after the temperature, the last real step. The three view changes that follow must
  // leave this number as it is.
  const int steps = b->history().position();
  const double x1 = b.store().xlo(), x2 = b.store().xhi();
  b.drive().commit("SCALING", "X1", x1 + 0.25 * (x2 - x1));
  b.drive().menu("ZIP");
  b.drive().commit("SCALING", "X2", x2 - 0.25 * (x2 - x1));
  EXPECT_EQ(b->history().position(), steps);
  const ViewRange zoomed = b.store().view.zoom.current();
  // The newest step is still the temperature, so a single undo takes 120 back to 300 although the
  // view was changed in between, and the zoom level must stay.
  b->invoke("EUNDO");
  EXPECT_DOUBLE_EQ(b.drive().val("CONVO", "Temperature"), 300.0);
  EXPECT_EQ(b.store().view.zoom.current(), zoomed);
}

// What the peak finder found is kept as the search, not as the lines (a noisy scan finds
// hundreds of thousands); a list with a check mark of the user's is kept as it is. Undo and redo
// still put back the same lines and the same check marks.
TEST(Undo, FoundLinesAreKeptAsTheirSearchAndCheckedListsAsTheyAre) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  auto* plain = qobject_cast<CheckList*>(b->ctrl("Lines", "PEAKLIST"));
  const double lo = b.store().ylo(), hi = b.store().yhi();
  b.drive().commit("Analy", "THRESHOLD", lo + 0.3 * (hi - lo));
  ASSERT_GT(plain->count(), 2);
  const Snapshot found = snap(b);
  // Looks into the history itself: the last step's state after it was done. Here the peaks must be
  // absent and the list pointers null, which shows that only the search was stored.
  const BenchState& foundStep = *b->history().steps().back().after;
  EXPECT_FALSE(foundStep.peaksKept);
  EXPECT_EQ(foundStep.lists[0], nullptr);
  EXPECT_EQ(foundStep.lists[1], nullptr);
  EXPECT_TRUE(foundStep.document->lineLists.peaks.empty());

  plain->setChecked(1, true);
  // Called by hand after the mark is set in code, so that the mark is part of the state recorded
  // in the newest step.
  b->invoke("Plot_picks", Event{"Lines", "PEAKLIST"});
  const Snapshot checked = snap(b);
  const BenchState& checkedStep = *b->history().steps().back().after;
  ASSERT_NE(checkedStep.lists[0], nullptr);
  EXPECT_EQ(checkedStep.lists[0]->checked[1], 1);
  EXPECT_EQ(checkedStep.lists[1], nullptr);  // the harmonic list is still the finder's

  b.drive().commit("Analy", "THRESHOLD", lo + 0.6 * (hi - lo));
  const Snapshot higher = snap(b);
  // The higher threshold must really have changed the lines, or the undo below would have nothing
  // to put back.
  ASSERT_FALSE(higher.peaks == checked.peaks);
  // Walks the three states down and up again: higher to checked, checked to found, then forward in
  // the same order. The first undo has to restore a list kept item by item, the second one found
  // again by its search.
  b->invoke("EUNDO");
  EXPECT_TRUE(sameBench(b, checked));
  EXPECT_TRUE(plain->isChecked(1));
  b->invoke("EUNDO");
  EXPECT_TRUE(sameBench(b, found));
  b->invoke("EREDO");
  EXPECT_TRUE(sameBench(b, checked));
  b->invoke("EREDO");
  EXPECT_TRUE(sameBench(b, higher));
}

// A step that changes one setting shares the calculator's buffers and the rest of the document
// with the step before, instead of copying them.
TEST(Undo, AStepSharesTheDocumentsArraysItDidNotChange) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  b.drive().commit("MATH", "SCALAR", 3.5);
  ASSERT_FALSE(b.store().document.calc.state.result.empty());
  // With n steps so far, index n - 1 is the scalar's step and index n the temperature's, once it
  // has been added.
  const int n = static_cast<int>(b->history().steps().size());
  b.drive().commit("CONVO", "Temperature", 150);
  ASSERT_EQ(static_cast<int>(b->history().steps().size()), n + 1);
  const BenchState& was = *b->history().steps()[n - 1].after;
  const BenchState& now = *b->history().steps()[n].after;
  // Compares pointers, not contents: an equal copy would fail. The same holds for each of the
  // arrays below.
  EXPECT_EQ(now.document, was.document);
  for (int k = 0; k < kDocumentArrays; ++k) EXPECT_EQ(now.arrays[k], was.arrays[k]) << k;
  // Makes sure that something of size was shared, and not just an empty buffer.
  EXPECT_FALSE(now.arrays[4]->empty());  // the result
}

TEST(Undo, TheHistoryKeeps200StepsAndANewStepEndsTheRedo) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  // The values run from 101 to 330. With the opened file that makes 231 steps, so the oldest 31
  // have dropped out when the size is read.
  for (int i = 1; i <= 230; ++i) b.drive().commit("CONVO", "Temperature", 100 + i);
  EXPECT_EQ(b->history().steps().size(), 200u);
  for (int i = 0; i < 3; ++i) b->invoke("EUNDO");
  // From 330 three undos pass 329 and 328 and end at 327.
  EXPECT_DOUBLE_EQ(b.drive().val("CONVO", "Temperature"), 327.0);
  // A new step made while three could be redone drops those three, so the Redo item loses its step
  // name and is disabled.
  b.drive().commit("CONVO", "Temperature", 50);
  EXPECT_FALSE(b->history().canRedo());
  EXPECT_EQ(menuText(b, "EREDO"), "Redo");
  EXPECT_FALSE(b->menuItem("EREDO")->isEnabled());
}

TEST(Undo, AClickInHistoryGoesBackToThatStep) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  b.drive().commit("CONVO", "Temperature", 150);
  const Snapshot at150 = snap(b);
  b.drive().commit("CONVO", "Temperature", 200);
  b.drive().commit("Analy", "SHIFTER", 1.5);
  b.drive().menu("EHISTORY");
  auto* list = b->mainWindow()->findChild<QListWidget*>("HistoryList");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 5);  // Start, the file, three settings
  EXPECT_EQ(list->item(0)->text(), "Start");
  EXPECT_EQ(list->item(1)->text(), "Open demo.lwa");
  EXPECT_EQ(list->currentRow(), 4);
  // Row 2 is the state after the second step, the temperature of 150, because row 0 is the start
  // before any step.
  const QRect r = list->visualItemRect(list->item(2));
  list->window()->show();
  // The click goes to the viewport, since visualItemRect gives its rectangle in the viewport's
  // coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_TRUE(sameBench(b, at150));
  EXPECT_EQ(list->currentRow(), 2);
  // One click went back two steps and kept both for redo. The next one is the change to 200, which
  // is also named Temperature.
  EXPECT_EQ(menuText(b, "EREDO"), "Redo Temperature");
}

TEST(Undo, UndoingBackToTheSavedBenchClearsTheAsterisk) {
  const std::string ws = test::tempDir() + "/undo-asterisk.mwb";
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  ASSERT_TRUE(saveWorkspaceTo(*b, q(ws)));
  EXPECT_FALSE(b->workspace().changed);
  b.drive().commit("CONVO", "Temperature", 150);
  EXPECT_TRUE(b->mainWindow()->windowTitle().startsWith("undo-asterisk.mwb*"));
  b->invoke("EUNDO");
  EXPECT_FALSE(b->workspace().changed);
  // The expected text goes on with a space right after the file name, so an asterisk left there
  // would fail the check.
  EXPECT_TRUE(b->mainWindow()->windowTitle().startsWith("undo-asterisk.mwb \u2014"));
}

// A .lin file, the demo's picks checked and written to it as a line list through "Linelist";
// then the file is left alone or changed before the undo.
struct AppendCase {
  const char* what;
  std::function<void(const std::string& path)> changeAfter;  // empty: the file is left alone
  // True if undo must restore the old bytes, false if it must leave the file alone and say so.
  bool takenBack;
};

TEST(Undo, UndoingAnAppendRestoresTheFileByteForByteUnlessItChangedSince) {
  // Two rows as a fitting program's .lin holds them.
  const std::string lin =
      "  1  0  1  0  0  0                     72837.9480   0.0100   1.0000\n"
      "  2  0  2  1  0  1                    145602.9490   0.0200   1.0000\n";
  const std::vector<AppendCase> cases = {
      {"untouched", {}, true},
      {"written to since",
       [](const std::string& p) { std::ofstream(p, std::ios::app) << "more\n"; }, false},
      {"same size, other bytes",
       [](const std::string& p) {
         // Opened for reading and writing, so the file is not truncated. One byte, the second from
         // the end, is overwritten and the size stays the same: a check of the size alone would
         // miss it.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(-2, std::ios::end);
         f << "x";
       },
       false},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = test::tempDir() + "/undo-append.lin";
    fs::remove(path);
    // Each case starts from the same two rows, whatever the case before did to the file.
    std::ofstream(path, std::ios::binary) << lin;
    Bench b;
    test::openFile(b, demo("demo.lwa"));
    b.drive().press("Analy", "XY_Data_2");
    b.drive().press("Lines", "TOGGLE");
    b.dialogs->queueFile(Dialogs::kNewFile, q(path));
    b->invoke("Make_Linelist", Event{"Lines", "Linelist"});
    const std::string appended = test::slurp(path);
    ASSERT_GT(appended.size(), lin.size());
    EXPECT_EQ(menuText(b, "EUNDO"), "Undo Append to undo-append.lin");
    if (c.changeAfter) c.changeAfter(path);
    // What the file holds at the moment of the undo. A refused undo must leave exactly this, with
    // the change made after the append still in it.
    const std::string changed = test::slurp(path);
    b->invoke("EUNDO");
    if (c.takenBack) {
      EXPECT_EQ(test::slurp(path), lin);
      EXPECT_TRUE(b.dialogs->messages.empty());
      // Redo writes the append once more, and the file must match what the first append had
      // produced.
      b->invoke("EREDO");
      EXPECT_EQ(test::slurp(path), appended);
    } else {
      EXPECT_EQ(test::slurp(path), changed);
      ASSERT_EQ(b.dialogs->messages.size(), 1u);
      EXPECT_EQ(b.dialogs->messages[0].title, "Undo Append to undo-append.lin");
      EXPECT_TRUE(b.dialogs->messages[0].text.contains("was changed after the append"))
          << b.dialogs->messages[0].text.toStdString();
      b->invoke("EREDO");  // nothing was taken back: nothing is written again
      EXPECT_EQ(test::slurp(path), changed);
    }
  }
}

}  // namespace
}  // namespace mw
