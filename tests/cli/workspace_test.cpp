// mwbench-cli workspace new/show and --workspace on the subcommands that read a scan or
// catalogs, run as separate processes: a workspace stands in for the options it holds, and
// gives the same output as the same command with those options spelled out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/formats/read_scan.h"
#include "core/lines/noise_threshold.h"
#include "core/spectrum/conditioning.h"
#include "core/view/view_settings.h"
#include "test_support.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

// Standard error is merged into out, so a test can search for a message wherever the command
// printed it. The arguments pass through a shell as one string: a path, or a value such as
// '#00AA00', must arrive already quoted.
int runCli(const std::string& args, std::string& out) {
  return test::run("'" + test::cliPath() + "' " + args + " 2>&1", out);
}
// Standard output alone.
int runCliOut(const std::string& args, std::string& out) {
  // Diagnostics are dropped so that they can't break the JSON parsing or the output comparisons.
  // The price is that a failed assertion which prints out shows no error message.
  return test::run("'" + test::cliPath() + "' " + args + " 2>/dev/null", out);
}

// Single quotes keep spaces and other shell characters in a path literal. The path itself must
// hold no single quote, which would end the quoting early.
std::string quoted(const std::string& path) { return "'" + path + "'"; }
// The bare path is for file system calls and expected text; demo() below gives the same path
// quoted for a command line.
std::string demoPath(const char* name) { return test::sourceDir() + "/examples/" + name; }
std::string demo(const char* name) { return quoted(demoPath(name)); }

// Emptying the folder first keeps files of an earlier run from satisfying or upsetting the checks
// that a file exists or doesn't. Each test needs its own name, since a second call with the same
// one deletes what the first folder held.
std::string freshDir(const std::string& name) {
  const std::string d = test::tempDir() + "/" + name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Writes a workspace with `workspace new ARGS -o DIR/NAME` and returns its quoted path.
std::string newWorkspace(const std::string& dir, const std::string& name, const std::string& args) {
  // The path is returned even when the command failed. The check is an EXPECT because an ASSERT
  // can't be used in a function that returns a value, so the caller goes on and its own commands
  // then fail too.
  const std::string path = dir + "/" + name;
  std::string out;
  EXPECT_EQ(runCli("workspace new " + args + " -o " + quoted(path), out), 0) << out;
  return quoted(path);
}

// Parsing runs with exceptions off: output that isn't JSON gives a discarded value, not a throw.
// Callers therefore assert is_object() before they index the result.
nlohmann::json showJson(const std::string& workspace) {
  std::string out;
  EXPECT_EQ(runCliOut("workspace show --json " + workspace, out), 0) << out;
  return nlohmann::json::parse(out, nullptr, false);
}

// `workspace new` writes what it was given, the view as the program opens the scan (the
// whole scan, and --range as the level below it), and `show` prints it back.
TEST(CliWorkspace, NewWritesWhatItWasGivenAndShowPrintsIt) {
  const std::string dir = freshDir("cli-ws-new");
  // The two values of --shift go to the two catalogs in order, 0.25 to slot 0 and -1.5 to slot 1.
  // --fine, --coarse and --color have one value each, which applies to both, so checking them on
  // slot 1 shows that the value was spread.
  const std::string ws = newWorkspace(
      dir, "w.mwb",
      "--data " + demo("demo.lwa") + " --catalog " + demo("demo.cat") + " --catalog " +
          demo("demo.cat") +
          " --shift 0.25 -1.5 --fine 2 --coarse 3 --color '#00AA00' --temperature 77.5"
          " --harmonics 2 3 --deriv 2 --smooth 5 --mode cutoff --shape lorentz --increment 0.05"
          " --peak-width 9 --threshold 12.5 --valley --range 240050 240300.5 --error 0.3"
          " --min-intensity -5.5");
  const nlohmann::json doc = showJson(ws);
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["format"], "mwbench-workspace");
  // The workspace holds the absolute, normalized path, whatever spelling the command line used, so
  // the expected path gets the same treatment.
  EXPECT_EQ(doc["data"]["file"]["path"],
            fs::absolute(demoPath("demo.lwa")).lexically_normal().string());
  EXPECT_EQ(doc["data"]["file"]["found"], "at-path");
  EXPECT_EQ(doc["data"]["file"]["size"], fs::file_size(demoPath("demo.lwa")));
  const auto& slots = doc["catalogs"]["slots"];
  // The slot list has its full length of ten although two catalogs were given; an unused slot is
  // present with a null file. The size is asserted because the lines below index into it.
  ASSERT_EQ(slots.size(), 10u);
  EXPECT_EQ(slots[0]["shift"], 0.25);
  EXPECT_EQ(slots[1]["shift"], -1.5);
  EXPECT_EQ(slots[1]["fine"], 2.0);
  EXPECT_EQ(slots[1]["coarse"], 3);
  EXPECT_EQ(slots[1]["color"], "#00AA00");
  EXPECT_TRUE(slots[2]["file"].is_null());
  // Some options are stored under other words than they were typed: --harmonics 2 3 splits into
  // measured 2 and aliased 3, lorentz becomes lorentzian, and --valley becomes the polarity
  // valleys.
  const auto& v = doc["view_settings"];
  EXPECT_EQ(v["temperature"], 77.5);
  EXPECT_EQ(v["measured_harmonic"], 2);
  EXPECT_EQ(v["aliased_harmonic"], 3);
  EXPECT_EQ(v["smoothing"], 5);
  EXPECT_EQ(v["simulation"], "cutoff");
  EXPECT_EQ(v["shape"], "lorentzian");
  EXPECT_EQ(v["spacing"], 0.05);
  EXPECT_EQ(v["peak_width"], 9);
  EXPECT_EQ(v["threshold"], 12.5);
  // Giving --threshold also turns the automatic threshold off; otherwise 12.5 would be stored but
  // not be the threshold in force.
  EXPECT_EQ(v["auto_threshold"], false);
  EXPECT_EQ(v["polarity"], "valleys");
  EXPECT_EQ(doc["view"]["x_range"], nlohmann::json::array({240050.0, 240300.5}));
  EXPECT_EQ(doc["view"]["scaling"], "manual");
  // One --range makes exactly one level to zoom back to. Its first number is the start of the
  // scan, 240000, not the start of the range, 240050.
  ASSERT_EQ(doc["view"]["zoom_back"].size(), 1u);
  EXPECT_EQ(doc["view"]["zoom_back"][0][0], 240000.0);  // the whole scan below
  EXPECT_EQ(doc["lines"]["error_window"], 0.3);
  EXPECT_EQ(doc["lines"]["intensity_threshold"], -5.5);
  EXPECT_TRUE(doc["notes"].empty());

  std::string text;
  ASSERT_EQ(runCli("workspace show " + ws, text), 0) << text;
  EXPECT_NE(text.find("catalog slot 1: " +
                      fs::absolute(demoPath("demo.cat")).lexically_normal().string()),
            std::string::npos)
      << text;
  // The text form joins the two intensity settings: fine 2 and coarse 3 are shown as 2 x 10^3.
  EXPECT_NE(text.find("shift -1.5 MHz, intensity 2 x 10^3, colour #00AA00"), std::string::npos)
      << text;
  EXPECT_NE(text.find("view: x 240050 .. 240300.5 MHz"), std::string::npos) << text;
}

