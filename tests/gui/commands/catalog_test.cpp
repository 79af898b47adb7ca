// Catalogs on the panel: open into slots, sticks in view, settings, labels, close, and a
// simulation that runs on the worker while the view changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/catalog/intensity.h"
#include "core/catalog/simulation.h"
#include "gui/controls.h"
#include "gui/gui_support.h"
#include "gui/panel_settings.h"
#include "gui/platform/worker.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }

void openDemoSpectrum(Bench& b) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(demo("demo.lwa")));
  b.drive().menu("OD");
  ASSERT_EQ(b.store().document.scan.pointCount, 4000);
}

void openCatalog(Bench& b, int slot, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().commit("Analy", "CATRING", slot);
}

int countInView(const CatalogLines& c, double lo, double hi) {
  int n = 0;
  for (double f : c.frequency) n += f > lo && f < hi;
  return n;
}

TEST(CatalogPanel, OpenTwoCatalogsDrawsSticksAndLabels) {
  Bench b;
  openDemoSpectrum(b);
  openCatalog(b, 0, demo("demo.cat"));
  openCatalog(b, 3, test::fixture("catalog/sample.par"));
  CatalogStore& cs = b->catalogs();
  Store& s = b.store();
  const int inView = countInView(cs.bySlot[0].lines(), s.xlo(), s.xhi());
  ASSERT_GT(inView, 0);
  EXPECT_EQ(cs.bySlot[0].plainInView(), inView);
  ASSERT_NE(s.view.plots.catalog(0), 0);
  EXPECT_EQ(b.graph().plotPointCount(s.view.plots.catalog(0)), inView);
  // At 300 K a stick is scale x 10^L: the default scale is 5 x 10^4.
  const auto pts = b.graph().plotPoints(s.view.plots.catalog(0));
  const CatalogLines& c = cs.bySlot[0].lines();
  const auto it = std::find(c.frequency.begin(), c.frequency.end(), pts[0].x());
  ASSERT_NE(it, c.frequency.end());
  const double expect = 5e4 * std::pow(10.0, c.logIntensity[it - c.frequency.begin()]);
  EXPECT_NEAR(pts[0].y(), expect, 1e-9 * expect);
  const QString label = ringLabel(b->ctrl("Analy", "CATRING"), 0);
  EXPECT_TRUE(label.endsWith("    5.000e+4  0.500  0.000")) << label.toStdString();
  EXPECT_EQ(label.size(), 59 + 4 + 8 + 2 + 5 + 2 + 5);
  EXPECT_EQ(s.document.texts.catalogInfo, test::fixture("catalog/sample.par"));
  EXPECT_FALSE(ringLabel(b->ctrl("Analy", "CATRING"), 3).contains("Open Catalog"));
}

