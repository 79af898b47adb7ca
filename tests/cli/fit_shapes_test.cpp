// mwbench-cli fit with the added shapes: a Voigt fit with both widths free reported in --json
// (each width with its error, per line centre, amplitude and widths), a first-derivative
// Lorentzian fit in the text table, and fits that are no fit (lines leaving the window, a
// width past it) refused on stderr with exit status 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "core/fit/line_models.h"
#include "test_support.h"

namespace mw {
namespace {

int runCli(const std::string& args, std::string& out) {
  return test::run("'" + test::cliPath() + "' fit " + args + " 2>&1", out);
}

bool has(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

constexpr double kLines[] = {150.37, 40.0, 330.81, 25.0, 505.5, 60.0};  // points, amplitudes

// 700 points from 8000 MHz, 0.02 MHz apart, three lines of the shape (Gaussian width 0.3 MHz,
// Lorentzian 0.2 MHz) over a constant 5.
std::string shapeFile(LineShape shape, int order, const char* name) {
  LineShapeParameters p{0.3, 1, 0.02};
  p.lorentzWidth = 0.2;
  p.derivative = order;
  std::string text = "shape lines\n";
  char line[80];
  for (int j = 0; j < 700; ++j) {
    std::snprintf(line, sizeof line, "%.2f %.12f\n", 8000.0 + 0.02 * j,
                  5.0 + lineModel(shape, j, kLines, 6, p));
    text += line;
  }
  return "'" + test::writeTemp(name, text) + "'";
}

TEST(CliFitShapes, VoigtWithBothWidthsInJson) {
  std::string out;
  const std::string args = shapeFile(LineShape::Voigt, 0, "voigt3.dat") +
                           " --range 8000 8014 --threshold 10 --baseline 5 0 0 0 0 --shape voigt"
                           " --linewidth 0.25 --lorentz-width 0.25 --fit-width --json";
  ASSERT_EQ(runCli(args, out), 0) << out;
  const nlohmann::json doc = nlohmann::json::parse(out);
  EXPECT_EQ(doc["shape"], "Voigt");
  EXPECT_NEAR(doc["linewidth_mhz"].get<double>(), 0.3, 1e-6) << out;
  EXPECT_NEAR(doc["lorentz_width_mhz"].get<double>(), 0.2, 1e-6) << out;
  EXPECT_GE(doc["linewidth_mhz_error"].get<double>(), 0.0);
  EXPECT_GE(doc["lorentz_width_mhz_error"].get<double>(), 0.0);
  ASSERT_EQ(doc["lines"].size(), 3u);
  for (int k = 0; k < 3; ++k) {
    const nlohmann::json& l = doc["lines"][k];
    EXPECT_NEAR(l["centre_mhz"].get<double>(), 8000.0 + 0.02 * kLines[2 * k], 1e-6) << k;
    EXPECT_NEAR(l["amplitude"].get<double>(), kLines[2 * k + 1], 1e-5) << k;
    EXPECT_TRUE(l["centre_mhz_error"].is_number()) << k;
    EXPECT_TRUE(l["amplitude_error"].is_number()) << k;
    EXPECT_NEAR(l["width_mhz"].get<double>(), 0.3, 1e-6) << k;
    EXPECT_NEAR(l["lorentz_width_mhz"].get<double>(), 0.2, 1e-6) << k;
  }
  EXPECT_TRUE(doc["problems"].empty());
}

TEST(CliFitShapes, FirstDerivativeLorentzianInTheTable) {
  std::string out;
  const std::string args = shapeFile(LineShape::Lorentzian, 1, "lorentz1.dat") +
                           " --range 8000 8014 --threshold 10 --baseline 5 0 0 0 0 --shape lorentz"
                           " --derivative 1 --lorentz-width 0.15 --fit-width";
  ASSERT_EQ(runCli(args, out), 0) << out;
  EXPECT_TRUE(has(out, "3 lines, Lorentzian (1st derivative), Lorentzian width 0.2")) << out;
  EXPECT_TRUE(has(out, "8003.007400")) << out;  // 8000 + 0.02 x 150.37
}

TEST(CliFitShapes, NoFitIsReportedAsNone) {
  const std::string demo = "'" + test::sourceDir() + "/examples/demo.lwa'";
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      // A start width of 1e6 MHz over a 400 MHz window: the width runs off and the lines with it.
      {demo + " --range 240000 240400 --linewidth 1e6 --fit-width", 1,
       "demo.lwa: not a usable fit: 10 lines left the window"},
      {demo + " --range 240000 240400 --linewidth 1e6 --fit-width --json", 1,
       "past the window's 399.9 MHz"},
      {demo + " --range 240000 240400 --shape d2gauss --derivative 1", 2,
       "use --shape gauss --derivative 1"},
      {demo + " --range 240000 240400 --shape voigt --derivative 3", 2, "--derivative"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(runCli(c.args, out), c.status) << c.args << "\n" << out;
    EXPECT_TRUE(has(out, c.says)) << c.args << "\n" << out;
  }
}

}  // namespace
}  // namespace mw