// --workspace gives the output of the same command with the workspace's settings written out;
// an option given explicitly wins over the workspace's.
TEST(CliWorkspace, SubcommandsAgreeWithTheSameOptionsSpelledOut) {
  const std::string dir = freshDir("cli-ws-agree");
  const std::string ws = newWorkspace(
      dir, "w.mwb",
      "--data " + demo("demo.lwa") + " --catalog " + demo("demo.cat") +
          " --fine 2 --coarse 3 --line-width 0.7 --smooth 3 --peak-width 7 --threshold 100"
          " --temperature 150 --increment 0.05 --mode cutoff --shape gauss"
          " --range 240040 240260 --error 0.5 --min-intensity -6");
  // This workspace has a derivative and smoothing but no range. The fft-filter case below spells
  // out neither setting, so it also checks that the command filters the data without them.
  const std::string wsDeriv =
      newWorkspace(dir, "d.mwb", "--data " + demo("demo.lwa") + " --deriv 3 --smooth 5");
  const std::string lwa = demo("demo.lwa"), cat = demo("demo.cat");
  struct Case {
    const char* name;
    // The names differ between the two sides. --line-width 0.7 is --width in simulate,
    // --peak-width 7 is --width in peaks, and --fine 2 --coarse 3 is --scale 2000, that is 2 x
    // 10^3. In the overridden export, --smooth 1 must beat the stored 5 and match a command with
    // no smoothing at all.
    std::string withWorkspace, spelledOut;
  } cases[] = {
      {"peaks", "peaks --workspace " + ws,
       "peaks " + lwa + " --smooth 3 --width 7 --threshold 100 --range 240040 240260"},
      {"peaks json", "peaks --json --workspace " + ws,
       "peaks --json " + lwa + " --smooth 3 --width 7 --threshold 100 --range 240040 240260"},
      {"peaks overridden", "peaks --workspace " + ws + " --range 240100 240400 --threshold 50",
       "peaks " + lwa + " --smooth 3 --width 7 --threshold 50 --range 240100 240400"},
      {"assign", "assign --workspace " + ws,
       "assign " + lwa + " " + cat +
           " --smooth 3 --width 7 --threshold 100 --range 240040 240260 --error 0.5"
           " --min-intensity -6"},
      {"simulate", "simulate --workspace " + ws + " --summary",
       "simulate " + cat +
           " --range 240040 240260 --temperature 150 --increment 0.05 --mode cutoff"
           " --shape gauss --scale 2000 --width 0.7 --smooth 3 --harm-pct 100 --summary"},
      {"simulate json", "simulate --workspace " + ws + " --json",
       "simulate " + cat +
           " --range 240040 240260 --temperature 150 --increment 0.05 --mode cutoff"
           " --shape gauss --scale 2000 --width 0.7 --smooth 3 --json"},
      {"catalog", "catalog --workspace " + ws,
       "catalog " + cat + " --range 240040 240260 --temperature 150"},
      {"export", "export --workspace " + wsDeriv, "export " + lwa + " --deriv 3 --smooth 5"},
      {"export overridden", "export --workspace " + wsDeriv + " --smooth 1 --json",
       "export " + lwa + " --deriv 3 --json"},
      {"info", "info --workspace " + ws, "info " + lwa},
      {"fit", "fit --workspace " + ws,
       "fit " + lwa + " --smooth 3 --width 7 --threshold 100 --range 240040 240260 --shape gauss"},
      {"fft-filter", "fft-filter --workspace " + wsDeriv + " --low 20",
       "fft-filter " + lwa + " --low 20"},
      {"calc", "calc --workspace " + ws + " --unary1 add --x1 5",
       "calc --file1 " + lwa + " --unary1 add --x1 5"},
  };
  for (const Case& c : cases) {
    std::string a, b;
    ASSERT_EQ(runCliOut(c.withWorkspace, a), 0) << c.name << ": " << a;
    ASSERT_EQ(runCliOut(c.spelledOut, b), 0) << c.name << ": " << b;
    // Two empty outputs would compare equal, so a case that prints nothing has to be caught here.
    EXPECT_FALSE(a.empty()) << c.name;
    // The JSON documents name the data file as given; the path the workspace holds is absolute.
    if (a.front() == '{') {
      nlohmann::json ja = nlohmann::json::parse(a), jb = nlohmann::json::parse(b);
      // Both keys are removed from both documents, as they carry the paths. Erasing a key that
      // isn't there does nothing, so one list serves the documents with and without catalogs.
      for (const char* key : {"file", "catalogs"}) {
        ja.erase(key);
        jb.erase(key);
      }
      EXPECT_EQ(ja, jb) << c.name;
    } else {
      // Text that names files names them as given.
      const auto strip = [](std::string s, const std::string& from, const std::string& to) {
        // The search restarts from the beginning after each replacement, until the path is gone.
        // This ends only because the replacement, CAT or LWA, doesn't contain the path being
        // replaced.
        for (std::size_t p; (p = s.find(from)) != std::string::npos;) s.replace(p, from.size(), to);
        return s;
      };
      // The workspace side prints absolute paths and the spelled-out side prints them as typed.
      // Each side is searched for its own form, and both end up with the same short marks.
      const std::string absCat = fs::absolute(demoPath("demo.cat")).lexically_normal().string();
      const std::string absLwa = fs::absolute(demoPath("demo.lwa")).lexically_normal().string();
      EXPECT_EQ(strip(strip(a, absCat, "CAT"), absLwa, "LWA"),
                strip(strip(b, demoPath("demo.cat"), "CAT"), demoPath("demo.lwa"), "LWA"))
          << c.name;
    }
  }
}