TEST(CatalogPanel, ShiftIntensityTemperatureAndHarmonics) {
  Bench b;
  openDemoSpectrum(b);
  openCatalog(b, 0, demo("demo.cat"));
  Store& s = b.store();
  CatalogSlot& slot = b->catalogs().bySlot[0];
  const double first = slot.view.positions[0];
  b.drive().commit("Analy", "SHIFTER", 1.5);
  EXPECT_DOUBLE_EQ(slot.view.positions[0], first + 1.5);
  EXPECT_TRUE(ringLabel(b->ctrl("Analy", "CATRING"), 0).endsWith("  1.500"));
  const double h300 = b.graph().plotPoints(s.view.plots.catalog(0))[0].y();
  b.drive().commit("CONVO", "COARSEINT", 5);
  EXPECT_NEAR(b.graph().plotPoints(s.view.plots.catalog(0))[0].y(), 10 * h300, 1e-9 * h300);
  b.drive().commit("CONVO", "Temperature", 150);
  const CatalogLines& c = slot.lines();
  const long i = std::find(c.frequency.begin(), c.frequency.end(), slot.view.positions[0] - 1.5) -
                 c.frequency.begin();
  ASSERT_LT(i, c.lineCount());
  EXPECT_DOUBLE_EQ(slot.view.intensities[0],
                   lineIntensity(c.logIntensity[i], c.lowerEnergy[i], c.frequency[i], 150.0));
  EXPECT_NE(slot.view.intensities[0], std::pow(10.0, c.logIntensity[i]));
  // Harmonics 1000 -> 1001: the harmonic set sits at 1.001 x the catalog frequency (plus the
  // shift), drawn at HARM_PCT percent of the plain height.
  b.drive().set("CONVO", "harm", 1000);
  b.drive().set("CONVO", "HARM_PCT", 50);
  b.drive().commit("CONVO", "harm_1", 1001);
  ASSERT_GT(slot.harmonicInView(), 0);
  ASSERT_NE(s.view.plots.harmonic(0), 0);
  const double want = 1.5 + 240021.35 * 1001.0 / 1000.0;  // a demo catalog line
  const auto hp = std::find_if(slot.harmonicView.positions.begin(),
                               slot.harmonicView.positions.begin() + slot.harmonicInView(),
                               [&](double p) { return std::fabs(p - want) < 1e-6; });
  EXPECT_NE(hp, slot.harmonicView.positions.begin() + slot.harmonicInView());
  b.drive().set("CONVO", "harm", 1);
  b.drive().commit("CONVO", "harm_1", 1);
  EXPECT_EQ(slot.harmonicInView(), 0);
  EXPECT_EQ(s.view.plots.harmonic(0), 0);
  b.dialogs->queuePrompt(true, "3 2");
  b.drive().menu("SCHF");
  EXPECT_EQ(b->catalogs().measuredHarmonic, 3);
  EXPECT_EQ(b->catalogs().aliasedHarmonic, 2);
  // A cancelled prompt or a single number changes nothing.
  b.dialogs->queuePrompt(true, "5");
  b.drive().menu("SCHF");
  b.dialogs->queuePrompt(false, "7 7");
  b.drive().menu("SCHF");
  EXPECT_EQ(b->catalogs().measuredHarmonic, 3);
  EXPECT_EQ(b.drive().ival("CONVO", "harm"), 3);
}

TEST(CatalogPanel, FailedOpenLeavesSlotEmptyAndCloseEmptiesIt) {
  Bench b;
  openCatalog(b, 2, test::tempDir() + "/missing.cat");
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("missing.cat"));
  EXPECT_EQ(ringLabel(b->ctrl("Analy", "CATRING"), 2), "Open Catalog #2");
  EXPECT_EQ(b->catalogs().bySlot[2].lineCount(), 0);
  // Tolvane: cancelling the partition-sum prompt cancels the load.
  b.dialogs->queueFile(Dialogs::kExisting,
                       QString::fromStdString(test::fixture("catalog/sample.out")));
  b.dialogs->queuePrompt(false, "");
  b.drive().commit("Analy", "CATRING", 4);
  EXPECT_EQ(b->catalogs().bySlot[4].lineCount(), 0);
  EXPECT_EQ(ringLabel(b->ctrl("Analy", "CATRING"), 4), "Open Catalog #4");

  openDemoSpectrum(b);
  openCatalog(b, 1, demo("demo.cat"));
  ASSERT_NE(b.store().view.plots.catalog(1), 0);
  // Re-selecting an open slot puts its settings back without asking for a file.
  b.drive().set("CONVO", "LINEWIDTH", 3.0);
  b.drive().commit("Analy", "CATRING", 1);
  EXPECT_DOUBLE_EQ(b.drive().val("CONVO", "LINEWIDTH"), 0.5);
  b.drive().press("Analy", "Close_Cat");
  EXPECT_EQ(b.store().view.plots.catalog(1), 0);
  EXPECT_EQ(b->catalogs().bySlot[1].lineCount(), 0);
  EXPECT_EQ(ringLabel(b->ctrl("Analy", "CATRING"), 1), "Open Catalog #1");
  EXPECT_TRUE(b.dialogs->allAnswered());
}

