// What the bench shows belongs to the scan on show: fit curves, the calculator trace and line
// labels of one file go when another file (or another scan of it) is opened, the comment
// names only the file shown, "Erase" takes the labels too, and one command redraws each
// step of the chain once.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QLabel>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/fit/line_models.h"
#include "gui/gui_support.h"
#include "gui/platform/check_list.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }

// n points from 5000 MHz, 0.05 MHz apart: three second-derivative Gaussian lines of width
// 0.4 MHz over the baseline 7 + 0.01 j.
std::string writeLines(const std::string& name, int n) {
  const std::vector<double> lines = {100.37, 40.0, 230.81, 25.0, 355.5, 60.0};
  const LineShapeParameters p{0.4, 1, 0.05};
  std::string text = "three lines on a slope\n";
  char line[80];
  for (int j = 0; j < n; ++j) {
    const double y =
        7.0 + 0.01 * j +
        secondDerivativeGaussianLines(j, lines.data(), static_cast<int>(lines.size()), p);
    std::snprintf(line, sizeof line, "%.2f %.12f\n", 5000.0 + 0.05 * j, y);
    text += line;
  }
  return test::writeTemp(name, text);
}

// Opens path whatever is loaded (File > "Open Other Data…").
void openOther(Bench& b, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OpenOtherData");
}

int labelsOnGraph(Bench& b) {
  int n = 0;
  for (int i = 0; i < b.graph().itemCount(); ++i)
    if (qobject_cast<QCPItemText*>(b.graph().item(i))) ++n;
  return n;
}

// Both fit curves, a calculator trace and a line label over the scan of path.
void drawEveryOverlay(Bench& b, const std::string& path) {
  test::openFile(b, path);
  ASSERT_GT(b.store().document.scan.pointCount, 0);
  b.drive().commit("Analy", "THRESHOLD", 10.0);  // the peak finder's lines above 10
  ASSERT_GT(b.store().document.lineLists.peaks.size(), 0u);
  b.drive().set("FitLines", "ConstBase", 7.0);
  b.drive().set("FitLines", "Linear_Base", 0.01);
  b.dialogs->queueYesNo(1);
  b.drive().press("FitLines", "Fit2");
  ASSERT_NE(b.store().view.plots.fit(), 0);
  ASSERT_NE(b.store().view.plots.fitResidual(), 0);
  b.drive().commit("MATH", "BUFFER1", 3);    // a polynomial
  b.drive().commit("MATH", "MATH_SHOW", 1);  // buffer 1 drawn over the scan
  ASSERT_NE(b.store().view.plots.calculator(), 0);
  b->invoke("Change_LABEL");  // labels on
  auto* list = qobject_cast<CheckList*>(b->ctrl("Lines", "PEAKLIST"));
  ASSERT_GT(list->count(), 0);
  list->setChecked(0, true);
  b->invoke("Plot_picks");
  ASSERT_EQ(labelsOnGraph(b), 1);
}

TEST(Document, AnotherFileOrScanTakesAwayWhatWasDerivedFromTheScanBefore) {
  const std::string lines = writeLines("doc_lines.dat", 600);
  struct Case {
    const char* what;
    std::string next;
    int scan;  // the scan number to commit after opening, 0 for none
  } cases[] = {{"another two-column file", test::fixture("data/crlf.dat"), 0},
               {"a multi-scan file", demo("demo.lwa"), 0},
               {"the same file again", lines, 0}};
  for (const Case& c : cases) {
    Bench b;
    drawEveryOverlay(b, lines);
    if (HasFailure()) return;
    openOther(b, c.next);
    ASSERT_TRUE(b.dialogs->messages.empty()) << c.what;
    Store& s = b.store();
    if (c.next == lines) {
      // Reading the same scan again keeps what was fitted on it.
      EXPECT_NE(s.view.plots.fit(), 0) << c.what;
      EXPECT_EQ(labelsOnGraph(b), 1) << c.what;
      continue;
    }
    EXPECT_EQ(s.view.plots.fit(), 0) << c.what;
    EXPECT_EQ(s.view.plots.fitResidual(), 0) << c.what;
    EXPECT_EQ(s.view.plots.calculator(), 0) << c.what;
    EXPECT_EQ(labelsOnGraph(b), 0) << c.what;
    EXPECT_TRUE(s.document.overlays.fitX.empty()) << c.what;
    // The fit panel keeps its values and says where they came from.
    EXPECT_NEAR(b.drive().val("FitLines", "ConstBase"), 7.0, 0.5) << c.what;
    const QString note = qobject_cast<QLabel*>(b->ctrl("FitLines", "FitProgress"))->text();
    EXPECT_TRUE(note.contains("doc_lines.dat")) << c.what << ": " << note.toStdString();
  }
}

