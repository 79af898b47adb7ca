// The spectrum calculator panel driven by its control names: the whole pipeline on every
// change, dimming, the plot, storing, the data ring's calculator items and showing the panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <cmath>
#include <fstream>

#include "gui/controls.h"
#include "gui/gui_support.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;
using test::fixture;
using test::openFile;

// Buffer 1 = scan 1 column 1 of calc_two.lwa (100 MHz + i*0.5: 1 2 4 8 16 32), buffer 2 = scan 2
// (200 MHz + i*1: 1 1 2 2).
void loadTwoScans(Bench& b) {
  // The file has to be open before the controls are committed, because the buffers are read from
  // it. The two buffer 2 settings are only placed with set; the commit on SCANBUFFER1 then runs
  // the calculator once with everything in place.
  openFile(b, fixture("data/calc_two.lwa"));
  b.drive().set("MATH", "SCANBUFFER2", 2);
  b.drive().set("MATH", "BUFFER2", 0);
  b.drive().commit("MATH", "SCANBUFFER1", 1);
}

// Returns the drawn points of one plot in drawing order, y values unless wantX asks for x.
// Comparing these with the calculator's arrays checks what reached the graph, not just what was
// computed.
std::vector<double> plotted(Bench& b, int handle, bool wantX = false) {
  std::vector<double> v;
  for (const QPointF& p : b.graph().plotPoints(handle)) v.push_back(wantX ? p.x() : p.y());
  return v;
}

// Each case is one full setting of the panel with the expected result. The unary choice is applied
// to its own buffer first, then the binary operation combines the buffers point by point. For
// binary 2 with 10 added to buffer 2: 1 1 2 2 becomes 11 11 12 12, and adding 1 2 4 8 gives 12 13
// 16 20. Frequencies play no part in the pairing, so scans at 100 MHz and 200 MHz combine freely.
TEST(Calculator, BinaryAndUnaryOperationsByPointIndexOnBufferOnesGrid) {
  struct Case {
    int binary, unary1;
    double scalar1;
    int unary2;
    double scalar2;
    std::vector<double> result;
  } cases[] = {
      // "none": buffer 1 alone, all six points, whatever buffer 2 holds.
      {0, 0, -1, 0, -1, {1, 2, 4, 8, 16, 32}},
      {0, 2, 3, 0, -1, {3, 6, 12, 24, 48, 96}},
      {0, 3, -1, 0, -1, {0, 1, 3, 7, 15, 31}},
      // Binary operations stop at the shorter buffer 2 (4 points).
      {1, 0, -1, 0, -1, {0, 1, 2, 6}},
      {2, 0, -1, 3, 10, {12, 13, 16, 20}},
      {3, 0, -1, 2, 0.5, {0.5, 1, 4, 8}},
      {4, 0, -1, 0, -1, {1, 2, 2, 4}},
      // log, then "-": ln(buf1) - ln(buf2).
      {1, 1, -1, 1, -1, {0, std::log(2.0), std::log(2.0), std::log(4.0)}},
  };
  // A new Bench for each case keeps the unary choices and scalars of one case out of the next.
  for (const Case& c : cases) {
    Bench b;
    loadTwoScans(b);
    b.drive().set("MATH", "UNARYCHOICE", c.unary1);
    b.drive().set("MATH", "SCALAR", c.scalar1);
    b.drive().set("MATH", "UNARYCHOICE_2", c.unary2);
    b.drive().set("MATH", "SCALAR_2", c.scalar2);
    // Committed last, so the run that is checked sees both unary choices and both scalars.
    b.drive().commit("MATH", "BINARY", c.binary);
    const CalculatorState& st = b.store().document.calc.state;
    // Has to stop the test on a mismatch, since the loop below indexes both vectors by the
    // expected size.
    ASSERT_EQ(st.result.size(), c.result.size()) << "binary " << c.binary;
    for (std::size_t i = 0; i < c.result.size(); ++i)
      EXPECT_NEAR(st.result[i], c.result[i], 1e-12) << "binary " << c.binary << " i " << i;
    // The result takes buffer 1's grid.
    EXPECT_DOUBLE_EQ(st.grids[kGridResult].start, 100.0);
    EXPECT_DOUBLE_EQ(st.grids[kGridResult].step, 0.5);
    // Holds for the "none" cases too: buffer 2 is loaded with its own grid even when no binary
    // operation uses it.
    EXPECT_DOUBLE_EQ(st.grids[kGridBuffer2].start, 200.0);
  }
}

