// The simulation panel's shapes beyond its first three: Voigt, derivative orders and the
// Lorentzian width, dimmed where a shape has no use for them, simulated as the CLI simulates
// them and kept with the workspace.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// Each file answer is queued before the command that asks for it, so the order within each pair
// matters. The helper returns void because ASSERT_EQ can only be used in such a function.
void openDemoWithCatalog(Bench& b) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(demo("demo.lwa")));
  b.drive().menu("OD");
  ASSERT_EQ(b.store().document.scan.pointCount, 4000);
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(demo("demo.cat")));
  b.drive().commit("Analy", "CATRING", 0);
}

TEST(SimulationShapes, DerivativeAndLorentzianWidthAreDimmedWhereTheShapeCannotUseThem) {
  Bench b;
  openDemoWithCatalog(b);
  // The mode has to leave sticks first: with CatStyle 0 these controls are dimmed whatever the
  // shape, as the end of this test checks, and the rows of the table that expect an enabled
  // control would fail.
  b.drive().commit("CONVO", "CatStyle", 1);  // Full
  ASSERT_TRUE(b->worker().waitIdle(20000));
  QApplication::processEvents();
  // Type 0 can use neither control, 1 and 2 take a derivative order only, and 3 (Voigt) takes
  // both.
  const struct {
    int type;
    bool derivative, lorentzWidth;
  } cases[] = {{0, false, false}, {1, true, false}, {2, true, false}, {3, true, true}};
  for (const auto& c : cases) {
    b.drive().commit("CONVO", "TYPE", c.type);
    // Let any run started by the new shape finish, then deliver pending events, before the state
    // of the controls is read.
    ASSERT_TRUE(b->worker().waitIdle(20000));
    QApplication::processEvents();
    EXPECT_EQ(b->ctrl("CONVO", "SIMDERIV")->isEnabled(), c.derivative) << "TYPE " << c.type;
    EXPECT_EQ(b->ctrl("CONVO", "SIMLORENTZ")->isEnabled(), c.lorentzWidth) << "TYPE " << c.type;
  }
  // Sticks only: the shape and everything that goes with it are dimmed.
  b.drive().commit("CONVO", "CatStyle", 0);
  EXPECT_FALSE(b->ctrl("CONVO", "TYPE")->isEnabled());
  EXPECT_FALSE(b->ctrl("CONVO", "SIMDERIV")->isEnabled());
  EXPECT_FALSE(b->ctrl("CONVO", "SIMLORENTZ")->isEnabled());
}

// Runs the CLI with args and keeps the second number of each "x y" pair it prints: "1000 0.5\n1001
// 0.7\n" gives {0.5, 0.7}. A failed run is recorded but still parsed, so callers check the size
// before comparing points.
std::vector<double> cliSimulation(const std::string& args) {
  std::string out;
  EXPECT_EQ(test::run(test::cliPath() + args, out), 0) << args;
  std::vector<double> y;
  const char* p = out.c_str();
  char* end = nullptr;
  for (;;) {
    std::strtod(p, &end);  // x
    // strtod skips spaces and newlines itself and leaves end at p when no number follows, which
    // ends the loop at the end of the output or at the first text that is not a number.
    if (end == p) break;
    p = end;
    y.push_back(std::strtod(p, &end));
    p = end;
  }
  return y;
}

