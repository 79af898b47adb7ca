// Opening data files through the panel: dialog, formats, scans, columns, errors, close.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QPlainTextEdit>

#include "gui/controls.h"
#include "gui/gui_support.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;
using test::fixture;
using test::openFile;

TEST(OpenData, TwoColumnFileFillsStoreAndPlotsAllPoints) {
  Bench b;
  openFile(b, fixture("data/crlf.dat"));
  Store& s = b.store();
  ASSERT_EQ(s.document.scan.pointCount, 3);
  EXPECT_DOUBLE_EQ(s.document.scan.start, 100.0);
  EXPECT_DOUBLE_EQ(s.document.scan.step, 0.5);
  EXPECT_EQ(s.document.texts.dataHeader, "header");
  EXPECT_EQ(s.document.texts.dataInfo, fixture("data/crlf.dat") + " 3 pts");
  ASSERT_NE(s.view.plots.scan(), 0);
  EXPECT_EQ(b.graph().plotPointCount(s.view.plots.scan()), 3);
  // Rescaled to the data: x from the first to the last point, y containing -0.5 .. 0.5.
  EXPECT_DOUBLE_EQ(s.view.zoom.level(0).xlo, 100.0);
  EXPECT_DOUBLE_EQ(s.view.zoom.level(0).xhi, 101.0);
  EXPECT_DOUBLE_EQ(s.view.zoom.level(0).ylo, -0.5);
  EXPECT_DOUBLE_EQ(s.view.zoom.level(0).yhi, 3.5);
  EXPECT_EQ(ringLabel(b->ctrl("Analy", "DATARING"), 0).toStdString(), fixture("data/crlf.dat"));
  auto* text = qobject_cast<QPlainTextEdit*>(b->ctrl("Analy", "dfname_4"));
  EXPECT_TRUE(text->toPlainText().contains("3 pts"));
  // With a file loaded, Open Data re-reads it without a dialog.
  b.drive().menu("OD");
  EXPECT_TRUE(b.dialogs->allAnswered());
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

TEST(OpenData, MultiScanColumnsAndScanNumber) {
  Bench b;
  openFile(b, fixture("data/c3.lwa"));
  Store& s = b.store();
  EXPECT_EQ(s.document.scan.columnCount, 3);
  EXPECT_EQ(s.document.scan.pointCount, 4);
  EXPECT_EQ(ringCount(b->ctrl("Analy", "YCHOICE_2")), 3);
  EXPECT_EQ(ringLabel(b->ctrl("Analy", "YCHOICE_2"), 2), "3");
  EXPECT_FALSE(b->ctrl("Analy", "YCHOICE_2")->isHidden());
  EXPECT_TRUE(QString::fromStdString(s.document.texts.scanInfo).contains(" # 1, DATE"));
  EXPECT_DOUBLE_EQ(b.drive().val("CONVO", "INCREMENT"),
                   0.25);  // the simulation follows the spacing
  // Column 3 selected: the plotted values are the third column.
  b.drive().commit("Analy", "YCHOICE_2", 2);
  EXPECT_EQ(s.document.scan.shownColumn, 2);
  EXPECT_DOUBLE_EQ(s.view.conditioned.values[0], 3.0);
  EXPECT_DOUBLE_EQ(s.view.conditioned.values[1], 6.0);
}

TEST(OpenData, ScanPastTheEndKeepsTheLoadedScan) {
  Bench b;
  openFile(b, fixture("data/early_end.lwa"));
  Store& s = b.store();
  const int npts = s.document.scan.pointCount;
  const double fsa = s.document.scan.start;
  b.drive().commit("Analy", "SCANNUMBER", 7);
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_EQ(b.dialogs->messages[0].title, "EOF");
  EXPECT_EQ(b.dialogs->messages[0].text, "End of file reached");
  EXPECT_EQ(b.drive().ival("Analy", "SCANNUMBER"), 2);  // set back to the scans found
  EXPECT_EQ(s.document.scan.pointCount, npts);
  EXPECT_EQ(s.document.scan.start, fsa);
  EXPECT_TRUE(s.document.texts.scanInfo.empty());
  // Scan 0 reads and redraws nothing.
  const int plot = s.view.plots.scan();
  b.drive().commit("Analy", "SCANNUMBER", 0);
  EXPECT_EQ(s.view.plots.scan(), plot);
  EXPECT_EQ(b.dialogs->messages.size(), 1u);
}

// A named pipe without a writer is refused at once (the test would hang, and fail by the
// test timeout, if the program opened it); so is a folder.
TEST(OpenData, UnreadableOrEmptyFileIsReportedAndStoreKept) {
  const std::string fifo = test::tempDir() + "/no_writer.fifo";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Bench b;
  openFile(b, fixture("data/crlf.dat"));
  const ValueArray before = b.store().document.scan.xyValues();
  struct Case {
    std::string path;
    const char* expect;
  } cases[] = {{test::tempDir() + "/does-not-exist.dat", "does-not-exist.dat"},
               {fixture("data/header_only.dat"), "header_only.dat"},
               {fixture("data/bad_param.lwa"), "bad_param.lwa"},
               {fifo, "no_writer.fifo: is a named pipe"},
               {test::tempDir(), "is a folder"}};
  for (const auto& c : cases) {
    b.drive().press("Analy", "data_close");
    b.dialogs->messages.clear();
    openFile(b, c.path);
    ASSERT_EQ(b.dialogs->messages.size(), 1u) << c.path;
    EXPECT_TRUE(b.dialogs->messages[0].text.contains(c.expect))
        << b.dialogs->messages[0].text.toStdString();
    EXPECT_EQ(b.store().document.scan.xyValues(), before) << c.path;
  }
}

TEST(OpenData, ScaledFileOpenedFromTheMenuIsReadAsScaled) {
  Bench b;
  openFile(b, fixture("data/s100.xsc"));
  Store& s = b.store();
  ASSERT_EQ(s.document.scan.pointCount, 10);
  EXPECT_DOUBLE_EQ(s.document.scan.start, 100.0);
  EXPECT_DOUBLE_EQ(s.document.scan.step, 1.0);
  EXPECT_DOUBLE_EQ(s.document.scan.x()[9], 109.0);
}

TEST(OpenData, CancelChangesNothingAndCloseAsksAgain) {
  Bench b;
  b.dialogs->queueFile(Dialogs::kCancelled, "");
  b.drive().menu("OD");
  EXPECT_EQ(b.store().document.scan.pointCount, 0);
  EXPECT_EQ(b.store().view.plots.scan(), 0);
  openFile(b, fixture("data/crlf.dat"));
  b.drive().press("Analy", "data_close");
  EXPECT_EQ(b.store().view.plots.scan(), 0);
  EXPECT_EQ(ringLabel(b->ctrl("Analy", "DATARING"), 0), "Open Data File");
  EXPECT_EQ(b.store().document.scan.pointCount, 3);  // the data stay in the store
  b.dialogs->queueFile(Dialogs::kCancelled, "");
  b.drive().menu("OD");
  EXPECT_TRUE(b.dialogs->allAnswered());
}

TEST(OpenData, MaxFileSizePrompt) {
  Bench b;
  b.dialogs->queuePrompt(true, "12 lines");
  b.drive().menu("SM");
  EXPECT_EQ(b.store().document.maxLines, 12);
  for (const char* bad : {"many", "", "0", "-5"}) {
    b.dialogs->queuePrompt(true, bad);
    b.drive().menu("SM");
    EXPECT_EQ(b.store().document.maxLines, 12) << bad;
  }
  b.dialogs->queuePrompt(false, "99");
  b.drive().menu("SM");
  EXPECT_EQ(b.store().document.maxLines, 12);
}

TEST(Display, ConditioningAndKeepRangesRedraw) {
  Bench b;
  // 10 points y = i^2 at x = 0..9.
  std::string text = "header\n";
  for (int i = 0; i < 10; ++i) text += std::to_string(i) + " " + std::to_string(i * i) + "\n";
  openFile(b, test::writeTemp("square.dat", text));
  Store& s = b.store();
  b.drive().commit("SETTINGS", "DERIV", 3);
  EXPECT_DOUBLE_EQ(s.view.conditioned.derivative[0], 2 * 0 - 9);
  EXPECT_DOUBLE_EQ(s.view.conditioned.derivative[5], 2 * 25 - 4 - 64);
  EXPECT_DOUBLE_EQ(s.view.conditioned.derivative[9], 2 * 81 - 36);
  b.drive().commit("SETTINGS", "DERIV", 0);
  b.drive().commit("SETTINGS", "SMOOTH", 5);
  EXPECT_DOUBLE_EQ(s.view.conditioned.smoothed[3], (1 + 4 + 9 + 16 + 25) / 5.0);
  EXPECT_DOUBLE_EQ(s.view.conditioned.smoothed[2], 4.0);
  EXPECT_DOUBLE_EQ(s.view.conditioned.smoothed[8], 64.0);
  // Neither set: the plotted values are the column as read again, and what is drawn is it.
  b.drive().commit("SETTINGS", "SMOOTH", 0);
  EXPECT_EQ(s.view.conditioned.values, s.document.scan.shownY());
  EXPECT_EQ(b.graph().plotPoints(s.view.plots.scan())[3], QPointF(3, 9));
  b.drive().commit("SETTINGS", "SMOOTH", 5);
  EXPECT_EQ(b.graph().plotPoints(s.view.plots.scan())[3], QPointF(3, (1 + 4 + 9 + 16 + 25) / 5.0));
  // Manual scaling, x 2.5 .. 6: points 2..6 drawn (indices cut toward zero).
  b.drive().commit("SCALING", "X_Scaling", 0);
  b.drive().set("SCALING", "X1", 2.5);
  b.drive().commit("SCALING", "X2", 6.0);
  EXPECT_EQ(b.graph().plotPointCount(s.view.plots.scan()), 5);
  // A range above the data removes the scan plot.
  b.drive().set("SCALING", "X1", 50);
  b.drive().commit("SCALING", "X2", 60);
  EXPECT_EQ(s.view.plots.scan(), 0);
}

// A survey written with uneven x steps: every point in view is drawn by the keep-ranges
// redraw, not only those the first step's grid would place there.
TEST(Display, KeepRangesRedrawOfUnevenStepsDrawsEveryPointInView) {
  const std::string dir = test::realTestdata();
  Bench b;
  openFile(b, dir + "/spectra/tmc_kaifu.txt");
  Store& s = b.store();
  ASSERT_EQ(s.document.scan.pointCount, 10000);
  b.drive().commit("SCALING", "X_Scaling", 0);
  b.drive().set("SCALING", "X1", 8940.0);
  b.drive().commit("SCALING", "X2", 8941.0);
  long inView = 0, below = -1;
  for (int i = 0; i < s.document.scan.pointCount; ++i) {
    if (s.document.scan.x()[i] <= 8940.0) below = i;
    if (s.document.scan.x()[i] > 8940.0 && s.document.scan.x()[i] <= 8941.0) ++inView;
  }
  ASSERT_GT(inView, 10);
  // The points in view and the one at or below the left edge.
  EXPECT_EQ(b.graph().plotPointCount(s.view.plots.scan()), inView + (below >= 0 ? 1 : 0));
}

TEST(Display, StylesMarkersAndErase) {
  Bench b;
  openFile(b, fixture("data/crlf.dat"));
  b.drive().commit("Colors", "GRAPHSTYLE", kPoints);
  EXPECT_EQ(b.store().view.look.plotType, kPoints);
  EXPECT_EQ(b.store().view.look.scanPointStyle, 1);
  b.drive().commit("Colors", "GRAPHSTYLE", kSpikes);
  EXPECT_EQ(b.store().view.look.scanPointStyle, 0);
  b.drive().menu("SDGL");
  EXPECT_EQ(b.store().view.look.plotType, kThinLine);
  const int scan = b.store().view.plots.scan();
  ASSERT_TRUE(b.graph().hasPlot(scan));
  b.drive().press("Analy", "ERASER");
  EXPECT_FALSE(b.graph().hasPlot(scan));
  EXPECT_EQ(b.store().view.plots.scan(), 0);
  EXPECT_EQ(b.store().document.scan.pointCount, 3);
}

TEST(Display, CursorMoveFillsReadoutsAndRectangle) {
  Bench b;
  b.graph().setCursorPos(1, 10, 20);
  b.graph().setCursorPos(2, 15, 26);
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::ValueChanged});
  EXPECT_DOUBLE_EQ(b.drive().val("Analy", "XDiff"), 5.0);
  EXPECT_DOUBLE_EQ(b.drive().val("Analy", "YDiff"), 6.0);
  EXPECT_DOUBLE_EQ(b.drive().val("Analy", "CurX_2"), 15.0);
  const int rect = b.store().view.cursorRect;
  EXPECT_TRUE(b.graph().hasPlot(rect));
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::ValueChanged});
  EXPECT_FALSE(b.graph().hasPlot(rect));  // replaced, not stacked
  EXPECT_TRUE(b.graph().hasPlot(b.store().view.cursorRect));
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

TEST(Display, CursorsOutsideNewDataAreBroughtIntoViewWithTheirReadouts) {
  test::Bench b;
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(test::fixture("data/crlf.dat")));
  b.drive().menu("OD");  // x 100 .. 101: the start-up cursors at x 25 and 75 lie outside
  const QPointF c1 = b.graph().cursorPos(1), c2 = b.graph().cursorPos(2);
  for (const QPointF& c : {c1, c2}) {
    EXPECT_GE(c.x(), 100.0);
    EXPECT_LE(c.x(), 101.0);
  }
  EXPECT_DOUBLE_EQ(b.drive().val("Analy", "CurX"), c1.x());
  EXPECT_DOUBLE_EQ(b.drive().val("Analy", "CurX_2"), c2.x());
  EXPECT_DOUBLE_EQ(b.drive().val("Analy", "XDiff"), c2.x() - c1.x());
}

}  // namespace
}  // namespace mw