TEST(SimulationPanel, RunsOnTheWorkerWhileZoomingAndEndsConsistent) {
  Bench b;
  openDemoSpectrum(b);
  openCatalog(b, 0, demo("demo.cat"));
  openCatalog(b, 1, demo("demo.cat"));
  b.drive().commit("CONVO", "CatStyle", 2);  // Cutoff
  EXPECT_TRUE(b->ctrl("CONVO", "TYPE")->isEnabled());
  // Zoom while runs are scheduled: each newer run supersedes the older ones.
  b.graph().setCursorPos(1, 240050, -1000);
  b.graph().setCursorPos(2, 240200, 2000);
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::RightClick});
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::LeftDoubleClick});
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::RightClick});
  ASSERT_TRUE(b->worker().waitIdle(20000));
  QApplication::processEvents();
  Store& s = b.store();
  SimulationResult& sim = b->simulation();
  // The plot shows the newest view: the grid starts at its left edge.
  EXPECT_DOUBLE_EQ(sim.start, s.xlo());
  EXPECT_DOUBLE_EQ(sim.increment, 0.1);
  EXPECT_EQ(sim.points(), 1500);
  ASSERT_NE(s.view.plots.simulation(), 0);
  EXPECT_EQ(b.graph().plotPointCount(s.view.plots.simulation()), 1500);
  double peak = 0;
  for (double v : sim.y) peak = std::max(peak, v);
  EXPECT_GT(peak, 0.0);
  // The interface is unlocked again.
  EXPECT_TRUE(b->ctrl("Analy", "CATRING")->isEnabled());
  EXPECT_TRUE(b->ctrl("CONVO", "LINEWIDTH")->isEnabled());
  EXPECT_FALSE(b->ctrl("SCALING", "X1")->isEnabled());  // still dimmed by automatic scaling
  EXPECT_FALSE(b->panelVisible("SIMWORK"));
  EXPECT_TRUE(b.graph().hot());
  // Mode None removes the simulation.
  b.drive().commit("CONVO", "CatStyle", 0);
  EXPECT_EQ(s.view.plots.simulation(), 0);
  EXPECT_FALSE(b->ctrl("CONVO", "TYPE")->isEnabled());
}

TEST(SimulationPanel, CancelLeavesAUsableInterface) {
  Bench b;
  openDemoSpectrum(b);
  openCatalog(b, 0, demo("demo.cat"));
  b.drive().set("CONVO", "INCREMENT", 0.001);  // a large grid, so the run is still going
  b.drive().commit("CONVO", "CatStyle", 1);
  b.drive().press("SIMWORK", "CANCELSIM");
  ASSERT_TRUE(b->worker().waitIdle(20000));
  QApplication::processEvents();
  EXPECT_TRUE(b->ctrl("Analy", "CATRING")->isEnabled());
  EXPECT_TRUE(b->ctrl("CONVO", "CatStyle")->isEnabled());
  EXPECT_FALSE(b->panelVisible("SIMWORK"));
  EXPECT_EQ(b.drive().ival("SIMWORK", "SIMPCT"), 0);
  // A spectrum (partial or complete) is on the graph on the grid of the view.
  ASSERT_NE(b.store().view.plots.simulation(), 0);
  EXPECT_EQ(b->simulation().points(), simulationPoints(b.store().xhi() - b.store().xlo(), 0.001));
}

