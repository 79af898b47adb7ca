// mwbench-cli fit, run as a separate process: lines recovered in MHz from a processed range,
// the baseline fit and its held origin shift, the iteration-limit note, and the ranges and
// files it refuses with a message naming the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

// 600 points from 5000 MHz, 0.05 MHz apart: three second-derivative Gaussian lines of width
// 0.4 MHz over the baseline 7 + 0.01 j. Smoothed with 3 points, the data are exactly the
// model with the window sum of 3.
constexpr double kLines[] = {100.37, 40.0, 230.81, 25.0, 355.5, 60.0};  // points, amplitude
std::string lineFile() {
  const LineShapeParameters p{0.4, 1, 0.05};
  std::string text = "three lines\n";
  char line[80];
  for (int j = 0; j < 600; ++j) {
    const double y = 7.0 + 0.01 * j + secondDerivativeGaussianLines(j, kLines, 6, p);
    std::snprintf(line, sizeof line, "%.2f %.12f\n", 5000.0 + 0.05 * j, y);
    text += line;
  }
  return "'" + test::writeTemp("fit_three_lines.dat", text) + "'";
}

// Without --threshold the lines are looked for above the noise of the window less its baseline,
// as `peaks` does: the demo scan's ten lines and nothing of its noise (a threshold of 0 would
// hand hundreds of noise bumps to the fitter).
TEST(CliFit, DefaultThresholdFitsTheDemoLinesAndNotItsNoise) {
  std::string out;
  const std::string demo = "'" + test::sourceDir() + "/examples/demo.lwa'";
  ASSERT_EQ(runCli(demo + " --range 240000 240400 --json", out), 0) << out;
  const nlohmann::json doc = nlohmann::json::parse(out);
  ASSERT_EQ(doc["lines"].size(), 10u) << out;
  EXPECT_GT(doc["threshold"].get<double>(), 0.0);
  EXPECT_NEAR(doc["lines"][1]["centre_mhz"].get<double>(), 240057.8, 0.01) << out;
  EXPECT_NEAR(doc["lines"][3]["centre_mhz"].get<double>(), 240150.0, 0.01) << out;
}

TEST(CliFit, RecoversTheLinesInMHz) {
  std::string out;
  const std::string args =
      lineFile() + " --range 4990 5040 --smooth 3 --threshold 10 --baseline 7 0.01 0 0 0";
  ASSERT_EQ(runCli(args + " --json", out), 0) << out;
  const nlohmann::json doc = nlohmann::json::parse(out);
  EXPECT_EQ(doc["window"]["first_point"], 0);
  EXPECT_EQ(doc["window"]["points"], 599);  // the clamped end point is excluded
  EXPECT_EQ(doc["shape"], "2nd Der Gauss");
  ASSERT_EQ(doc["lines"].size(), 3u) << out;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(doc["lines"][k]["centre_mhz"].get<double>(), 5000.0 + 0.05 * kLines[2 * k], 5e-5)
        << k;
    // The window sum over the 3-point moving average: amplitude / 3 per shift.
    EXPECT_NEAR(doc["lines"][k]["amplitude"].get<double>(), kLines[2 * k + 1] / 3.0, 1e-3) << k;
  }
  EXPECT_LT(doc["mse"].get<double>(), 1e-10);
  EXPECT_FALSE(doc["iteration_limit_reached"].get<bool>());

  ASSERT_EQ(runCli(args, out), 0) << out;
  EXPECT_TRUE(has(out, "3 lines, 2nd Der Gauss, line width 0.4 MHz")) << out;
  EXPECT_TRUE(has(out, "5005.018500")) << out;
  EXPECT_TRUE(has(out, "Std. Dev. ")) << out;
  EXPECT_TRUE(has(out, "MSE ")) << out;
}

TEST(CliFit, BaselineFitAndNotes) {
  std::string out;
  // Five baseline coefficients: the shift is held at its value and said so.
  ASSERT_EQ(runCli(lineFile() + " --range 4990 5040 --smooth 3 --threshold 10 --baseline 0 0 0 "
                                "0 -4 --fit-baseline 5 --json",
                   out),
            0)
      << out;
  nlohmann::json doc = nlohmann::json::parse(out);
  EXPECT_EQ(doc["baseline"]["fitted"], 5);
  EXPECT_TRUE(doc["baseline"]["shift_held"].get<bool>());
  EXPECT_EQ(doc["baseline"]["coefficients"][4].get<double>(), -4.0);

  ASSERT_EQ(
      runCli(lineFile() + " --range 4990 5040 --smooth 3 --threshold 10 --fit-baseline 5", out), 0)
      << out;
  EXPECT_TRUE(has(out, "note: the origin shift only repeats")) << out;

  ASSERT_EQ(runCli(lineFile() + " --range 4990 5040 --smooth 3 --threshold 10 --baseline 7 0.01 "
                                "0 0 0 --max-iter 1",
                   out),
            0)
      << out;
  EXPECT_TRUE(has(out, "note: Maximum number of iterations reached")) << out;
}

