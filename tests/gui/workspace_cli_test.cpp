// The command line and the program agree on a workspace: the bench saved as a workspace gives,
// through `mwbench-cli ... --workspace`, the peaks, assignment rows and simulation the program
// shows, and the same workspace opened in a fresh program shows them again.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/workspace/workspace.h"
#include "gui/catalog_store.h"
#include "gui/platform/check_list.h"
#include "gui/platform/worker.h"
#include "gui/workspace_state.h"
#include "gui_support.h"

namespace mw {
namespace {

using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }

std::string saved(Bench& b, const std::string& name) {
  const std::string path = test::tempDir() + "/" + name;
  EXPECT_TRUE(writeWorkspace(captureWorkspace(*b.wb), path));
  return "'" + path + "'";
}

std::string cli(const std::string& args) {
  std::string out;
  EXPECT_EQ(test::run("'" + test::cliPath() + "' " + args + " 2>/dev/null", out), 0) << args;
  return out;
}

void openData(Bench& b) {
  test::openFile(b, demo("demo.lwa"));
  ASSERT_GT(b.store().document.scan.pointCount, 0);
}

void openCatalog(Bench& b, int slot, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().commit("Analy", "CATRING", slot);
  ASSERT_GT(b->catalogs().bySlot[slot].lineCount(), 0) << path;
}

void zoomTo(Bench& b, double x1, double x2) {
  b.graph().setCursorPos(1, x1, b.store().ylo());
  b.graph().setCursorPos(2, x2, b.store().yhi());
  b.drive().menu("ZIP");
}

// The peaks `peaks --workspace` lists are the program's, value for value, with a set
// threshold and with the automatic one over a zoomed band.
TEST(WorkspaceCli, PeaksAreTheProgramsPeaks) {
  Bench b;
  openData(b);
  b.drive().commit("SETTINGS", "SMOOTH", 3);
  zoomTo(b, 240040.0, 240260.0);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) {
      b.drive().commit("Analy", "THRESHOLD", 150.0);
    } else {
      b->menuItem("AutoThreshold")->setChecked(true);
      b.drive().menu("AutoThreshold");
      zoomTo(b, 240100.0, 240200.0);  // the automatic threshold follows the view
    }
    const PeakStore& peaks = b.store().document.lineLists.peaks;
    ASSERT_GT(peaks.size(), 0u) << pass;
    const nlohmann::json doc =
        nlohmann::json::parse(cli("peaks --json --workspace " + saved(b, "peaks.mwb")));
    EXPECT_EQ(doc["threshold"].get<double>(), b.drive().val("Analy", "THRESHOLD")) << pass;
    ASSERT_EQ(doc["peaks"].size(), peaks.size()) << pass;
    for (std::size_t i = 0; i < peaks.size(); ++i) {
      EXPECT_EQ(doc["peaks"][i]["frequency"].get<double>(), peaks.frequency(i)) << pass;
      EXPECT_EQ(doc["peaks"][i]["amplitude"].get<double>(), peaks.amplitude(i)) << pass;
    }
    // The workspace opened in a fresh program lists the same peaks.
    Result<WorkspaceRead> r = readWorkspace(test::tempDir() + "/peaks.mwb");
    ASSERT_TRUE(r);
    Bench fresh;
    std::vector<std::string> notes;
    applyWorkspace(*fresh.wb, r->workspace, notes);
    const PeakStore& again = fresh.store().document.lineLists.peaks;
    ASSERT_EQ(again.size(), peaks.size()) << pass << ::testing::PrintToString(notes);
    for (std::size_t i = 0; i < peaks.size(); ++i)
      EXPECT_EQ(again.frequency(i), peaks.frequency(i)) << pass;
  }
}

// The rows `assign --workspace` prints are the rows of the program's Assignments panel, with
// a shifted catalog in the second slot.
TEST(WorkspaceCli, AssignmentRowsAreTheProgramsRows) {
  Bench b;
  openData(b);
  openCatalog(b, 1, demo("demo.cat"));
  b.drive().commit("Analy", "SHIFTER", 0.03);
  zoomTo(b, 240000.0, 240200.0);
  b.drive().commit("Analy", "THRESHOLD", 100.0);
  b.drive().set("Lines", "ERROR", 0.2);
  b.drive().press("Analy", "ShowLines");
  b.drive().press("Lines", "Assignments");
  auto* rows = qobject_cast<CheckList*>(b->ctrl("ASSIGN", "ASSIGNMENTS"));
  ASSERT_NE(rows, nullptr);
  ASSERT_GE(rows->count(), 3);
  std::string program;
  for (int i = 0; i < rows->count(); ++i) program += rows->label(i);
  EXPECT_EQ(cli("assign --workspace " + saved(b, "assign.mwb")), program);
}

// The simulation `simulate --workspace` computes is the one the program draws (two slots
// with their own scales and widths, cutoff mode).
TEST(WorkspaceCli, SimulationIsTheProgramsSimulation) {
  Bench b;
  openData(b);
  openCatalog(b, 0, demo("demo.cat"));
  b.drive().commit("CONVO", "LINEWIDTH", 0.8);
  openCatalog(b, 2, demo("demo.cat"));
  b.drive().commit("CONVO", "FINEINT", 2.0);
  b.drive().commit("Analy", "SHIFTER", 1.5);
  b.drive().commit("CONVO", "CatStyle", 2);  // Cutoff
  zoomTo(b, 240050.0, 240150.0);
  ASSERT_TRUE(b->worker().waitIdle(20000));
  QApplication::processEvents();
  const SimulationResult& sim = b->simulation();
  ASSERT_GT(sim.points(), 0);
  const nlohmann::json doc =
      nlohmann::json::parse(cli("simulate --json --workspace " + saved(b, "sim.mwb")));
  EXPECT_EQ(doc["start"].get<double>(), sim.start);
  EXPECT_EQ(doc["increment"].get<double>(), sim.increment);
  ASSERT_EQ(doc["y"].size(), sim.y.size());
  for (std::size_t i = 0; i < sim.y.size(); ++i)
    ASSERT_EQ(doc["y"][i].get<double>(), sim.y[i]) << "point " << i;
}

}  // namespace
}  // namespace mw