// Every shape the simulation takes is taken by `workspace new`, with its order and the Voigt's
// Lorentzian width; simulate with the workspace gives what the options spelled out give.
TEST(CliWorkspace, NewTakesEverySimulationShape) {
  const std::string dir = freshDir("cli-ws-shapes");
  const std::string cat = demo("demo.cat");
  struct Case {
    // The same string goes into both commands, so each row also checks that they accept the same
    // spelling of the shape options.
    const char* options;  // given to workspace new and to simulate alike
    const char* shape;    // view_settings.shape as written
    // For d2gauss this is 0: the second derivative is a shape of its own there, not an order
    // applied to a Gaussian.
    int derivative;
    // Rows that don't give --lorentz-width expect 0.5, also for shapes other than Voigt, because
    // the field is written whatever the shape.
    double lorentzWidth;
    // Matched as a substring, with enough text to show what is absent: "shape second derivative,
    // spacing" leaves no room for an order or a Lorentzian width between the two.
    const char* shown;  // what show prints of the shape
  } cases[] = {
      {"--shape voigt --derivative 1 --lorentz-width 0.3", "voigt", 1, 0.3,
       "shape Voigt, 1st derivative, Lorentzian width 0.3 MHz"},
      {"--shape voigt", "voigt", 0, 0.5, "shape Voigt, Lorentzian width 0.5 MHz"},
      {"--shape lorentz --derivative 2", "lorentzian", 2, 0.5, "shape Lorentzian, 2nd derivative"},
      {"--shape gauss --derivative 1", "gaussian", 1, 0.5, "shape Gaussian, 1st derivative"},
      {"--shape d2gauss", "second-derivative", 0, 0.5, "shape second derivative, spacing"},
  };
  // Numbers the workspaces w0.mwb, w1.mwb and so on, so each row writes a new file in the shared
  // folder.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string ws = newWorkspace(
        dir, "w" + std::to_string(n++) + ".mwb",
        "--catalog " + cat + " --fine 2 --coarse 3 --line-width 0.7 --range 240040 240260" +
            " --mode full " + c.options);
    const nlohmann::json doc = showJson(ws);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["view_settings"]["shape"], c.shape);
    EXPECT_EQ(doc["view_settings"]["shape_derivative"], c.derivative);
    EXPECT_EQ(doc["view_settings"]["lorentz_width"], c.lorentzWidth);
    std::string text;
    ASSERT_EQ(runCli("workspace show " + ws, text), 0) << text;
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    std::string a, b;
    ASSERT_EQ(runCliOut("simulate --summary --workspace " + ws, a), 0) << a;
    // The scale is the workspace's --fine 2 --coarse 3 worked out: 2 x 10^3 = 2000.
    ASSERT_EQ(
        runCliOut("simulate --summary " + cat +
                      " --range 240040 240260 --scale 2000 --width 0.7 --harm-pct 100 " + c.options,
                  b),
        0)
        << b;
    EXPECT_EQ(a, b);
  }
  // d2gauss has no order but the second, as simulate says.
  std::string out;
  EXPECT_EQ(runCli("workspace new --catalog " + cat +
                       " --range 240040 240260 --shape d2gauss --derivative 1 -o " +
                       quoted(dir + "/bad.mwb"),
                   out),
            2);
  EXPECT_NE(out.find("d2gauss is the second derivative"), std::string::npos) << out;
  // A refused command must leave no workspace behind, not even a partial one.
  EXPECT_FALSE(fs::exists(dir + "/bad.mwb"));
}