// Buffer 1 has 6 points and buffer 2 has 4, so a binary operation drops the last two points and
// the status line has to say so.
TEST(Calculator, AResultShorterThanTheScanSaysWhichBufferCutIt) {
  struct Case {
    int binary;
    const char* notice;
  } cases[] = {
      {1, "buffer 2 holds 4 points: the result has 4"},
      {3, "buffer 2 holds 4 points: the result has 4"},
      {0, ""},  // buffer 1 alone: the whole scan
  };
  for (const Case& c : cases) {
    Bench b;
    loadTwoScans(b);
    // Clears whatever loading left on the status line, so that the empty text expected for binary
    // 0 can only come from the commit below.
    b->statusLine().clearNotice();
    b.drive().commit("MATH", "BINARY", c.binary);
    EXPECT_EQ(b->statusLine().noticeText(), c.notice) << "binary " << c.binary;
  }
}

TEST(Calculator, EveryChangeReloadsTheScanFromItsFileAndPlotsOnRowOne) {
  Bench b;
  // Works on a temporary copy because the test overwrites the file later; the shared fixture must
  // stay as it is.
  const std::string path =
      test::writeTemp("calc_reload.lwa", test::slurp(fixture("data/calc_two.lwa")));
  openFile(b, path);
  // Taken before the calculator draws anything, so base + 1 means exactly one calculator plot and
  // base means none.
  const int base = b.graph().plotCountOnGraph();
  b.drive().commit("MATH", "MATH_SHOW", 4);  // "Result"
  Store& s = b.store();
  ASSERT_EQ(s.document.calc.state.result.size(), 6u);
  int h = s.view.plots.calculator();
  ASSERT_NE(h, 0);
  EXPECT_EQ(plotted(b, h), (std::vector<double>{1, 2, 4, 8, 16, 32}));
  EXPECT_EQ(plotted(b, h, true), (std::vector<double>{100, 100.5, 101, 101.5, 102, 102.5}));
  EXPECT_EQ(b.graph().plotColor(h), s.view.look.mathColor);

  // The file changes on disk; choosing only what to show reads it again.
  std::string text = test::slurp(path);
  // The row holds column 1 and column 2 values in turn, so this changes points 0 and 1 of column 1
  // from 1 and 2 to 5 and 6 and leaves column 2 at 10 and 20.
  text.replace(text.find("1 10 2 20"), 9, "5 10 6 20");
  test::writeTemp("calc_reload.lwa", text);
  b.drive().commit("MATH", "MATH_SHOW", 1);  // "Buffer #1"
  EXPECT_EQ(s.document.calc.state.buffer1[0], 5.0);
  // The result is recomputed as well, although only buffer 1 was chosen for display.
  EXPECT_EQ(s.document.calc.state.result[1], 6.0);
  // The handle is asked for again instead of reusing h, as the plot may have been replaced.
  ASSERT_NE(s.view.plots.calculator(), 0);
  EXPECT_EQ(b.graph().plotCountOnGraph(), base + 1) << "one calculator plot at a time";

  // Column 2 of scan 1; "None" only removes the plot.
  b.drive().commit("MATH", "YCHOICE", 1);
  // The ring has one item per data column and counts from 0, so item 1 is column 2, while scan
  // numbers count from 1.
  EXPECT_EQ(ringCount(b->ctrl("MATH", "YCHOICE")), 2);
  EXPECT_EQ(s.document.calc.state.buffer1[5], 320.0);
  b.drive().commit("MATH", "MATH_SHOW", 0);
  EXPECT_EQ(s.view.plots.calculator(), 0);
  EXPECT_EQ(b.graph().plotCountOnGraph(), base);
}