// --fit-width: the width found from a wrong start, every line with its standard errors and
// the shared width, in --json and in the text table; without it the width is held and has no
// error.
TEST(CliFit, FitsTheWidthAndReportsStandardErrors) {
  std::string out;
  const std::string args =
      lineFile() + " --range 4990 5040 --smooth 3 --threshold 10 --baseline 7 0.01 0 0 0";
  ASSERT_EQ(runCli(args + " --fit-width --linewidth 0.3 --json", out), 0) << out;
  nlohmann::json doc = nlohmann::json::parse(out);
  EXPECT_TRUE(doc["linewidth_fitted"].get<bool>());
  EXPECT_NEAR(doc["linewidth_mhz"].get<double>(), 0.4, 1e-6) << out;
  EXPECT_GE(doc["linewidth_mhz_error"].get<double>(), 0.0);
  EXPECT_LT(doc["linewidth_mhz_error"].get<double>(), 1e-6);
  ASSERT_EQ(doc["lines"].size(), 3u) << out;
  for (const auto& line : doc["lines"]) {
    EXPECT_EQ(line["width_mhz"], doc["linewidth_mhz"]);
    EXPECT_EQ(line["width_mhz_error"], doc["linewidth_mhz_error"]);
    EXPECT_GE(line["centre_mhz_error"].get<double>(), 0.0);
    EXPECT_LT(line["centre_mhz_error"].get<double>(), 1e-6);
    EXPECT_GE(line["amplitude_error"].get<double>(), 0.0);
  }

  ASSERT_EQ(runCli(args + " --fit-width --linewidth 0.3", out), 0) << out;
  EXPECT_TRUE(has(out, "3 lines, 2nd Der Gauss, line width 0.4")) << out;
  EXPECT_TRUE(has(out, "MHz (fitted)")) << out;
  EXPECT_TRUE(has(out, "centre (MHz)       +-         amplitude")) << out;

  // Held fixed at 0.3 MHz: the width stays and has no error; the lines still have theirs,
  // larger since the model no longer matches the data.
  ASSERT_EQ(runCli(args + " --linewidth 0.3 --json", out), 0) << out;
  doc = nlohmann::json::parse(out);
  EXPECT_FALSE(doc["linewidth_fitted"].get<bool>());
  EXPECT_EQ(doc["linewidth_mhz"].get<double>(), 0.3);
  EXPECT_TRUE(doc["linewidth_mhz_error"].is_null());
  EXPECT_TRUE(doc["lines"][0]["width_mhz_error"].is_null());
  EXPECT_GT(doc["lines"][0]["centre_mhz_error"].get<double>(), 1e-6);
  ASSERT_EQ(runCli(args + " --linewidth 0.3", out), 0) << out;
  EXPECT_TRUE(has(out, "fixed")) << out;
}

// Ctrl+C during a long fit (noise, every local maximum a line, no iteration limit to speak of):
// the fit stops at once and prints the last accepted iterate, marked stopped, with the exit
// status of an interrupted command; nothing goes to standard error when it is not a terminal.
TEST(CliFit, CtrlCReportsTheLastIterateAsStopped) {
  std::string text = "noise\n";
  unsigned state = 12345;
  char line[80];
  for (int j = 0; j < 12000; ++j) {
    state = state * 1103515245u + 12345u;
    std::snprintf(line, sizeof line, "%.2f %.6f\n", 5000.0 + 0.05 * j, (state >> 8) / 16777216.0);
    text += line;
  }
  const std::string file = test::writeTemp("fit_noise.dat", text);
  const std::string dir = test::tempDir();
  const std::string cmd = "'" + test::cliPath() + "' fit '" + file +
                          "' --range 5000 5600 --threshold -1e9 --max-iter 100000000 --json >'" +
                          dir + "/stopped.json' 2>'" + dir + "/stopped.err' & pid=$!; sleep 1.5; " +
                          "kill -INT $pid; wait $pid; echo $?";
  std::string out;
  ASSERT_EQ(test::run(cmd, out), 0) << out;
  EXPECT_EQ(out, "130\n");
  const nlohmann::json doc = nlohmann::json::parse(test::slurp(dir + "/stopped.json"));
  EXPECT_TRUE(doc["stopped"].get<bool>());
  EXPECT_FALSE(doc["iteration_limit_reached"].get<bool>());
  EXPECT_GT(doc["lines"].size(), 1000u);
  EXPECT_GT(doc["mse"].get<double>(), 0.0);
  EXPECT_EQ(test::slurp(dir + "/stopped.err"), "");
}

TEST(CliFit, RefusesWithAMessageNamingTheFile) {
  const std::string file = lineFile();
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {file + " --range 6000 6100", 1,
       "fit_three_lines.dat: the range 6000 to 6100 MHz holds no point"},
      {file + " --range 5000 5030 --threshold 1e6", 1,
       "fit_three_lines.dat: the peak finder found no line in the window to fit"},
      {file + " --range 5000 5030 --shape pearson7", 2, "pearson7"},
      {file + " --range 5000", 2, "range"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(runCli(c.args, out), c.status) << c.args << "\n" << out;
    EXPECT_TRUE(has(out, c.says)) << c.args << "\n" << out;
  }
}

}  // namespace
}  // namespace mw
