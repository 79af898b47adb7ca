// mwbench-cli catalog / simulate, run as a user would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace mw {
namespace {

// The path goes unquoted into the commands, and also inside the single quotes of the sh -c run
// below, so it must hold no spaces or quotes.
std::string cli() { return test::cliPath(); }

std::string demo() { return test::sourceDir() + "/examples/demo.cat"; }

// A newline at the end of the text adds no empty last element, and an empty text gives an empty
// vector, so the size is the number of printed lines.
std::vector<std::string> linesOf(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class CliCatalog : public ::testing::Test {
 protected:
  // The string goes through a shell, so args may end in redirections; tests that need standard
  // error send it to a file or add 2>&1.
  int run(const std::string& args, std::string& out) { return test::run(cli() + " " + args, out); }
};

TEST_F(CliCatalog, LinesInViewOfTheDemoCatalog) {
  std::string out;
  ASSERT_EQ(run("catalog " + demo() + " --range 240021.35 240102.44", out), 0);
  std::vector<std::string> l = linesOf(out);
  ASSERT_FALSE(l.empty());
  EXPECT_NE(l[0].find("slot 0 "), std::string::npos) << l[0];
  // The edges are strict: 240021.35 and 240102.44 are not listed, 240057.80 is.
  EXPECT_EQ(out.find("\n240021.35 "), std::string::npos);
  // The newline before and the space after the number tie the match to a whole x value at the
  // start of a line, so the same digits inside another field do not count.
  EXPECT_EQ(out.find("\n240102.44 "), std::string::npos);
  EXPECT_NE(out.find("\n240057.8 "), std::string::npos);
  // The first line is the slot's heading and the others are one catalog line each, so the count in
  // the heading must equal the remaining lines.
  const std::size_t n = l.size() - 1;
  EXPECT_NE(l[0].find("lines=" + std::to_string(n)), std::string::npos) << out;
}

TEST_F(CliCatalog, HarmonicsAndTwoSlots) {
  std::string out;
  // The same file fills both slots, so each must give the same harmonics. With the factor 3/2, the
  // range 360000 to 360100 is reached from catalog lines between 240000 and about 240066.67.
  ASSERT_EQ(run("catalog " + demo() + " " + demo() +
                    " --range 360000 360100 --harmonics 2 3 --temperature 200",
                out),
            0);
  // 240021.35 * 3 / 2 = 360032.025: a harmonic line of each slot, no plain ones.
  EXPECT_NE(out.find("slot 0 "), std::string::npos);
  EXPECT_NE(out.find("slot 1 "), std::string::npos);
  EXPECT_NE(out.find("harmonic slot 1 "), std::string::npos);
  EXPECT_NE(out.find("\n360032.025 "), std::string::npos) << out;
}

// Records kept with a field read as 0, and lines with no record, are said on stderr (one
// note each) and carried by --json; a clean catalog gets no note.
TEST_F(CliCatalog, FieldsReadAsZeroAndSkippedLinesAreNoted) {
  const std::string cat = test::fixture("catalog/overflow_fields.cat");
  const std::string err = test::tempDir() + "/catalog_notes.err";
  std::string out;
  // Standard error goes to a file of its own, which keeps the notes apart from the counts. The 3
  // records with a field read as 0 are among the 4 lines kept; the 2 skipped ones are counted
  // separately.
  ASSERT_EQ(run("catalog --count '" + cat + "' 2>'" + err + "'", out), 0);
  EXPECT_NE(out.find("lines=4 skipped=2"), std::string::npos) << out;
  const std::string notes = test::slurp(err);
  EXPECT_NE(notes.find(cat + ": 3 records have a field that is not a number, read as 0 (the "
                             "first, line 2)"),
            std::string::npos)
      << notes;
  EXPECT_NE(notes.find(cat + ": 2 lines skipped (the first, line 5,"), std::string::npos) << notes;
  // Standard error is thrown away here, so the numbers have to come from the JSON itself.
  ASSERT_EQ(run("catalog --count --json '" + cat + "' 2>/dev/null", out), 0);
  EXPECT_NE(out.find("\"records_with_fields_read_as_0\": 3,"), std::string::npos) << out;
  EXPECT_NE(out.find("\"first_record_with_fields_read_as_0\": 2"), std::string::npos) << out;
  EXPECT_NE(out.find("\"first_skipped_line\": 5"), std::string::npos) << out;
  // The shell empties the file before the command runs, so the notes of the first run cannot be
  // mistaken for new ones.
  ASSERT_EQ(run("catalog --count '" + demo() + "' 2>'" + err + "'", out), 0);
  EXPECT_EQ(test::slurp(err), "");
}

TEST_F(CliCatalog, CountPrintsLinesPerSlot) {
  std::string out;
  ASSERT_EQ(run("catalog --count " + demo(), out), 0);
  EXPECT_NE(out.find("lines=40 skipped=0 qidk=4"), std::string::npos) << out;
}

TEST_F(CliCatalog, SimulateWritesTheTwoColumnListing) {
  const std::string path = test::tempDir() + "/sim.txt";
  std::string out;
  ASSERT_EQ(run("simulate " + demo() +
                    " --range 240000 240050 --increment 0.25 --shape gauss "
                    "--scale 1e5 --format listing -o " +
                    path,
                out),
            0);
  std::vector<std::string> l = linesOf(test::slurp(path));
  ASSERT_EQ(l.size(), 200u);  // 50 MHz / 0.25
  EXPECT_EQ(l[0].substr(0, 15), "240000.0000    ");
  EXPECT_EQ(l[5].substr(0, 15), "240001.2500    ");
  // The line at 240021.35 MHz: the grid point 240021.25 holds 1e5 * I * exp(-(0.1/0.5)^2).
  const std::string& peak = l[85];
  ASSERT_EQ(peak.substr(0, 11), "240021.2500");
  const double y = std::atof(peak.c_str() + 15);
  EXPECT_GT(y, 1.0);
  for (const std::string& s : l) {
    ASSERT_EQ(s.find("nan"), std::string::npos);
    ASSERT_EQ(s.substr(11, 4), "    ");
    // y in full, a whole number that reads back (one decimal would change a simulation).
    char* end = nullptr;
    std::strtod(s.c_str() + 15, &end);
    ASSERT_EQ(*end, '\0') << s;
  }
}

TEST_F(CliCatalog, SummaryLine) {
  std::string out;
  ASSERT_EQ(run("simulate " + demo() +
                    " --range 239900 240500 --increment 0.05 --shape gauss "
                    "--mode cutoff --summary",
                out),
            0);
  std::vector<std::string> l = linesOf(out);
  ASSERT_EQ(l.size(), 1u);
  // The range of 600 MHz divided by the increment 0.05 gives 12000 points.
  EXPECT_EQ(l[0].rfind("points=12000 sum=", 0), 0u) << l[0];
  // Each Gaussian integrates to I * w * sqrt(pi) / increment points.
  const double sum = std::atof(l[0].c_str() + l[0].find("sum=") + 4);
  EXPECT_GT(sum, 0.0);
  std::string full;
  ASSERT_EQ(run("simulate " + demo() +
                    " --range 239900 240500 --increment 0.05 --shape gauss "
                    "--mode full --summary",
                full),
            0);
  const double sumFull = std::atof(full.c_str() + full.find("sum=") + 4);
  // The two modes are compared as a ratio, so the tolerance is relative to the size of the sum.
  EXPECT_NEAR(sumFull / sum, 1.0, 1e-9);  // the Gaussian tails beyond 10 widths are negligible
}

TEST_F(CliCatalog, BadInputFailsWithAMessage) {
  // Neither line is a catalog record, and a file without records must fail rather than count as an
  // empty catalog.
  const std::string bad = test::writeTemp("bad.cat", "this is not\na catalog\n");
  struct Case {
    std::string args, says;
  } cases[] = {
      {"catalog /nonexistent/x.cat --range 1 2", "/nonexistent/x.cat"},
      {"catalog " + bad + " --range 1 2", "bad.cat"},
      {"catalog " + demo() + " --range 5 1", "--range"},
      {"catalog " + demo(), "--range"},
      {"simulate " + demo() + " --range 1 2 --shape square", "--shape"},
      {"simulate " + demo() + " --range 1 2 --mode half", "--mode"},
      {"simulate " + demo() + " --range 1 2 --width 0", "--width"},
      {"simulate " + demo() + " --range 1 2 --increment -1", "--increment"},
      {"simulate " + demo() + " --range 0 1e12 --increment 0.001", "points"},
      {"simulate " + demo() + " --range 1 2 -o /nonexistent/dir/out.txt", "/nonexistent/dir"},
      {"catalog " + demo() + " --range 1 2 --harmonics 0 3", "--harmonics"},
  };
  // Only a nonzero status is asked for here, together with a message that names the option or file
  // at fault. The grid of 1e12 / 0.001 = 1e15 points must be refused for its size.
  for (const Case& c : cases) {
    std::string out;
    EXPECT_NE(run(c.args + " 2>&1", out), 0) << c.args;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
}

// Ctrl+C during a long simulation: the run stops with status 130 and a message, writes no
// output file, and shows no progress line when standard error is not a terminal.
TEST_F(CliCatalog, InterruptedSimulationStopsAndWritesNothing) {
  // 20,000 lines over the 2,000,000 points of the grid (Lorentzian, Full mode): over a second
  // of work even on eight threads, now that the far wings are added by one convolution; the
  // signal comes well before the end.
  std::string cat;
  char row[128];
  for (int k = 0; k < 20000; ++k) {
    std::snprintf(row, sizeof row,
                  "%13.4f  0.0100 -4.2973 3  152.7000 37 999001140417 51318    16 51217    \n",
                  240000.0 + 0.01 * k);
    cat += row;
  }
  const std::string path = test::writeTemp("interrupt.cat", cat);
  const std::string output = test::tempDir() + "/interrupted.txt";
  const std::string err = test::tempDir() + "/interrupted.err";
  std::remove(output.c_str());
  std::string out;
  ASSERT_EQ(test::run("sh -c '" + cli() + " simulate " + path +
                          " --range 240000 240200 --increment 0.0001 --shape lorentz -o " + output +
                          " 2>" + err +
                          " & pid=$!; sleep 0.4; kill -INT $pid; wait $pid; echo status=$?'",
                      out),
            0);
  EXPECT_EQ(out, "status=130\n");
  const std::string said = test::slurp(err);
  EXPECT_EQ(said, "mwbench-cli: simulate stopped by Ctrl+C; " + output + " not written\n");
  EXPECT_NE(access(output.c_str(), F_OK), 0) << output << " exists";
}

TEST_F(CliCatalog, Help) {
  std::string out;
  EXPECT_EQ(run("simulate --help", out), 0);
  EXPECT_NE(out.find("--summary"), std::string::npos);
  EXPECT_EQ(run("catalog --help", out), 0);
  EXPECT_NE(out.find("--count"), std::string::npos);
}

}  // namespace
}  // namespace mw
