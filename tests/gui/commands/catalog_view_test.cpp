// Seeing catalogs: each slot's colour on the catalog ring, one slot numbering on the ring, the
// catalog table and the status line, ring labels whose numbers are never cut, "Scale
// simulation to view", and intensity slides whose track clicks move in steps a user follows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QSlider>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "core/view/scale_to_view.h"
#include "gui/controls.h"
#include "core/catalog/slot_colors.h"
#include "gui/gui_support.h"
#include "gui/platform/catalog_table_view.h"
#include "gui/platform/widgets.h"
#include "gui/platform/worker.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }

void openCatalog(Bench& b, int slot, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().commit("Analy", "CATRING", slot);
}

// The main window on the (offscreen) screen with the simulation panel, so real clicks land.
void showWithSimulationPanel(Bench& b) {
  b->mainWindow()->resize(1300, 850);
  b->show();
  b->showPanel("CONVO", true);
  QApplication::processEvents();
}

// "Catalog lines in view by slot:  0: 28  2: 28" -> {0: 28, 2: 28}
std::map<int, int> countsBySlot(const QString& status) {
  std::map<int, int> out;
  const int at = status.indexOf("by slot:");
  if (at < 0) return out;
  const QStringList parts = status.mid(at + 8).split(' ', Qt::SkipEmptyParts);
  for (int i = 0; i + 1 < parts.size(); i += 2)
    out[parts[i].chopped(1).toInt()] = parts[i + 1].toInt();
  return out;
}

TEST(CatalogRing, SlotColoursOneSlotNumberingAndWholeIntensities) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  openCatalog(b, 0, demo("demo.cat"));
  openCatalog(b, 2, test::realTestdata() + "/catalogs/c064502.cat");
  openCatalog(b, 3, demo("demo.cat"));
  QWidget* ring = b->ctrl("Analy", "CATRING");
  // Each newly opened slot takes its own colour of the palette; slot 0 keeps the red.
  EXPECT_EQ(ringSwatch(ring, 0), 0xFF0000);
  EXPECT_EQ(ringSwatch(ring, 2), slotColor(2));
  EXPECT_EQ(ringSwatch(ring, 3), slotColor(3));
  EXPECT_NE(slotColor(2), slotColor(3));
  EXPECT_NE(slotColor(2), 0xFF0000);
  EXPECT_EQ(ringSwatch(ring, 1), -1);  // an empty slot has no colour yet

  // A new colour for slot 3 reaches its swatch.
  b.drive().set("CONVO", "COLORNUM_M", 0x0000FF);
  b.drive().commit("CONVO", "COLORNUM_M", 0x0000FF);
  EXPECT_EQ(ringSwatch(ring, 3), 0x0000FF);
  EXPECT_EQ(ringSwatch(ring, 0), 0xFF0000);

  // The status line and the catalog table number the slots as the ring does ("#0", "#3");
  // SO2 has no line near 240 GHz, so slot 2 has none in view.
  b.drive().press("Analy", "ShowLines");
  ASSERT_TRUE(b->panelVisible("Lines"));
  const std::map<int, int> counts = countsBySlot(b->statusLine().countsText());
  EXPECT_EQ(counts, (std::map<int, int>{{0, 28}, {2, 0}, {3, 28}}))
      << b->statusLine().countsText().toStdString();
  const auto* table = static_cast<CatalogTable*>(b->ctrl("Lines", "TABLE"));
  std::map<int, int> rowsBySlot;
  for (int r = 1; r <= table->shownRowCount(); ++r) ++rowsBySlot[table->cellText(6, r).toInt()];
  EXPECT_EQ(rowsBySlot, (std::map<int, int>{{0, 28}, {3, 28}}));

  // The label keeps its fixed fields; the box shows the intensity, width and shift whole.
  showWithSimulationPanel(b);
  const QString label = ringLabel(ring, 0);
  EXPECT_EQ(label.mid(SlotRing::kNameField), "    5.000e+4  0.500  0.000");
  const QFontMetrics fm = ring->fontMetrics();
  const int boxText = ring->width() - 60;  // less the arrow, the swatch and the margins
  const QString shown = SlotRing::shownText(label, fm, boxText);
  EXPECT_TRUE(shown.endsWith("5.000e+4  0.500  0.000")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("demo.cat")) << shown.toStdString();
  EXPECT_LE(fm.horizontalAdvance(shown), boxText);
  // Narrower than the whole path: the path's start gives way, never the numbers.
  const int narrow = fm.horizontalAdvance("…les/demo.cat    5.000e+4  0.500  0.000");
  const QString cut = SlotRing::shownText(label, fm, narrow);
  EXPECT_TRUE(cut.startsWith("…")) << cut.toStdString();
  EXPECT_TRUE(cut.endsWith("5.000e+4  0.500  0.000")) << cut.toStdString();
  EXPECT_EQ(SlotRing::shownText("Open Catalog #1", fm, 400), "Open Catalog #1");

  // A closed slot loses its swatch with its file.
  b.drive().commit("Analy", "CATRING", 3);
  b.drive().press("Analy", "Close_Cat");
  EXPECT_EQ(ringSwatch(ring, 3), -1);
  EXPECT_EQ(ringSwatch(ring, 0), 0xFF0000);
  EXPECT_TRUE(b.dialogs->allAnswered());
}