TEST(Calculator, ScanPastTheEndOfTheFileKeepsTheBuffer) {
  Bench b;
  loadTwoScans(b);
  // A copy, not a reference: it must keep the values from before the failed load for the
  // comparison at the end.
  const std::vector<double> before = b.store().document.calc.state.buffer1;
  b.drive().commit("MATH", "SCANBUFFER1", 9);
  // The file has two scans, so 9 falls back to 2. Only the control moves: buffer 1 still holds
  // scan 1, as the last buffer check shows.
  EXPECT_EQ(b.drive().ival("MATH", "SCANBUFFER1"), 2) << "set back to the scans found";
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_EQ(b.dialogs->messages[0].title, "EOF");
  EXPECT_EQ(b.dialogs->messages[0].text, "End of file reached");
  EXPECT_EQ(b.store().document.calc.state.buffer1, before);
  // The displayed scan is not touched by the buffers' loader.
  EXPECT_EQ(b.store().document.scan.pointCount, 6);
}

// Generated sources take their grid from X1, X2 and INCREMENT instead of a file, so no spectrum is
// opened here.
TEST(Calculator, PolynomialAndSimulationSourcesLayOutTheDisplayedRange) {
  Bench b;
  b.drive().set("SCALING", "X1", 100);
  b.drive().set("SCALING", "X2", 101);
  b.drive().set("CONVO", "INCREMENT", 0.25);
  b.drive().set("MATH", "POLY_1", 1);
  b.drive().set("MATH", "POLY_2", 2);
  b.drive().commit("MATH", "BUFFER1", 3);
  const CalculatorState& st = b.store().document.calc.state;
  // The polynomial is evaluated at the distance from X1, not at the frequency itself: 1 + 2 * 0.25
  // * i gives 1, 1.5, 2, 2.5. The range of 1 MHz at 0.25 MHz makes 4 points, and the right edge at
  // 101 is not one of them.
  EXPECT_EQ(st.buffer1, (std::vector<double>{1, 1.5, 2, 2.5}));
  EXPECT_EQ(st.grids[kGridResult], (GridRecord{100, 0.25, 4, 1, 0}));

  // The simulation source: 99.7 MHz at 0.25 MHz is cut to 99 MHz before dividing; before any
  // simulation exists its points hold the calculator's defined value.
  b.drive().set("SCALING", "X1", 100.5);
  b.drive().set("SCALING", "X2", 200.2);
  b.drive().commit("MATH", "BUFFER1", 1);
  // 99 / 0.25 = 396 points; dividing the uncut 99.7 would give 398. The reference st taken above
  // shows the new state after this commit.
  ASSERT_EQ(st.buffer1.size(), 396u);
  EXPECT_EQ(st.buffer1[395], kUndefinedValue);
  EXPECT_EQ(st.grids[kGridResult], (GridRecord{100.5, 0.25, 396, 1, 0}));
}

TEST(Calculator, OversizedGeneratedBufferIsRefusedAndChangesNothing) {
  Bench b;
  loadTwoScans(b);
  // A full copy of the state, since the refused request must leave both the buffer and the result
  // as they were.
  const CalculatorState before = b.store().document.calc.state;
  b.drive().set("SCALING", "X1", 0);
  b.drive().set("SCALING", "X2", 1e7);
  // 1e7 MHz at 0.0001 MHz asks for 1e11 points, far too many to allocate as doubles.
  b.drive().set("CONVO", "INCREMENT", 0.0001);
  b.drive().commit("MATH", "BUFFER1", 3);
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_EQ(b.dialogs->messages[0].title, "Spectrum Calculator");
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("spacing"));
  EXPECT_EQ(b.store().document.calc.state.buffer1, before.buffer1);
  EXPECT_EQ(b.store().document.calc.state.result, before.result);
}

TEST(Calculator, EmptyBufferTwoKeepsTheResultAtBufferOnesLength) {
  Bench b;
  loadTwoScans(b);  // result 1 2 4 8 16 32
  // Nothing stored: buffer 2 from "Stored" is empty, so "+" has nothing to add.
  b.drive().set("MATH", "BUFFER2", 2);
  b.drive().set("MATH", "UNARYCHOICE", 2);
  // The factor makes the two outcomes differ: a result recomputed from buffer 1 would read 100 200
  // 400 and so on, while the one kept from loading still reads 1 2 4.
  b.drive().set("MATH", "SCALAR", 100);
  b.drive().commit("MATH", "BINARY", 2);
  const CalculatorState& st = b.store().document.calc.state;
  EXPECT_TRUE(st.buffer2.empty());
  EXPECT_EQ(st.result, (std::vector<double>{1, 2, 4, 8, 16, 32}));
}