// A first-derivative Voigt on the panel is the CLI's `simulate --shape voigt --derivative 1`
// of the same view, bit for bit; a Lorentzian width that differs changes it.
TEST(SimulationShapes, VoigtDerivativeIsSimulatedAsTheCliDoes) {
  Bench b;
  openDemoWithCatalog(b);
  b.drive().commit("CONVO", "TYPE", 3);  // Voigt
  b.drive().commit("CONVO", "SIMDERIV", 1);
  b.drive().commit("CONVO", "SIMLORENTZ", 0.8);
  b.drive().commit("CONVO", "CatStyle", 2);  // Cutoff
  ASSERT_TRUE(b->worker().waitIdle(20000));
  QApplication::processEvents();
  const SimulationResult& sim = b->simulation();
  ASSERT_GT(sim.points(), 0);
  // Spacing and temperature are read back from the panel, so the CLI is given the values in force
  // there.
  const ViewSettings v = readViewSettings(*b);
  ASSERT_EQ(v.shape, SimShape::Voigt);
  ASSERT_EQ(v.simulationDerivative, 1);
  const CatalogSlot& slot = b->catalogs().bySlot[0];
  // Only the Lorentzian width varies between calls. The shape, order and mode written in the text
  // must match the values committed above. %.17g carries enough digits for a double to be read
  // back unchanged, which the exact comparison below relies on.
  auto args = [&](double lorentz) {
    char a[600];
    std::snprintf(a, sizeof a,
                  " simulate '%s' --range %.17g %.17g --increment %.17g --shape voigt"
                  " --derivative 1 --lorentz-width %.17g --mode cutoff --width %.17g"
                  " --scale %.17g --temperature %.17g",
                  demo("demo.cat").c_str(), b.store().xlo(), b.store().xhi(), v.spacing, lorentz,
                  slot.lineWidth, slot.scale(), v.temperature);
    return std::string(a);
  };
  const std::vector<double> y = cliSimulation(args(0.8));
  ASSERT_EQ(y.size(), sim.y.size());
  // Two all-zero curves would also compare equal, so the peak proves that there was something to
  // compare.
  double peak = 0.0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    ASSERT_EQ(y[i], sim.y[i]) << "point " << i;
    peak = std::max(peak, std::abs(y[i]));
  }
  EXPECT_GT(peak, 0.0);
  // Range and spacing are the same as before, so the sizes agree and the inequality can only come
  // from the values.
  const std::vector<double> other = cliSimulation(args(0.3));
  ASSERT_EQ(other.size(), sim.y.size());
  EXPECT_NE(other, sim.y);
}

TEST(SimulationShapes, ShapeOrderAndLorentzianWidthAreKeptWithTheWorkspace) {
  const std::string path = test::tempDir() + "/sim-shapes.mwb";
  {
    // The first bench lives only in this block, so it is gone before the workspace is reopened and
    // the settings must come from the file.
    Bench b;
    openDemoWithCatalog(b);
    b.drive().commit("CONVO", "CatStyle", 1);
    b.drive().commit("CONVO", "TYPE", 3);
    b.drive().commit("CONVO", "SIMDERIV", 2);
    // 0.3125 is 5/16, which binary floating point holds exactly.
    b.drive().commit("CONVO", "SIMLORENTZ", 0.3125);
    ASSERT_TRUE(b->worker().waitIdle(20000));
    b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(path));
    b.drive().menu("SaveWorkspaceAs");
    ASSERT_TRUE(b.dialogs->allAnswered());
  }
  Bench b;
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OpenWorkspace");
  ASSERT_TRUE(b->worker().waitIdle(20000));
  QApplication::processEvents();
  EXPECT_EQ(b.drive().ival("CONVO", "TYPE"), 3);
  EXPECT_EQ(b.drive().ival("CONVO", "SIMDERIV"), 2);
  EXPECT_DOUBLE_EQ(b.drive().val("CONVO", "SIMLORENTZ"), 0.3125);
  // Being enabled depends on the restored mode as well as the shape, since sticks would dim both
  // controls.
  EXPECT_TRUE(b->ctrl("CONVO", "SIMLORENTZ")->isEnabled());
  EXPECT_TRUE(b->ctrl("CONVO", "SIMDERIV")->isEnabled());
  const ViewSettings v = readViewSettings(*b);
  EXPECT_EQ(v.shape, SimShape::Voigt);
  EXPECT_EQ(v.simulationDerivative, 2);
}

}  // namespace
}  // namespace mw
