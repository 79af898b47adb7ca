// mwbench-cli loomis-wood, run as a separate process: the layout it reports and writes, the
// settings it refuses, and bad usage. The picture itself is compared pixel for pixel with the
// panel's in tests/gui/commands/loomis_wood_test.cpp.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace mw {
namespace {

int runCli(const std::string& args, std::string& out) {
  return test::run("'" + test::cliPath() + "' loomis-wood " + args + " 2>&1", out);
}

bool has(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

// A two-column scan of n points from 1000 MHz, `step` MHz apart, all y = 500.
std::string scanFile(const std::string& name, int n, double step) {
  std::string text = "test scan\n";
  char line[64];
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, "%.4f 500\n", 1000.0 + step * i);
    text += line;
  }
  return "'" + test::writeTemp(name, text) + "'";
}

// Width and height from a PNG file's header (IHDR comes first).
bool pngSize(const std::string& path, unsigned& w, unsigned& h) {
  const std::string png = test::slurp(path);
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      png.compare(12, 4, "IHDR") != 0)
    return false;
  auto be32 = [&](std::size_t at) {
    return (unsigned(static_cast<unsigned char>(png[at])) << 24) |
           (unsigned(static_cast<unsigned char>(png[at + 1])) << 16) |
           (unsigned(static_cast<unsigned char>(png[at + 2])) << 8) |
           unsigned(static_cast<unsigned char>(png[at + 3]));
  };
  w = be32(16);
  h = be32(20);
  return true;
}

TEST(CliLoomisWood, WritesThePictureItReports) {
  const std::string scan = scanFile("lw4000.dat", 4000, 0.25);
  struct Case {
    const char* args;
    const char* says;
    unsigned w, h;
  } cases[] = {
      {"--width 10 --skip 0", "40 x 200 pixels: 100 rows of 40 columns, 1 point a column", 40, 200},
      {"--width 1000 --skip 0", "307 x 28 pixels: 14 rows of 307 columns, 13 points a column", 307,
       28},
      {"--width 10.9 --skip 0 --pixel-width 3 --pixel-height 1 --max-height 50",
       "120 x 50 pixels: 50 rows of 40 columns", 120, 50},
  };
  for (const Case& c : cases) {
    const std::string png = test::tempDir() + "/lw.png";
    std::remove(png.c_str());
    std::string out;
    ASSERT_EQ(runCli(scan + " " + c.args + " -o '" + png + "'", out), 0) << c.args << out;
    EXPECT_TRUE(has(out, c.says)) << out;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(pngSize(png, w, h)) << c.args;
    EXPECT_EQ(w, c.w) << c.args;
    EXPECT_EQ(h, c.h) << c.args;
  }
}

// With a row step every row that starts inside the scan is drawn, and --json says so: the
// demo (4000 points 0.1 MHz apart) in 40 MHz rows 40 MHz apart is 10 rows, not 5.
TEST(CliLoomisWood, JsonRowsCountEveryRowOfTheScan) {
  const std::string demo = "'" + test::sourceDir() + "/examples/demo.lwa'";
  const std::string png = test::tempDir() + "/lw_rows.png";
  struct Case {
    const char* args;
    const char* rows;
    unsigned h;
  } cases[] = {
      {"--width 40 --skip 40", "\"rows\": 10,", 20},
      // Rows start at points 100, 500, ... 3700: ceil((4000 - 100) / 400) = 10.
      {"--width 20 --skip 40 --offset 10", "\"rows\": 10,", 20},
      // No row step: every row shows the same first window, ceil(4000 / 400) rows.
      {"--width 40 --skip 0", "\"rows\": 10,", 20},
      {"--width 10 --skip 0", "\"rows\": 40,", 80},
  };
  for (const Case& c : cases) {
    std::remove(png.c_str());
    std::string out;
    ASSERT_EQ(runCli(demo + " " + c.args + " --json -o '" + png + "'", out), 0) << c.args << out;
    EXPECT_TRUE(has(out, c.rows)) << c.args << ": " << out;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(pngSize(png, w, h)) << c.args;
    EXPECT_EQ(h, c.h) << c.args;
  }
}

TEST(CliLoomisWood, SettingsWithoutAPictureFailWithTheReasonAndWriteNothing) {
  const std::string grid20 = scanFile("lw_grid20.dat", 100, 20);
  const std::string one = scanFile("lw_one.dat", 1, 1);
  const std::string png = test::tempDir() + "/lw_refused.png";
  struct Case {
    std::string args;
    const char* says;
  } cases[] = {
      // Width and skip both under one point of a 20 MHz grid.
      {grid20 + " --width 10 --skip 0", "the width must be at least 20 MHz"},
      {grid20 + " --width 100 --skip 0 --amplitude 0.5", "Amplitude 0.5 is below 1"},
      {one + " --width 10 --skip 0", "at least two points"},
      {"/nonexistent/scan.dat --width 10 --skip 0", "/nonexistent/scan.dat"},
  };
  for (const Case& c : cases) {
    std::remove(png.c_str());
    std::string out;
    EXPECT_EQ(runCli(c.args + " -o '" + png + "'", out), 1) << c.args << out;
    EXPECT_TRUE(has(out, c.says)) << c.args << ": " << out;
    EXPECT_FALSE(std::filesystem::exists(png)) << c.args;
  }
  std::string out;
  EXPECT_EQ(runCli(grid20 + " --width 100 --skip 0 -o /nonexistent/dir/lw.png", out), 1) << out;
  EXPECT_TRUE(has(out, "cannot write the PNG file")) << out;
}

TEST(CliLoomisWood, BadUsageIsRefusedBeforeReading) {
  const std::string scan = scanFile("lw_usage.dat", 100, 1);
  for (const char* args : {"--skip 0 -o x.png", "--width 10 -o x.png", "--width 10 --skip 0",
                           "--width 0.5 --skip 0 -o x.png", "--width 10 --skip -1 -o x.png",
                           "--width 10 --skip 0 --pixel-width 0 -o x.png"}) {
    std::string out;
    const int rc = runCli(scan + " " + args, out);
    EXPECT_NE(rc, 0) << args;
    EXPECT_NE(rc, 1) << args << ": bad usage, not bad input: " << out;
  }
}

}  // namespace
}  // namespace mw