// 150 GHz at 0.001 MHz would be 150,000,000 grid points: refused before anything is allocated,
// told once (not again on the next redraw), and no simulation is drawn until a larger spacing.
TEST(SimulationPanel, OversizedGridIsRefusedOnceWithAWayOut) {
  Bench b;
  openDemoSpectrum(b);
  openCatalog(b, 0, demo("demo.cat"));
  b.drive().commit("SCALING", "X_Scaling", 0);
  b.drive().set("SCALING", "X1", 100000.0);
  b.drive().commit("SCALING", "X2", 250000.0);
  b.drive().set("CONVO", "INCREMENT", 0.001);
  b.dialogs->messages.clear();
  b.drive().commit("CONVO", "CatStyle", 1);
  ASSERT_TRUE(b->worker().waitIdle(20000));
  QApplication::processEvents();
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("larger point spacing"))
      << b.dialogs->messages[0].text.toStdString();
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("150000000 points"))
      << b.dialogs->messages[0].text.toStdString();
  EXPECT_EQ(b.store().view.plots.simulation(), 0);
  EXPECT_EQ(b->simulation().points(), 0);
  // Another redraw of the same view says nothing more.
  b.drive().commit("SCALING", "X2", 249000.0);
  EXPECT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_EQ(b.store().view.plots.simulation(), 0);
  // A spacing that fits simulates again.
  b.drive().set("CONVO", "INCREMENT", 1.0);
  b.drive().commit("SCALING", "X2", 250000.0);
  ASSERT_TRUE(b->worker().waitIdle(20000));
  QApplication::processEvents();
  EXPECT_NE(b.store().view.plots.simulation(), 0);
  EXPECT_EQ(b->simulation().points(), simulationPoints(150000.0, 1.0));
  EXPECT_EQ(b.dialogs->messages.size(), 1u);
}

// The program's simulation of a view and the CLI's `simulate` of the same catalog, range and
// settings are one job: the same grid and the same values, bit for bit.
TEST(SimulationPanel, TheProgramSimulatesAsTheCliDoesForTheSameView) {
  Bench b;
  openDemoSpectrum(b);
  openCatalog(b, 0, demo("demo.cat"));
  b.drive().commit("SETTINGS", "DERIV", 3);
  b.drive().commit("SETTINGS", "SMOOTH", 5);
  b.drive().set("CONVO", "harm", 1);
  b.drive().set("CONVO", "harm_1", 2);
  b.drive().set("CONVO", "HARM_PCT", 40.0);
  b.drive().commit("CONVO", "Temperature", 150.0);
  b.drive().commit("CONVO", "TYPE", 1);      // Gaussian
  b.drive().commit("CONVO", "CatStyle", 2);  // Cutoff
  ASSERT_TRUE(b->worker().waitIdle(20000));
  QApplication::processEvents();
  const SimulationResult& sim = b->simulation();
  ASSERT_GT(sim.points(), 0);
  const ViewSettings v = readViewSettings(*b);
  ASSERT_EQ(v.aliasedHarmonic, 2);
  const CatalogSlot& slot = b->catalogs().bySlot[0];
  ASSERT_GT(slot.plainInView() + slot.harmonicInView(), 0);

  char args[600];
  std::snprintf(args, sizeof args,
                " simulate '%s' --range %.17g %.17g --increment %.17g --shape gauss --mode cutoff"
                " --width %.17g --scale %.17g --temperature %.17g --harmonics %d %d"
                " --harm-pct %.17g --deriv %d --smooth %d",
                demo("demo.cat").c_str(), b.store().xlo(), b.store().xhi(), v.spacing,
                slot.lineWidth, slot.scale(), v.temperature, v.measuredHarmonic, v.aliasedHarmonic,
                v.harmonicPercent, v.conditioning.derivative, v.conditioning.smoothing);
  std::string out;
  ASSERT_EQ(test::run(test::cliPath() + args, out), 0) << args;
  std::vector<double> x, y;
  const char* p = out.c_str();
  char* end = nullptr;
  for (;;) {
    const double xi = std::strtod(p, &end);
    if (end == p) break;
    p = end;
    y.push_back(std::strtod(p, &end));
    x.push_back(xi);
    p = end;
  }
  ASSERT_EQ(y.size(), sim.y.size());
  EXPECT_DOUBLE_EQ(x.front(), sim.start);
  double peak = 0.0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    ASSERT_EQ(y[i], sim.y[i]) << "point " << i;
    peak = std::max(peak, std::abs(y[i]));
  }
  EXPECT_GT(peak, 0.0);
}

}  // namespace
}  // namespace mw
