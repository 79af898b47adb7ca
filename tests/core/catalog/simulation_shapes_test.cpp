// The simulation with the added shapes (Gaussian of order 1, Lorentzian of orders 1 and 2,
// Voigt of orders 0 to 2): each grid point gets S*I times the line's profile in Full mode,
// nothing at ten widths or more in Cutoff mode (the larger of a Voigt's two widths), and the
// original shapes give the numbers they always gave whatever the order says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/catalog/simulation.h"
#include "core/fit/line_shapes.h"

namespace mw {
namespace {

struct ShapeCase {
  SimShape shape;
  int order;
  ProfileFamily family;
};

TEST(SimulationShapes, EveryPointHoldsTheProfile) {
  const ShapeCase cases[] = {{SimShape::Gaussian, 1, ProfileFamily::Gaussian},
                             {SimShape::Lorentzian, 1, ProfileFamily::Lorentzian},
                             {SimShape::Lorentzian, 2, ProfileFamily::Lorentzian},
                             {SimShape::Voigt, 0, ProfileFamily::Voigt},
                             {SimShape::Voigt, 1, ProfileFamily::Voigt},
                             {SimShape::Voigt, 2, ProfileFamily::Voigt}};
  SimLineSet set;
  set.positions = {1003.3, 1011.0};
  set.intensities = {2.0, 0.5};
  set.scale = 3.0;
  // 0.4 MHz: the Voigt's table reaches past the grid; 0.05 MHz: its points beyond 3 MHz from a
  // line take the asymptotic series.
  for (double width : {0.4, 0.05})
    for (const ShapeCase& c : cases) {
      set.width = width;
      for (SimMode mode : {SimMode::Full, SimMode::Cutoff}) {
        SimParams p;
        p.start = 1000.0;
        p.increment = 0.05;
        p.pointCount = 300;
        p.shape = c.shape;
        p.derivative = c.order;
        p.lorentzWidth = 0.3;
        p.mode = mode;
        std::vector<double> y;
        ASSERT_TRUE(simulate(p, std::span<const SimLineSet>(&set, 1), y));
        const ProfileWidths w{width, c.shape == SimShape::Voigt ? 0.3 : width};
        const double reach = 10.0 * std::max(w.gaussian, w.lorentz);
        for (int i = 0; i < 300; i += 7) {
          const double x = 1000.0 + 0.05 * i;
          double want = 0.0;
          for (int k = 0; k < 2; ++k) {
            const double d = x - set.positions[k];
            if (mode == SimMode::Cutoff && !(std::fabs(d) < reach)) continue;
            want += 3.0 * set.intensities[k] * profileValue(c.family, c.order, d, w);
          }
          // The Voigt's table interpolates to 1e-8 of the height (6 here).
          EXPECT_NEAR(y[i], want, c.shape == SimShape::Voigt ? 6e-8 : 1e-13)
              << int(c.shape) << "/" << c.order << " mode " << int(mode) << " i " << i;
        }
        EXPECT_NEAR(lineProfile(c.shape, c.order, 0.13, width, 0.3, 2.0),
                    2.0 * profileValue(c.family, c.order, 0.13, w), 1e-15);
      }
    }
}

TEST(SimulationShapes, OriginalShapesKeepTheirNumbers) {
  // Gaussian of order 2 is the second-derivative shape; the order does not change the
  // second-derivative shape; a Lorentzian of order 0 is the original one.
  SimLineSet set;
  set.positions = {1003.3};
  set.intensities = {2.0};
  set.width = 0.4;
  const auto run = [&](SimShape shape, int order) {
    SimParams p;
    p.start = 1000.0;
    p.increment = 0.05;
    p.pointCount = 200;
    p.shape = shape;
    p.derivative = order;
    std::vector<double> y;
    simulate(p, std::span<const SimLineSet>(&set, 1), y);
    return y;
  };
  EXPECT_EQ(run(SimShape::Gaussian, 2), run(SimShape::SecondDerivative, 0));
  EXPECT_EQ(run(SimShape::SecondDerivative, 1), run(SimShape::SecondDerivative, 0));
  const std::vector<double> lorentz = run(SimShape::Lorentzian, 0);
  for (int i = 0; i < 200; i += 9) {
    const double d = 1000.0 + 0.05 * i - 1003.3;
    EXPECT_DOUBLE_EQ(lorentz[i], 2.0 * (0.4 * 0.4 / (d * d + 0.4 * 0.4))) << i;
  }
}

}  // namespace
}  // namespace mw