TEST(Document, AnotherScanOfTheSameFileIsAnotherScan) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  b.drive().commit("Analy", "THRESHOLD", 0.0);
  b->invoke("Change_LABEL");  // labels on
  auto* list = qobject_cast<CheckList*>(b->ctrl("Lines", "PEAKLIST"));
  ASSERT_GT(list->count(), 0);
  list->setChecked(0, true);
  b->invoke("Plot_picks");
  ASSERT_EQ(labelsOnGraph(b), 1);
  b.drive().commit("Analy", "SCANNUMBER", 1);  // the same scan read again
  EXPECT_EQ(labelsOnGraph(b), 1);
  b.drive().commit("Analy", "SCANNUMBER", 2);
  ASSERT_TRUE(b.dialogs->messages.empty()) << "the demo holds two scans at least";
  EXPECT_EQ(labelsOnGraph(b), 0);
}

TEST(Document, TheCommentNamesOnlyTheFileShown) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  const std::string multi = b.store().document.texts.comment;
  ASSERT_NE(multi.find("demo.lwa # 1"), std::string::npos) << multi;
  const std::string two = writeLines("doc_comment.dat", 50);
  openOther(b, two);
  const std::string after = b.store().document.texts.comment;
  EXPECT_EQ(after.find("demo.lwa"), std::string::npos) << after;
  EXPECT_NE(after.find("doc_comment.dat 50 pts"), std::string::npos) << after;
  openOther(b, demo("demo.lwa"));
  const std::string back = b.store().document.texts.comment;
  EXPECT_EQ(back.find("doc_comment.dat"), std::string::npos) << back;
  EXPECT_EQ(back.find("three lines on a slope"), std::string::npos) << back;
  EXPECT_EQ(back, multi);
}

TEST(Document, EraseTakesTheLabelsToo) {
  Bench b;
  drawEveryOverlay(b, writeLines("doc_erase.dat", 600));
  if (HasFailure()) return;
  b.drive().press("Analy", "ERASER");
  EXPECT_EQ(labelsOnGraph(b), 0);
  EXPECT_EQ(b.store().view.plots.scan(), 0);
  EXPECT_EQ(b.store().view.plots.fit(), 0);
  EXPECT_TRUE(b.store().view.labelPlots.empty());
}

TEST(Redraw, OneCommandRunsEachStepOnce) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(demo("demo.cat")));
  b.drive().commit("Analy", "CATRING", 0);
  ASSERT_GT(b->catalogs().linesInView(), 0);
  struct Case {
    const char* what;
    std::function<void()> run;
    RedrawCounts expected;  // scan, catalog lines, sticks, peaks, flushes
  } cases[] = {
      {"open another scan (rescale)", [&] { openOther(b, demo("demo.lwa")); }, {1, 1, 1, 1, 1}},
      {"zoom in to the cursors", [&] { b.drive().menu("ZIP"); }, {1, 1, 1, 1, 1}},
      {"zoom out", [&] { b.drive().menu("ZOP"); }, {1, 1, 1, 1, 1}},
      {"refresh", [&] { b.drive().menu("FR"); }, {1, 1, 1, 0, 1}},
      {"peak search", [&] { b.drive().menu("SDPF"); }, {0, 0, 0, 1, 1}},
      {"catalog shift", [&] { b.drive().commit("Analy", "SHIFTER", 1.0); }, {0, 1, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    b.store().view.redraw.counts = {};
    c.run();
    const RedrawCounts& n = b.store().view.redraw.counts;
    EXPECT_EQ(n.scan, c.expected.scan) << c.what;
    EXPECT_EQ(n.catalogLines, c.expected.catalogLines) << c.what;
    EXPECT_EQ(n.sticks, c.expected.sticks) << c.what;
    EXPECT_EQ(n.peaks, c.expected.peaks) << c.what;
    EXPECT_EQ(n.flushes, c.expected.flushes) << c.what;
    EXPECT_EQ(b.store().view.redraw.pending, 0u) << c.what;
  }
}

}  // namespace
}  // namespace mw
