// mwbench-cli series on a generated linear rotor: every member found and fitted, the drifting
// series followed in narrow rows, the JSON document with nulls, a missing member, a blend in
// the .lin rows, the PNG picture, and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/series_fixture.h"
#include "test_support.h"

namespace mw {
namespace {

// For the refusals: messages on standard error land in out with the rest, where a test can search
// them.
int runCli(const std::string& args, std::string& out) {
  return test::run("'" + test::cliPath() + "' " + args + " 2>&1", out);
}
// For results that are parsed, split into lines or compared as a whole, which text from standard
// error would upset.
int runCliStdout(const std::string& args, std::string& out) {
  return test::run("'" + test::cliPath() + "' " + args + " 2>/dev/null", out);
}
std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Keeps the fixture beside the paths of the two files written from it, so a test takes its
// expected values from the same object as its input.
struct Files {
  test::SeriesFixture f;
  std::string scan, catalog;
};

// The lambda runs once, on the first call, so the two files are written once per process and the
// returned reference stays valid for every test.
const Files& files() {
  static const Files fl = [] {
    Files out;
    out.scan = test::writeTemp("series-rotor.dat", out.f.scanText());
    out.catalog = test::writeTemp("series-rotor.cat", out.f.catalogText());
    return out;
  }();
  return fl;
}

// Row J is the transition J+1 : J, because both states start at '1 : 0' and grow by 1 a row: 12
// rows run from 1 : 0 to 12 : 11. Tests append their own options, so the subcommand and both files
// must come first.
std::string base() {
  return "series " + quoted(files().scan) + " " + quoted(files().catalog) +
         " --first '1 : 0' --step '1 : 1' --rows 12 --threshold 30";
}

// A failed run is recorded with EXPECT, since ASSERT cannot return from a function that gives a
// value. The parse then still runs and throws on text that is not JSON, which fails the calling
// test too.
nlohmann::json jsonOf(const std::string& args) {
  std::string out;
  EXPECT_EQ(runCliStdout(base() + " " + args + " --json", out), 0) << out;
  return nlohmann::json::parse(out);
}

TEST(CliSeries, WideRowsFitEveryMemberAndJsonGivesNullsForTheMissingOne) {
  const test::SeriesFixture& f = files().f;
  const auto doc = jsonOf("--width 20 --fit gauss");
  const auto& rows = doc["rows"];
  ASSERT_EQ(rows.size(), 12u);
  for (const auto& r : rows) {
    const int J = r["m"];
    EXPECT_EQ(r["qn_upper"], nlohmann::json::array({J + 1}));
    EXPECT_EQ(r["qn_lower"], nlohmann::json::array({J}));
    // The member absent from the catalog keeps its row and its quantum numbers; the fields that
    // depend on a frequency are null. The loop must move on here, as reading null as a double
    // throws.
    if (J == f.missing) {
      EXPECT_TRUE(r["predicted"].is_null());
      EXPECT_TRUE(r["observed"].is_null());
      EXPECT_TRUE(r["error"].is_null());
      EXPECT_TRUE(r["obs_minus_calc"].is_null());
      continue;
    }
    EXPECT_NEAR(r["predicted"].get<double>(), f.predicted(J), 1e-4);
    ASSERT_FALSE(r["observed"].is_null()) << J;
    EXPECT_NEAR(r["observed"].get<double>(), f.measured(J), 0.01) << J;
    EXPECT_NEAR(r["obs_minus_calc"].get<double>(),
                r["observed"].get<double>() - r["predicted"].get<double>(), 1e-9);
    EXPECT_LT(r["error"].get<double>(), 0.01);
  }
}

TEST(CliSeries, NarrowRowsFindTheDriftingSeriesOnlyWhenFollowing) {
  const test::SeriesFixture& f = files().f;
  const auto followed = jsonOf("--width 4 --fit gauss --follow 1")["rows"];
  // Same rows without --follow and without --fit, so its positions are judged below against 0.1
  // MHz and not the 0.01 asked of the fitted ones.
  const auto still = jsonOf("--width 4")["rows"];
  int lost = 0;
  for (std::size_t i = 0; i < followed.size(); ++i) {
    const int J = followed[i]["m"];
    if (J == f.missing) continue;
    ASSERT_FALSE(followed[i]["observed"].is_null()) << J;
    EXPECT_NEAR(followed[i]["observed"].get<double>(), f.measured(J), 0.01) << J;
    // A row is lost when nothing was found or when what was found lies more than 0.1 MHz from the
    // true line. The null check must stand first, because get<double>() on null throws.
    if (still[i]["observed"].is_null() ||
        std::fabs(still[i]["observed"].get<double>() - f.measured(J)) > 0.1)
      ++lost;
  }
  // Also catches an empty result: with no rows the loop checks nothing and lost stays 0.
  EXPECT_GE(lost, 6);
}

TEST(CliSeries, TextLinesLinRowsAndPicture) {
  const test::SeriesFixture& f = files().f;
  const std::string dir = test::tempDir();
  const std::string lin = dir + "/series-rotor.lin";
  const std::string png = dir + "/series-rotor.png";
  // --lin appends to an existing file, so rows left by an earlier run would spoil the count of 12
  // below.
  std::remove(lin.c_str());
  std::string out;
  ASSERT_EQ(
      runCliStdout(base() + " --width 20 --fit gauss --lin " + quoted(lin) + " -o " + quoted(png),
                   out),
      0)
      << out;
  std::istringstream in(out);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 12u) << out;
  // Rows start at J = 0 and take one line each, so J serves as the line index. A missing member
  // still prints its line, with a dash for each value.
  EXPECT_EQ(lines[static_cast<std::size_t>(f.missing)],
            std::to_string(f.missing) + "  " + std::to_string(f.missing + 1) + " : " +
                std::to_string(f.missing) + "  -  -  -  -  not in the catalog");
  EXPECT_NE(lines[static_cast<std::size_t>(f.blendJ)].find("blend of 2 lines"), std::string::npos);
  // The .lin: one row per found member and one more for the blended line, both blend rows with
  // the one frequency.
  const std::string text = test::slurp(lin);
  std::istringstream rin(text);
  std::vector<std::string> rows;
  for (std::string l; std::getline(rin, l);) rows.push_back(l);
  // 12 members less the missing one leave 11 rows, and the second line of the blend makes 12
  // again.
  ASSERT_EQ(rows.size(), 12u) << text;
  int withBlendFrequency = 0;
  char blendFreq[32];
  {
    double obs = 0;
    // Skips m, the upper and lower quantum numbers and the predicted frequency, then reads the
    // observed one, which is printed again with four decimals to be searched for as text in the
    // .lin rows.
    std::sscanf(lines[static_cast<std::size_t>(f.blendJ)].c_str(), "%*d %*d : %*d %*f %lf", &obs);
    std::snprintf(blendFreq, sizeof blendFreq, "%.4f", obs);
  }
  for (const std::string& r : rows) withBlendFrequency += r.find(blendFreq) != std::string::npos;
  EXPECT_EQ(withBlendFrequency, 2) << text;
  // A second run appends.
  ASSERT_EQ(runCliStdout(base() + " --width 20 --lin " + quoted(lin), out), 0) << out;
  EXPECT_GT(test::slurp(lin).size(), text.size());
  // rfind with position 0 can match only at the start, so this holds when the earlier rows are
  // still there unchanged, ahead of the new ones.
  EXPECT_EQ(test::slurp(lin).rfind(text, 0), 0u);
  // The picture: a PNG of 12 rows of 40 pixels.
  const std::string pic = test::slurp(png);
  // The reads below go up to byte 23, the end of the height in the PNG header.
  ASSERT_GT(pic.size(), 24u);
  EXPECT_EQ(pic.substr(1, 3), "PNG");
  // Without the unsigned casts a byte of 0x80 or more could be sign-extended and set the higher
  // bits of the result.
  const auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(pic[at]) << 24) |
           (static_cast<unsigned char>(pic[at + 1]) << 16) |
           (static_cast<unsigned char>(pic[at + 2]) << 8) | static_cast<unsigned char>(pic[at + 3]);
  };
  EXPECT_EQ(be32(16), 800u);
  EXPECT_EQ(be32(20), 12u * 40u);
}