TEST(ScaleSimulation, TheTraceFillsTheViewAndTheSimulatedValuesStay) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  openCatalog(b, 0, demo("demo.cat"));
  showWithSimulationPanel(b);
  b.drive().commit("CONVO", "CatStyle", 1);  // Full
  ASSERT_TRUE(b->worker().waitIdle(20000));
  QApplication::processEvents();
  Store& s = b.store();
  const SimulationResult& sim = b->simulation();
  ASSERT_NE(s.view.plots.simulation(), 0);
  const std::vector<double> computed = sim.y;
  auto plotted = [&] {
    std::vector<double> y;
    for (const QPointF& p : b.graph().plotPoints(s.view.plots.simulation())) y.push_back(p.y());
    return y;
  };
  auto highest = [](const std::vector<double>& y) { return *std::max_element(y.begin(), y.end()); };
  auto lowest = [](const std::vector<double>& y) { return *std::min_element(y.begin(), y.end()); };
  // Off by default: the trace as simulated, far below the scan's few hundred counts.
  auto* box = static_cast<QCheckBox*>(b->ctrl("CONVO", "SCALESIM"));
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(box->text(), "Scale simulation to view");
  ASSERT_EQ(plotted().size(), computed.size());
  EXPECT_DOUBLE_EQ(highest(plotted()), highest(computed));
  EXPECT_LT(highest(computed), 0.05 * s.yhi());

  // A click on the box scales the trace to the view: its top reaches the top of the view, or,
  // where the negative lobes of the second-derivative lines would then fall below the view,
  // those lobes reach its bottom. Nothing is simulated again.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  ASSERT_TRUE(box->isChecked());
  EXPECT_FALSE(b->worker().busy());
  const std::vector<double> scaled = plotted();
  ASSERT_EQ(scaled.size(), computed.size());
  const double tol = 1e-9 * (s.yhi() - s.ylo());
  const double f = traceToViewFactor(computed, s.ylo(), s.yhi());
  EXPECT_GT(f, 10.0);
  for (std::size_t i = 0; i < computed.size(); ++i) ASSERT_NEAR(scaled[i], f * computed[i], tol);
  EXPECT_LE(highest(scaled), s.yhi() + tol);
  EXPECT_GE(lowest(scaled), s.ylo() - tol);
  EXPECT_TRUE(std::abs(highest(scaled) - s.yhi()) < tol ||
              std::abs(lowest(scaled) - s.ylo()) < tol);
  EXPECT_EQ(sim.y, computed);  // what the exports and the calculator read

  // A new view simulates again and is scaled to that view.
  b.graph().setCursorPos(1, 240100, -50);
  b.graph().setCursorPos(2, 240200, 400);
  b.drive().menu("ZIP");
  ASSERT_TRUE(b->worker().waitIdle(20000));
  QApplication::processEvents();
  const std::vector<double> zoomed = plotted();
  const std::vector<double>& again = b->simulation().y;
  ASSERT_EQ(zoomed.size(), again.size());
  const double g = traceToViewFactor(again, s.ylo(), s.yhi());
  EXPECT_NE(g, f);
  for (std::size_t i = 0; i < again.size(); ++i) ASSERT_NEAR(zoomed[i], g * again[i], tol);
  EXPECT_TRUE(std::abs(highest(zoomed) - s.yhi()) < tol ||
              std::abs(lowest(zoomed) - s.ylo()) < tol);

  // Off again: the trace as simulated.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  EXPECT_DOUBLE_EQ(highest(plotted()), highest(b->simulation().y));
}

TEST(IntensitySlides, AClickOnTheTrackMovesADecadeOrOneUnitOfTheFactor) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  openCatalog(b, 0, demo("demo.cat"));
  showWithSimulationPanel(b);
  Store& s = b.store();
  auto tallest = [&] {
    double t = 0;
    for (const QPointF& p : b.graph().plotPoints(s.view.plots.catalog(0))) t = std::max(t, p.y());
    return t;
  };
  const double at4 = tallest();
  ASSERT_GT(at4, 0.0);
  auto* coarse = static_cast<QSlider*>(b->ctrl("CONVO", "COARSEINT"));
  ASSERT_EQ(coarse->value(), 4);
  // Specified range and step stay; a click beside the handle is one decade.
  EXPECT_EQ(coarse->minimum(), 0);
  EXPECT_EQ(coarse->maximum(), 10);
  EXPECT_EQ(coarse->singleStep(), 1);
  QTest::mouseClick(coarse, Qt::LeftButton, {}, QPoint(4, coarse->height() / 2));
  EXPECT_EQ(coarse->value(), 3);
  EXPECT_EQ(b->catalogs().bySlot[0].coarseExponent, 3);
  EXPECT_NEAR(tallest(), at4 / 10, 1e-12 * at4);
  EXPECT_TRUE(ringLabel(b->ctrl("Analy", "CATRING"), 0).contains("5.000e+3"));
  QTest::mouseClick(coarse, Qt::LeftButton, {}, QPoint(coarse->width() - 4, coarse->height() / 2));
  EXPECT_EQ(coarse->value(), 4);

  // The fine factor: a click on its track moves it by 1 (its arrows keep the step 0.11).
  auto* fine = static_cast<RealSlide*>(b->ctrl("CONVO", "FINEINT"));
  EXPECT_DOUBLE_EQ(fine->singleStep(), 0.11);
  EXPECT_DOUBLE_EQ(fine->minimum(), -11.0);
  EXPECT_DOUBLE_EQ(fine->maximum(), 11.0);
  auto* track = fine->findChild<QSlider*>();
  ASSERT_NE(track, nullptr);
  QTest::mouseClick(track, Qt::LeftButton, {}, QPoint(track->width() - 3, track->height() / 2));
  EXPECT_NEAR(fine->value(), 6.0, 1e-9);
  EXPECT_NEAR(b->catalogs().bySlot[0].fineIntensity, 6.0, 1e-9);
  EXPECT_NEAR(tallest(), at4 * 6 / 5, 1e-9 * at4);
}

}  // namespace
}  // namespace mw