TEST(Calculator, DimsAndShowsItsControlsAsTheSettingsSay) {
  Bench b;
  // isHidden tells whether the control itself was hidden. isVisible would be false for all of them
  // here, because the panel is not on screen.
  auto visible = [&](const char* name) { return !b->ctrl("MATH", name)->isHidden(); };
  auto enabled = [&](const char* name) { return b->ctrl("MATH", name)->isEnabled(); };
  // At start: scan sources, no binary operation.
  EXPECT_FALSE(visible("POLY_1"));
  EXPECT_FALSE(visible("POLY2_6"));
  EXPECT_TRUE(enabled("SCANBUFFER1"));
  for (const char* n : {"BUFFER2", "SCANBUFFER2", "YCHOICE_2", "UNARYCHOICE_2", "SCALAR_2"})
    EXPECT_FALSE(enabled(n)) << n;

  b.drive().commit("MATH", "BINARY", 2);
  for (const char* n : {"BUFFER2", "SCANBUFFER2", "YCHOICE_2", "UNARYCHOICE_2", "SCALAR_2"})
    EXPECT_TRUE(enabled(n)) << n;
  b.drive().commit("MATH", "BUFFER1", 3);
  for (const char* n : {"POLY_1", "POLY_2", "POLY_3", "POLY_4", "POLY_5", "POLY_6"})
    EXPECT_TRUE(visible(n)) << n;
  auto* form = b->panel("MATH")->findChild<QFormLayout*>("f_buffer1");
  ASSERT_NE(form, nullptr);
  // The row's label has to follow its field, or a bare caption would remain. isVisibleTo answers
  // as if the panel were shown.
  EXPECT_TRUE(form->labelForField(b->ctrl("MATH", "POLY_6"))->isVisibleTo(b->panel("MATH")));
  EXPECT_FALSE(enabled("SCANBUFFER1"));
  b.drive().commit("MATH", "BUFFER1", 1);
  EXPECT_FALSE(visible("POLY_3"));
  EXPECT_FALSE(form->labelForField(b->ctrl("MATH", "POLY_6"))->isVisibleTo(b->panel("MATH")));
  EXPECT_FALSE(enabled("SCANBUFFER1"));
  b.drive().commit("MATH", "BUFFER1", 0);
  EXPECT_TRUE(enabled("SCANBUFFER1"));
  b.drive().commit("MATH", "BUFFER2", 3);
  EXPECT_TRUE(visible("POLY2_1"));
  // The binary operation is still on, so it is the polynomial source that dims the scan number
  // here.
  EXPECT_FALSE(enabled("SCANBUFFER2"));
}

TEST(Calculator, StoreThenStoredSourceGivesBackValuesAndGrid) {
  Bench b;
  loadTwoScans(b);
  b.drive().set("MATH", "UNARYCHOICE", 2);
  b.drive().commit("MATH", "SCALAR", 10);  // result 10 20 40 80 160 320 at 100 + i*0.5
  b.drive().menu("STORE_MATH");
  CalculatorState& st = b.store().document.calc.state;
  EXPECT_EQ(st.stored, (std::vector<double>{10, 20, 40, 80, 160, 320}));
  EXPECT_EQ(st.grids[kGridStored], st.grids[kGridResult]);

  // Buffer 1 from scan 2, then from the stored result: the stored values and grid come back.
  b.drive().commit("MATH", "SCANBUFFER1", 2);
  EXPECT_DOUBLE_EQ(st.grids[kGridResult].start, 200.0);
  // Back to no unary operation; otherwise the stored values would be multiplied by 10 a second
  // time and the result would start at 100.
  b.drive().set("MATH", "UNARYCHOICE", 0);
  b.drive().commit("MATH", "BUFFER1", 2);
  EXPECT_EQ(st.buffer1, st.stored);
  EXPECT_EQ(st.result, st.stored);
  EXPECT_DOUBLE_EQ(st.grids[kGridResult].start, 100.0);
  EXPECT_DOUBLE_EQ(st.grids[kGridResult].step, 0.5);

  // The calculator's own menu bar reaches the same command.
  QAction* store = b->panel("MATH")->findChild<QAction*>("STOREMATH");
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->text(), "Store");
  EXPECT_EQ(b->panel("MATH")->findChild<QAction*>("OUT")->text(), "Output File");
  // The menu name STORE_MATH and the action named STOREMATH must lead to one and the same QAction.
  EXPECT_EQ(b->menuItem("STORE_MATH"), store);
}