// The automatic threshold is the program's: the noise rule over the points in view, as the
// threshold control holds it (3 decimals), not over the whole scan.
TEST(CliWorkspace, AutomaticThresholdFollowsTheView) {
  const std::string dir = freshDir("cli-ws-auto");
  // These must stay equal to the --range text in the command below, since the expected threshold
  // is computed from them.
  const double lo = 240100, hi = 240200;
  const std::string ws = newWorkspace(
      dir, "w.mwb", "--data " + demo("demo.lwa") + " --smooth 3 --range 240100 240200");
  std::string out;
  ASSERT_EQ(runCliOut("peaks --json --workspace " + ws, out), 0) << out;
  const nlohmann::json doc = nlohmann::json::parse(out);

  Result<ScanRead> read = loadScan(demoPath("demo.lwa"), 1, 3000000);
  ASSERT_TRUE(read);
  const Scan& s = read->scan;
  const auto n = static_cast<std::size_t>(s.pointCount);
  // The scan keeps its columns one after the other: x in the first n values of xy, y in the next
  // n. The spans own nothing, so read has to stay alive while they are used.
  const std::span<const double> x(s.xy.data(), n), y(s.xy.data() + n, n);
  std::vector<double> deriv, smooth(n);
  // The 3 matches the workspace's --smooth 3. The result is a span that may point into the buffers
  // passed in, so they are declared here and must outlive v.
  const std::span<const double> v = conditionColumn(y, {0, 3}, deriv, smooth);
  const IndexRange r = visibleIndices(x, xLayoutOf(x), lo, hi);
  // Both ends of the index range are included, hence the + 1: i0 = 10 and i1 = 14 would be five
  // points. The column is conditioned whole and cut afterwards, so points at the edges of the view
  // are smoothed with their neighbours outside it.
  const double t = noiseThreshold(v.subspan(r.i0, r.i1 - r.i0 + 1), false);
  // Without this check the test could pass even if the command took its threshold from the whole
  // scan.
  EXPECT_NE(t, noiseThreshold(v, false));  // the view's rule differs from the whole scan's
  char text[32];
  // Rounding through text and back gives the very double that the three-decimal number parses to,
  // so the exact comparison below holds. For example, 12.34567 becomes "12.346" and then 12.346.
  std::snprintf(text, sizeof text, "%.3f", t);
  EXPECT_EQ(doc["threshold"].get<double>(), std::strtod(text, nullptr));
  EXPECT_EQ(doc["range"], nlohmann::json::array({lo, hi}));
}

