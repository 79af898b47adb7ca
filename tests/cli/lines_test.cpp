// mwbench-cli peaks and assign, run as separate processes: the lists and rows they print, the
// default threshold on the demo scan, and what they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace mw {
namespace {

int runCli(const std::string& args, std::string& out) {
  return test::run("'" + test::cliPath() + "' " + args + " 2>&1", out);
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }
std::string demo(const char* name) { return quoted(test::sourceDir() + "/examples/" + name); }

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A two-column scan from 1000 MHz in 0.01 MHz steps with Gaussian lines (height 100, sigma
// 0.05 MHz) at 1001, 1002 and 1003 MHz and a dip of -100 at 1004 MHz. The 5-point parabola of
// the detector tops each at 99.960.
std::string syntheticScan() {
  std::string text = "synthetic\n";
  char line[64];
  for (int i = 0; i <= 500; ++i) {
    const double x = 1000.0 + 0.01 * i;
    double y = 0.0;
    for (double c : {1001.0, 1002.0, 1003.0}) y += 100.0 * std::exp(-(x - c) * (x - c) / 0.005);
    y -= 100.0 * std::exp(-(x - 1004.0) * (x - 1004.0) / 0.005);
    std::snprintf(line, sizeof line, "%.4f %.6f\n", x, y);
    text += line;
  }
  return quoted(test::writeTemp("peaks-synthetic.dat", text));
}

TEST(CliPeaks, DemoScanListsItsLinesAsTheListShowsThem) {
  std::string out;
  ASSERT_EQ(runCli("peaks " + demo("demo.lwa"), out), 0) << out;
  const auto lines = linesOf(out);
  ASSERT_EQ(lines.size(), 10u) << out;
  EXPECT_EQ(lines[3], "240150.0012    852.680");
  for (const std::string& l : lines) {
    double f = 0, a = 0;
    ASSERT_EQ(std::sscanf(l.c_str(), "%lf %lf", &f, &a), 2) << l;
    EXPECT_GT(f, 240000.0);
    EXPECT_LT(f, 240400.0);
    EXPECT_GT(a, 300.0);  // lines, not noise
  }
}

TEST(CliPeaks, ThresholdRangeAndValleys) {
  const std::string scan = syntheticScan();
  struct Case {
    std::string args;
    std::vector<std::string> lines;
  } cases[] = {
      {"--threshold 50", {"1001.0000    99.960", "1002.0000    99.960", "1003.0000    99.960"}},
      {"--threshold 150", {}},
      // The range is strict: a line exactly on a limit is left out.
      {"--threshold 50 --range 1001 1003", {"1002.0000    99.960"}},
      {"--threshold -50 --valley", {"1004.0000    -99.960"}},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_EQ(runCli("peaks " + scan + " " + c.args, out), 0) << c.args << "\n" << out;
    EXPECT_EQ(linesOf(out), c.lines) << c.args;
  }
}

TEST(CliPeaks, JsonHoldsTheSamePeaks) {
  std::string text, json;
  ASSERT_EQ(runCli("peaks " + demo("demo.lwa"), text), 0);
  ASSERT_EQ(runCli("peaks --json " + demo("demo.lwa"), json), 0) << json;
  const auto doc = nlohmann::json::parse(json);
  EXPECT_TRUE(doc["detector_called"].get<bool>());
  ASSERT_EQ(doc["peaks"].size(), linesOf(text).size());
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", doc["peaks"][3]["frequency"].get<double>());
  EXPECT_EQ(std::string(buf), "240150.0012");
}

TEST(CliAssign, DemoRowsAreTheLinFileRows) {
  std::string out;
  ASSERT_EQ(runCli("assign " + demo("demo.lwa") + " " + demo("demo.cat"), out), 0) << out;
  const auto rows = linesOf(out);
  ASSERT_EQ(rows.size(), 10u) << out;
  EXPECT_EQ(rows[3],
            "  4  0  4  5  3  0  3  4                      240150.0012    0.1000 4.0179e-04 // "
            "999001  s  0.000");
  // The measured frequency follows the 46-character quantum-number field on every row.
  for (const std::string& r : rows) EXPECT_EQ(r.substr(44, 5), "  240") << r;

  // An intensity threshold above every line and a window too narrow leave no rows.
  ASSERT_EQ(runCli("assign --min-intensity -3 " + demo("demo.lwa") + " " + demo("demo.cat"), out), 0);
  EXPECT_EQ(out, "");
  ASSERT_EQ(runCli("assign --error 0.0001 " + demo("demo.lwa") + " " + demo("demo.cat"), out), 0);
  EXPECT_EQ(out, "");
}

TEST(CliAssign, TwoCatalogLinesInTheWindowGiveTwoRows) {
  const std::string scan = syntheticScan();
  // Catalog-format records (frequency, uncertainty, log intensity, DR, lower energy, GUP,
  // tag, QNFMT whose last digit is q, 12 characters of upper and of lower quantum numbers).
  std::string text;
  char line[128];
  const struct {
    double f, logI;
    int tag;
    const char *up, *low;
  } recs[] = {{1001.98, -4.0, 32003, " 1 0 1      ", " 0 0 0      "},
              {1002.03, -4.5, 32003, " 2 1 1      ", " 1 0 1      "},
              {1003.00, -4.0, -32003, " 3 1 2      ", " 2 1 2      "}};
  for (const auto& r : recs) {
    std::snprintf(line, sizeof line, "%13.4f%8.4f%8.4f%2d%10.4f%3d%7d%4d%s%s\n", r.f, 0.01, r.logI,
                  3, 10.0, 21, r.tag, 303, r.up, r.low);
    text += line;
  }
  const std::string cat = quoted(test::writeTemp("two.cat", text));
  std::string out;
  ASSERT_EQ(runCli("assign --threshold 50 " + scan + " " + cat, out), 0) << out;
  const auto rows = linesOf(out);
  ASSERT_EQ(rows.size(), 2u) << out;  // the negative tag at 1003 MHz is not assigned
  EXPECT_EQ(rows[0].substr(46), "1002.0000    0.1000 1.0000e-04 // 32003  s  0.000");
  EXPECT_EQ(rows[1].substr(46), "1002.0000    0.1000 3.1623e-05 // 32003  s  0.000");
  EXPECT_EQ(rows[0].substr(0, 18), "  1  0  1  0  0  0");
  EXPECT_EQ(rows[1].substr(0, 18), "  2  1  1  1  0  1");
}

TEST(CliLines, RefusesBadUsageAndNamesUnreadableFiles) {
  std::string out;
  EXPECT_EQ(runCli("peaks --width 4 " + demo("demo.lwa"), out), 2) << out;
  EXPECT_EQ(runCli("peaks --range 5 1 " + demo("demo.lwa"), out), 2) << out;
  EXPECT_EQ(runCli("assign --error 0 " + demo("demo.lwa") + " " + demo("demo.cat"), out), 2) << out;
  EXPECT_EQ(runCli("peaks /nonexistent/scan.dat", out), 1);
  EXPECT_NE(out.find("/nonexistent/scan.dat"), std::string::npos) << out;
  EXPECT_EQ(runCli("assign " + demo("demo.lwa") + " /nonexistent/lines.cat", out), 1);
  EXPECT_NE(out.find("/nonexistent/lines.cat"), std::string::npos) << out;
}

}  // namespace
}  // namespace mw