// A workspace naming the scan, the catalog in slot 2 and the series dock's settings gives the
// rows the options give.
TEST(CliSeries, WorkspaceSuppliesDataCatalogAndTheSeries) {
  // The raw string is closed and reopened around each path, which enters the JSON unescaped and so
  // must hold no quote or backslash. Slots count from 0, hence two nulls before the catalog in
  // slot 2. m_min 0 to m_max 11 equals --rows 12, and follow_degree 1 equals --follow 1.
  const std::string ws = test::writeTemp("series-rotor.mwb", R"({
    "format": "mwbench-workspace", "version": "1.1",
    "data": {"file": {"path": ")" + files().scan + R"("}},
    "catalogs": {"slots": [null, null, {"file": {"path": ")" + files().catalog +
                                                                 R"("},
                                        "format": "catalog", "shown": true}]},
    "view_settings": {"threshold": 30},
    "series": {"slot": 2, "first": "1 : 0", "step": "1 : 1", "m_min": 0, "m_max": 11,
               "width": 4, "fit": "gauss", "follow": true, "follow_degree": 1}
  })");
  std::string fromWs, fromOptions;
  ASSERT_EQ(runCliStdout("series --workspace " + quoted(ws), fromWs), 0) << fromWs;
  ASSERT_EQ(runCliStdout(base() + " --width 4 --fit gauss --follow 1", fromOptions), 0);
  EXPECT_EQ(fromWs, fromOptions);
  // Without a series in the workspace --first and --step are needed.
  const std::string bare = test::writeTemp("series-bare.mwb", R"({
    "format": "mwbench-workspace", "version": "1.1",
    "data": {"file": {"path": ")" + files().scan + R"("}}})");
  std::string out;
  // This workspace supplies only the scan, so the run ends as a usage error, 2, and not as bad
  // input.
  EXPECT_EQ(runCli("series --workspace " + quoted(bare), out), 2) << out;
  EXPECT_NE(out.find("defines no series"), std::string::npos) << out;
}