TEST(Calculator, DataRingShowsTheCalculatorArraysAsTheMainSpectrum) {
  Bench b;
  loadTwoScans(b);
  b.drive().set("MATH", "UNARYCHOICE", 3);
  b.drive().commit("MATH", "SCALAR", 1);  // result 2 3 5 9 17 33
  Store& s = b.store();
  struct Case {
    int item;
    std::vector<double> y;
    double start, step;
  } cases[] = {{1, {1, 2, 4, 8, 16, 32}, 100, 0.5},
               {2, {1, 1, 2, 2}, 200, 1},
               {4, {2, 3, 5, 9, 17, 33}, 100, 0.5}};
  for (const Case& c : cases) {
    b.drive().commit("Analy", "DATARING", c.item);
    ASSERT_EQ(s.document.scan.pointCount, static_cast<int>(c.y.size())) << c.item;
    EXPECT_EQ(plotted(b, s.view.plots.scan()), c.y) << c.item;
    // The second x value checks start and step together: 100.5 for buffer 1 and the result, 201
    // for buffer 2.
    EXPECT_DOUBLE_EQ(s.document.scan.x()[1], c.start + c.step) << c.item;
  }
  // With the result shown, a new result becomes the main spectrum at once.
  b.drive().commit("MATH", "SCALAR", 2);
  EXPECT_EQ(s.document.scan.shownY()[0], 3.0);
  // Nothing stored, no transform yet: those items change nothing.
  for (int item : {5, 6, 3}) {
    // Item 3 comes last on purpose: it leaves the ring on "Stored", which the store command below
    // relies on.
    b.drive().commit("Analy", "DATARING", item);
    EXPECT_EQ(s.document.scan.shownY()[0], 3.0) << item;
  }
  // Storing while "Stored" is shown shows the new stored result.
  b.drive().menu("STORE_MATH");
  EXPECT_EQ(plotted(b, s.view.plots.scan()), (std::vector<double>{3, 4, 6, 10, 18, 34}));
  // Item 0 reads the data file again.
  b.drive().commit("Analy", "DATARING", 0);
  // 1 is the file's own first value, whereas the stored result shown before began with 3.
  EXPECT_EQ(s.document.scan.shownY()[0], 1.0);
  EXPECT_TRUE(b.dialogs->allAnswered());
}

TEST(Calculator, ShowHideToggleAndViewMenuStayInStep) {
  Bench b;
  EXPECT_EQ(b->panel("MATH")->windowTitle(), "Spectrum Calculator");
  EXPECT_FALSE(b->panelVisible("MATH"));
  b.drive().press("Analy", "SHOWMATH");
  EXPECT_TRUE(b->panelVisible("MATH"));
  b.drive().press("MATH", "HIDEMATH");
  EXPECT_FALSE(b->panelVisible("MATH"));
  // Hiding from the panel's own button must also reset the toggle on the main panel.
  EXPECT_EQ(b.drive().ival("Analy", "SHOWMATH"), 0);
  b.drive().menu("FV");
  EXPECT_TRUE(b->panelVisible("MATH"));
  EXPECT_EQ(b.drive().ival("Analy", "SHOWMATH"), 1);
  // Works only if the menu had set the toggle: pressing a toggle left at 0 would turn it on and
  // leave the panel showing.
  b.drive().press("Analy", "SHOWMATH");
  EXPECT_FALSE(b->panelVisible("MATH"));
}

}  // namespace
}  // namespace mw
