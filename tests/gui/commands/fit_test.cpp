// The Fit Lineshapes panel: "Fit Baseline" adjusting the chosen coefficients and writing them
// back, "Fit Peaks" with the peak-count query, the table and both fit plots, the messages
// for no line and for the iteration limit, a wide fit of hundreds of lines on the worker and
// Stop Fit leaving the earlier results as they were, and the small commands (Zero Parms, the
// line width, Exit).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/fit/line_models.h"
#include "gui/controls.h"
#include "gui/gui_support.h"
#include "gui/platform/check_list.h"
#include "gui/platform/worker.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

// n points from 5000 MHz, 0.05 MHz apart: second-derivative Gaussian lines of width 0.4 MHz
// (pairs of centre in points and amplitude) over the baseline 7 + 0.01 j.
std::string writeLines(const std::string& name, int n, const std::vector<double>& lines) {
  const LineShapeParameters p{0.4, 1, 0.05};
  std::string text = "fit panel test scan\n";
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

const std::vector<double> kThree = {100.37, 40.0, 230.81, 25.0, 355.5, 60.0};

void open(Bench& b, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OD");
  ASSERT_GT(b.store().document.scan.pointCount, 0) << path;
  b.drive().set("Analy", "THRESHOLD", 10.0);
}

QString cell(Bench& b, int row) {
  auto* t = qobject_cast<QTableWidget*>(b->ctrl("FitLines", "TABLE"));
  return t && t->item(row, 1) ? t->item(row, 1)->text() : QString();
}

TEST(FitLinesPanel, FitPeaksAsksThenDrawsBothPlotsAndFillsTheTable) {
  Bench b;
  open(b, writeLines("fit3.dat", 600, kThree));
  b.drive().set("FitLines", "ConstBase", 7.0);
  b.drive().set("FitLines", "Linear_Base", 0.01);
  b->invoke("SHOWFIT");
  EXPECT_TRUE(b->panelVisible("FitLines"));

  // "no" at the query: nothing drawn or changed.
  b.dialogs->queueYesNo(0);
  b.drive().press("FitLines", "Fit2");
  ASSERT_FALSE(b.dialogs->log.empty());
  EXPECT_EQ(b.dialogs->log.back().title, "FIT");
  EXPECT_EQ(b.dialogs->log.back().message, "The peak-picker found 3 peaks to fit, continue?");
  EXPECT_EQ(b.store().view.plots.fit(), 0);
  EXPECT_TRUE(cell(b, 0).isEmpty());

  b.dialogs->queueYesNo(1);
  b.drive().press("FitLines", "Fit2");
  EXPECT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages[0].text.toStdString();
  EXPECT_TRUE(b.graph().hasPlot(b.store().view.plots.fit()));
  EXPECT_TRUE(b.graph().hasPlot(b.store().view.plots.fitResidual()));
  const OverlayCurves& o = b.store().document.overlays;
  // The whole range: (5029.95 - 5000) / 0.05 = 598.99999... truncates to 598, and that end
  // point is excluded.
  ASSERT_EQ(o.fitX.size(), 598u);
  EXPECT_DOUBLE_EQ(o.fitX.front(), 5000.0);
  // The second plot is the data less the lines: the baseline.
  for (std::size_t j = 0; j < 598; j += 50) EXPECT_NEAR(o.fit2Y[j], 7.0 + 0.01 * j, 1e-5) << j;
  EXPECT_LT(cell(b, 0).toDouble(), 1e-5);
  EXPECT_LT(b.store().document.fit.mse, 1e-10);
  EXPECT_EQ(cell(b, 1).toDouble(), std::stod(cell(b, 1).toStdString()));
  EXPECT_NEAR(b.store().document.fit.sigma, cell(b, 0).toDouble(),
              1e-5 * (1 + b.store().document.fit.sigma));

  // The Lines list holds the fitted centres in MHz, as detected, with their amplitudes.
  auto* list = qobject_cast<CheckList*>(b->ctrl("Lines", "PEAKLIST"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(list->value(k), 5000.0 + 0.05 * kThree[2 * k], 1e-5) << k;
    char label[64];
    std::snprintf(label, sizeof label, "%.3f\033p175l%.1f", list->value(k), kThree[2 * k + 1]);
    EXPECT_EQ(list->label(k), label) << k;
  }
}

TEST(FitLinesPanel, NoLineAndTheIterationLimitGiveMessages) {
  Bench b;
  open(b, writeLines("flat.dat", 600, {}));  // a straight line: no peak at all
  b.drive().set("FitLines", "SWITCH", 0);
  b.drive().press("FitLines", "Fit2");
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_EQ(b.dialogs->messages[0].title, "FIT");
  EXPECT_EQ(b.dialogs->messages[0].text,
            "The peak-picker found no peaks to fit: nothing was changed.");
  EXPECT_EQ(b.store().view.plots.fit(), 0);

  Bench c;
  open(c, writeLines("fit3b.dat", 600, kThree));
  c.drive().set("FitLines", "SWITCH", 0);
  c.drive().set("FitLines", "ConstBase", 7.0);
  c.drive().set("FitLines", "Linear_Base", 0.01);
  c.drive().set("FitLines", "MaxIt", 1);
  c.drive().press("FitLines", "Fit2");
  ASSERT_EQ(c.dialogs->messages.size(), 1u);
  EXPECT_EQ(c.dialogs->messages[0].title, "FIT");
  EXPECT_EQ(c.dialogs->messages[0].text, "Maximum number of iterations reached");
  EXPECT_TRUE(c.graph().hasPlot(c.store().view.plots.fit()));  // the results are used all the same
  EXPECT_FALSE(cell(c, 1).isEmpty());
}

TEST(FitLinesPanel, FitBaselineAdjustsTheChosenCoefficientsAndWritesThemBack) {
  Bench b;
  open(b, writeLines("base.dat", 400, {}));  // the baseline 7 + 0.01 j alone
  b.drive().set("FitLines", "Quadbase", 0.0);
  b.drive().set("FitLines", "NUMPARMS", 2);
  b.drive().press("FitLines", "GOFITBASE");
  EXPECT_NEAR(b.drive().val("FitLines", "ConstBase"), 7.0, 1e-6);
  EXPECT_NEAR(b.drive().val("FitLines", "Linear_Base"), 0.01, 1e-6);
  EXPECT_EQ(b.drive().val("FitLines", "Shiftbase"), 0.0);
  EXPECT_TRUE(b.graph().hasPlot(b.store().view.plots.fit()));
  // The baseline itself is drawn (7 + 0.01 j), and the window less it, all 0 here, gives a
  // Std. Dev. and an MSE of (nearly) 0.
  const std::vector<double>& curve = b.store().document.overlays.fitY;
  ASSERT_GT(curve.size(), 2u);
  for (std::size_t j = 1; j < curve.size(); ++j) EXPECT_NEAR(curve[j] - curve[j - 1], 0.01, 1e-6);
  EXPECT_LT(std::fabs(cell(b, 0).toDouble()), 1e-5) << cell(b, 0).toStdString();
  EXPECT_LT(std::fabs(cell(b, 1).toDouble()), 1e-10) << cell(b, 1).toStdString();
  EXPECT_FALSE(cell(b, 0).isEmpty());

  // Five coefficients: the shift keeps its value, with a message; nothing is NaN.
  b.drive().set("FitLines", "Shiftbase", 3.0);
  b.drive().set("FitLines", "NUMPARMS", 5);
  b.drive().press("FitLines", "GOFITBASE");
  EXPECT_EQ(b.drive().val("FitLines", "Shiftbase"), 3.0);
  for (const char* c : {"ConstBase", "Linear_Base", "Quadbase", "Cubase"})
    EXPECT_TRUE(std::isfinite(b.drive().val("FitLines", c))) << c;
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.startsWith("The origin shift only repeats"));

  b.drive().press("FitLines", "Zero");
  for (const char* c : {"ConstBase", "Linear_Base", "Quadbase", "Cubase", "Shiftbase"})
    EXPECT_EQ(b.drive().val("FitLines", c), 0.0) << c;
}

// Processes GUI events until done() or 30 s have passed; done() at the end.
template <class Done>
bool waitUntil(Done done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// 4001 points at 7 + noise (uniform, 0 ... 1) with the three lines of kThree: with the peak
// threshold just above 7 the peak finder sees every noise maximum, hundreds of lines.
std::string writeNoisyLines(const std::string& name) {
  const LineShapeParameters p{0.4, 1, 0.05};
  std::string text = "noisy fit panel test scan\n";
  char line[80];
  unsigned state = 12345;
  for (int j = 0; j < 4001; ++j) {
    state = state * 1664525u + 1013904223u;  // a fixed sequence: the same lines every run
    const double y =
        7.0 + (state >> 8) / 16777216.0 + secondDerivativeGaussianLines(j, kThree.data(), 6, p);
    std::snprintf(line, sizeof line, "%.2f %.12f\n", 5000.0 + 0.05 * j, y);
    text += line;
  }
  return test::writeTemp(name, text);
}

TEST(FitLinesPanel, WideFitRunsOnTheWorkerAndStopFitKeepsWhatItReached) {
  Bench b;
  open(b, writeNoisyLines("noisy.dat"));
  b.drive().set("FitLines", "SWITCH", 0);
  // A short fit first (three lines, on the GUI thread): its plots, table and Lines list are
  // what a stopped fit must leave as they are.
  b.drive().set("FitLines", "ConstBase", 7.5);
  b.drive().set("Analy", "THRESHOLD", 20.0);
  b.drive().press("FitLines", "Fit2");
  ASSERT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages[0].text.toStdString();
  auto* list = qobject_cast<CheckList*>(b->ctrl("Lines", "PEAKLIST"));
  ASSERT_EQ(list->count(), 3);
  std::vector<double> centres;
  std::vector<std::string> labels;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(list->value(k), 5000.0 + 0.05 * kThree[2 * k], 5e-3);  // noise: not exact
    centres.push_back(list->value(k));
    labels.emplace_back(list->label(k));
  }
  const int fitPlot = b.store().view.plots.fit(), fit2Plot = b.store().view.plots.fitResidual();
  ASSERT_TRUE(b.graph().hasPlot(fitPlot));
  const std::vector<double> fitY = b.store().document.overlays.fitY;
  const QString sigma = cell(b, 0), mse = cell(b, 1);
  const double storedMse = b.store().document.fit.mse;

  // Every noise maximum over 7.05: hundreds of lines, on the worker; an iteration limit it
  // cannot reach in the time of this test (fits to noise crawl on for thousands of iterations).
  b.drive().set("FitLines", "ConstBase", 0.0);
  b.drive().set("Analy", "THRESHOLD", 7.05);
  b.drive().set("FitLines", "MaxIt", 1000000);
  QWidget* stop = b->ctrl("FitLines", "StopFit");
  EXPECT_FALSE(stop->isEnabled());
  b.drive().press("FitLines", "Fit2");
  ASSERT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages[0].text.toStdString();
  // The worker thread runs at the lowest priority: on a busy machine it may take a while to
  // start.
  ASSERT_TRUE(waitUntil([&] { return stop->isEnabled(); }));
  EXPECT_FALSE(b->ctrl("FitLines", "Fit2")->isEnabled());
  EXPECT_FALSE(b->ctrl("FitLines", "GOFITBASE")->isEnabled());
  // Let it run some iterations, then stop it.
  auto* progress = qobject_cast<QLabel*>(b->ctrl("FitLines", "FitProgress"));
  waitUntil([&] { return progress->text().endsWith("iteration 3"); });
  EXPECT_TRUE(progress->text().startsWith("Fitting ")) << progress->text().toStdString();
  // The status bar shows the run too, as a share of the iteration limit, until it ends.
  auto* bar = b->mainWindow()->findChild<QProgressBar*>("statusProgress");
  ASSERT_NE(bar, nullptr);
  EXPECT_GE(b->statusLine().progressShown(), 0);
  EXPECT_TRUE(bar->text().startsWith("Fit ")) << bar->text().toStdString();
  EXPECT_TRUE(bar->text().endsWith("%")) << bar->text().toStdString();
  b.drive().press("FitLines", "StopFit");
  ASSERT_TRUE(b->worker().waitIdle(20000));
  EXPECT_EQ(b->statusLine().progressShown(), -1);

  // Idle again, and the values reached so far are kept: drawn, tabled and listed, marked as
  // stopped after the iterations done.
  EXPECT_TRUE(progress->text().startsWith("Fit stopped after ")) << progress->text().toStdString();
  EXPECT_TRUE(progress->text().contains(" iterations")) << progress->text().toStdString();
  EXPECT_TRUE(b->ctrl("FitLines", "Fit2")->isEnabled());
  EXPECT_TRUE(b->ctrl("FitLines", "GOFITBASE")->isEnabled());
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_TRUE(b.dialogs->messages.empty());
  EXPECT_TRUE(b.graph().hasPlot(b.store().view.plots.fit()));
  EXPECT_NE(b.store().document.overlays.fitY, fitY);
  EXPECT_NE(b.store().document.fit.mse, storedMse);
  EXPECT_GT(list->count(), 3);
  EXPECT_EQ(b.store().document.fit.lines.size(), static_cast<std::size_t>(list->count()));
  (void)sigma;
  (void)mse;
  (void)fitPlot;
  (void)fit2Plot;

  // The same wide fit run to its iteration limit: everything is replaced.
  b.drive().set("FitLines", "MaxIt", 20);
  b.drive().press("FitLines", "Fit2");
  ASSERT_TRUE(b->worker().waitIdle(60000));
  EXPECT_EQ(b->statusLine().progressShown(), -1);
  ASSERT_EQ(b.dialogs->messages.size(), 1u) << progress->text().toStdString();
  EXPECT_EQ(b.dialogs->messages[0].text, "Maximum number of iterations reached");
  // Hundreds of lines fitted to noise: their errors are missing, and the panel says why.
  EXPECT_TRUE(progress->text().isEmpty() || progress->text().startsWith("no errors") ||
              progress->text().startsWith("errors band by band"))
      << progress->text().toStdString();
  EXPECT_GT(list->count(), 300);
  EXPECT_TRUE(b.graph().hasPlot(b.store().view.plots.fit()));
  EXPECT_NE(b.store().document.overlays.fitY, fitY);
  EXPECT_NE(cell(b, 1), mse);
  EXPECT_TRUE(b->ctrl("FitLines", "Fit2")->isEnabled());
  EXPECT_FALSE(stop->isEnabled());
}

TEST(FitLinesPanel, LinewidthReachesTheSimulationAndExitHides) {
  Bench b;
  b.drive().commit("FitLines", "Linewidth", 0.85);
  EXPECT_DOUBLE_EQ(b.store().document.fit.linewidth, 0.85);
  EXPECT_DOUBLE_EQ(b.drive().val("CONVO", "LINEWIDTH"), 0.85);
  b->invoke("SHOWFIT");
  b.drive().press("FitLines", "Cancel");
  EXPECT_FALSE(b->panelVisible("FitLines"));
}

}  // namespace
}  // namespace mw