TEST(CliSeries, RefusesWhatCannotGiveRows) {
  // Status 2 marks options that are wrong in themselves: states of unequal length as in '1 : 0 0',
  // a step without its colon, 501 rows. Status 1 marks well-formed options that the input cannot
  // meet: two quantum numbers per state against a catalog with one, or a catalog that does not
  // exist.
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const std::string data = quoted(files().scan) + " " + quoted(files().catalog);
  for (const Case& c : std::vector<Case>{
           {"series " + data + " --first '1 0 : 0 0' --step '1 0 : 1 0'", 1,
            "1 quantum numbers per state"},
           {"series " + data + " --first '1 : 0 0' --step '1 : 1'", 2, "--first"},
           {"series " + data + " --first '1 : 0' --step '1'", 2, "--step"},
           {"series " + data + " --first '1 : 0' --step '1 : 1' --fit lorentzian", 2, "lorentzian"},
           {"series " + data + " --first '1 : 0' --step '1 : 1' --width 0", 2, "--width"},
           {"series " + data + " --first '1 : 0' --step '1 : 1' --rows 501", 2, "--rows"},
           {"series " + quoted(files().scan) + " --first '1 : 0' --step '1 : 1'", 2, "CATALOG"},
           {"series " + quoted(files().scan) + " /nonexistent.cat --first '1 : 0' --step '1 : 1'",
            1, "/nonexistent.cat"},
       }) {
    std::string out;
    EXPECT_EQ(runCli(c.args, out), c.status) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
}

}  // namespace
}  // namespace mw