// A workspace that names its files by their relative paths alone (a fixture moved with the
// project) opens them; a workspace that cannot be read, or whose data file is gone, fails the
// command with a message naming it.
TEST(CliWorkspace, FixturesAndFailures) {
  std::string out;
  const std::string band = quoted(test::fixture("workspace/demo_band.mwb"));
  ASSERT_EQ(runCliOut("peaks --workspace " + band, out), 0) << out;
  std::string spelled;
  ASSERT_EQ(runCliOut(
                "peaks " + demo("demo.lwa") +
                    " --deriv 2 --smooth 3 --width 7 --range 240040 240210 --threshold " +
                    [&] {
                      // The threshold comes from the command's own JSON, so the comparison tests
                      // the other settings and not how the threshold was found. std::to_string
                      // writes six decimals, enough for a value held to three.
                      std::string j;
                      runCliOut("peaks --json --workspace " + band, j);
                      return std::to_string(nlohmann::json::parse(j)["threshold"].get<double>());
                    }(),
                spelled),
            0);
  EXPECT_EQ(out, spelled);

  const std::string dir = freshDir("cli-ws-fail");
  const std::string gone = dir + "/gone.lwa";
  fs::copy_file(demoPath("demo.lwa"), gone);
  // The order matters: the data file is there while the workspace is made and is deleted
  // afterwards, which leaves a valid workspace pointing at nothing. A copy is used so that the
  // demo scan stays.
  const std::string ws = newWorkspace(dir, "w.mwb", "--data " + quoted(gone));
  fs::remove(gone);
  struct Case {
    std::string args;
    // 1 is for files that can't be used, whether missing, too new or lacking what the command
    // needs; 2 is for a command line that is wrong in itself.
    int status;
    std::string says;
  } cases[] = {
      {"peaks --workspace " + ws, 1, "the data file " + gone + " is missing"},
      {"peaks --workspace " + quoted(test::fixture("workspace/future.mwb")), 1,
       "future.mwb: was saved by a newer mwbench"},
      {"export --workspace " + quoted(test::fixture("workspace/minimal.mwb")), 1,
       "minimal.mwb: the workspace names no data file"},
      {"simulate --workspace " + quoted(test::fixture("workspace/minimal.mwb")), 1,
       "the workspace has no catalog shown"},
      {"peaks --workspace " + quoted(dir + "/none.mwb"), 1, "none.mwb: cannot open the file"},
      {"peaks", 2, "FILE is required (or --workspace W.mwb)"},
      {"workspace new --data " + demo("demo.lwa") + " -o " + demo("demo.lwa"), 2, "-o "},
      {"workspace new --catalog " + quoted(dir + "/no.cat") + " --range 1 2 -o " +
           quoted(dir + "/x.mwb"),
       1, "no.cat: cannot open the file"},
      {"workspace new --data " + demo("demo.lwa") + " --catalog " + demo("demo.cat") + " " +
           demo("demo.cat") + " --shift 1 2 3 -o " + quoted(dir + "/x.mwb"),
       2, "--shift takes one value for every catalog or one per catalog (2)"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(runCli(c.args, out), c.status) << c.args << "\n" << out;
    // Only part of the message is compared, and runCli is used because it keeps standard error.
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
  // Two of the cases name x.mwb as their output, one with a missing catalog and one with three
  // shifts for two catalogs. Neither may create it.
  EXPECT_FALSE(fs::exists(dir + "/x.mwb"));
}

}  // namespace
}  // namespace mw
