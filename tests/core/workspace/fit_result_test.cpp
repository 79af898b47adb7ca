// The last line fit's results in a workspace: written and read back value for value, an
// error the fit could not give (NaN) kept as unknown, and curves of unequal length refused.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "core/workspace/workspace.h"
#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

// Fills a result with values, writes the workspace to a temporary file and compares what is read
// back, first as a whole and then field by field where NaN or exactness matters.
TEST(WorkspaceFitResult, RoundTripKeepsEveryValueAndUnknownErrors) {
  Workspace w;
  FitResult& r = w.fitResult;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  r.scanFile = "nacl01.dat";
  r.scanNumber = 3;
  // The second line has NaN for both of its errors, so known and unknown errors are covered in one
  // list.
  r.lines = {{24.72348, 0.000785, 66719.7, 405.0}, {35.01, nan, 5900.25, nan}};
  r.width = 0.157605;
  r.widthError = 0.0032;
  r.lorentzWidth = 0.00952856;
  r.lorentzWidthError = nan;
  r.hasLorentzWidth = true;
  r.widthFitted = true;
  r.mean = -1.5;
  r.sigma = 672.195;
  r.mse = 531033.0;
  r.smoothWidth = 5;
  // All four curves have three points, because a result whose curves differ in length is refused
  // on reading.
  r.curveX = {24.6, 24.7, 24.8};
  r.curveLines = {10.0, 66000.125, 12.0};
  r.curveResidual = {1.0, -2.0, 0.1};
  r.curveBaseline = {0.5, 0.25, -0.125};
  r.lineShape = LineShape::Voigt;
  r.derivative = 1;
  // Counts from zero: with two lines, 1 is the last index the reader accepts.
  r.linesAlone = {1};
  w.fit.residualPane = true;
  const std::string path = test::tempDir() + "/fit-result.mwb";
  ASSERT_TRUE(writeWorkspace(w, path));
  Result<WorkspaceRead> back = readWorkspace(path);
  ASSERT_TRUE(back) << messageOf(back);
  const FitResult& b = back->workspace.fitResult;
  // NaN never equals itself as a plain double, so this passes only if comparing results does not
  // treat the unknown errors that way.
  EXPECT_TRUE(b == r);
  // Stops the test here on a wrong count, since lines[1] is indexed next.
  ASSERT_EQ(b.lines.size(), 2u);
  EXPECT_TRUE(std::isnan(b.lines[1].centreError));
  EXPECT_TRUE(std::isnan(b.lorentzWidthError));
  // Exact comparison on purpose: the saved text must carry enough digits to give back the same
  // double.
  EXPECT_EQ(b.lines[0].centre, 24.72348);
  EXPECT_TRUE(sameSaved(back->workspace, w));
  EXPECT_TRUE(back->workspace.fit.residualPane);
  EXPECT_EQ(b.linesAlone, std::vector<int>{1});

  // Without lines nothing is written, and nothing comes back.
  Workspace none;
  // Reuses the path of the first round trip, so lines left over from that file would show up here.
  ASSERT_TRUE(writeWorkspace(none, path));
  Result<WorkspaceRead> empty = readWorkspace(path);
  ASSERT_TRUE(empty) << messageOf(empty);
  EXPECT_TRUE(empty->workspace.fitResult.lines.empty());
}

TEST(WorkspaceFitResult, CurvesOfUnequalLengthAreRefusedNamingTheKey) {
  const std::string path = test::tempDir() + "/fit-result-bad.mwb";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read. Three x values against two line values make the mismatch.
  std::ofstream(path) << R"({"format": "mwbench-workspace", "version": "1.1", "fit": {"result":
    {"lines": [{"centre": 1, "centre_error": null, "amplitude": 2, "amplitude_error": 0.1}],
     "curve_x": [1, 2, 3], "curve_lines": [1, 2]}}})";
  Result<WorkspaceRead> r = readWorkspace(path);
  ASSERT_EQ(failureOf(r), ErrorKind::WrongFormat) << messageOf(r);
  EXPECT_NE(r.error().message.find("`fit.result`"), std::string::npos) << r.error().message;
}

// The residual pane's keys: a result that does not name its shape was fitted with the panel's;
// lines drawn alone must be lines of the result, ascending, and the baseline curve as long as
// the others.
TEST(WorkspaceFitResult, PaneKeysAreReadOrRefusedNamingTheKey) {
  const std::string path = test::tempDir() + "/fit-result-pane.mwb";
  // The extra keys are spliced in after curve_lines, inside the result object, so a non-empty
  // argument must begin with a comma. The closing braces end the result, the fit and the document.
  const auto write = [&](const std::string& resultKeys) {
    std::ofstream(path)
        << R"({"format": "mwbench-workspace", "version": "1.1", "fit": {)"
        << R"("line_shape": "lorentzian", "derivative": 2, "result": {"lines": [)"
        << R"({"centre": 1, "centre_error": 0, "amplitude": 2, "amplitude_error": 0},)"
        << R"({"centre": 3, "centre_error": 0, "amplitude": 4, "amplitude_error": 0}],)"
        << R"("curve_x": [1, 2, 3], "curve_lines": [1, 2, 3])" << resultKeys << "}}}";
  };
  write("");
  Result<WorkspaceRead> old = readWorkspace(path);
  ASSERT_TRUE(old) << messageOf(old);
  EXPECT_EQ(old->workspace.fitResult.lineShape, LineShape::Lorentzian);
  EXPECT_EQ(old->workspace.fitResult.derivative, 2);
  EXPECT_TRUE(old->workspace.fitResult.curveBaseline.empty());
  EXPECT_FALSE(old->workspace.fit.residualPane);

  struct Bad {
    // Each text breaks one rule for a result of two lines and three points: index 2 is out of
    // range, [1, 0] descends and [0, 0] repeats at element 1, and a baseline of two points is too
    // short.
    const char* keys;
    const char* named;
  } cases[] = {
      {R"(, "lines_alone": [2])", "`fit.result.lines_alone[0]`"},
      {R"(, "lines_alone": [1, 0])", "`fit.result.lines_alone[1]`"},
      {R"(, "lines_alone": [0, 0])", "`fit.result.lines_alone[1]`"},
      {R"(, "lines_alone": [0.5])", "fit.result.lines_alone[0]"},
      {R"(, "derivative": 3)", "`fit.result.derivative`"},
      {R"(, "curve_baseline": [1, 2])", "`fit.result`"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.keys);
    write(c.keys);
    Result<WorkspaceRead> r = readWorkspace(path);
    // Leaves the whole test at the first text that is accepted, because a successful result has no
    // error to inspect below.
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find(c.named), std::string::npos) << r.error().message;
  }
}

}  // namespace
}  // namespace mw
