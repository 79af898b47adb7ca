// mwbench-cli info / export, run as a separate process on fixture files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "core/formats/multi_scan.h"
#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

using test::fixture;

// Drives the command line tool from outside and compares its exit status and printed text with
// literal expectations. The tests build an argument string, with fixture paths quoted for the
// shell, and pass it to a process runner that returns the status and fills a string. Most go
// through a helper that merges the error stream into that string; the JSON test calls the runner
// directly. The export round trip also reads the written file back in this process with the
// library's own reader.
std::string cli() { return test::cliPath(); }

// The single quotes are part of the result, so it can be pasted into a shell command even when the
// fixture directory contains spaces.
std::string data(const std::string& name) { return "'" + fixture("data/" + name) + "'"; }

// Runs the CLI with args; stdout and stderr together in out.
int runCli(const std::string& args, std::string& out) {
  // args goes in unquoted so that the shell splits it into options; a path inside it must bring
  // its own quotes, as data() provides.
  return test::run("'" + cli() + "' " + args + " 2>&1", out);
}

bool has(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

TEST(CliInfo, ListsEveryScanOfAMultiScanFile) {
  std::string out;
  ASSERT_EQ(runCli("info " + data("trailing_date.lwa"), out), 0) << out;
  EXPECT_TRUE(has(out, "format: multi-scan")) << out;
  EXPECT_TRUE(has(out, "scans: 2")) << out;
  EXPECT_TRUE(has(out, "scan 1: 2 points, 1 column, start 10, step 1, header \"scan one\"")) << out;
  EXPECT_TRUE(has(out, "scan 2: 3 points, 1 column, start 20, step 2, header \"scan two\"")) << out;
  EXPECT_FALSE(has(out, "scan 3")) << out;
}

TEST(CliInfo, JsonDocumentHoldsEveryScan) {
  std::string out;
  // No 2>&1 here: a message on stderr mixed into out would break the JSON parse.
  ASSERT_EQ(test::run("'" + cli() + "' info --json " + data("trailing_date.lwa"), out), 0) << out;
  const nlohmann::json doc = nlohmann::json::parse(out);
  EXPECT_EQ(doc["format"], "multi-scan");
  // Must stop the test on failure, since indexing a const JSON array past its end is undefined.
  // Index 1 below is the record numbered 2.
  ASSERT_EQ(doc["scans"].size(), 2u) << out;
  EXPECT_EQ(doc["scans"][1]["scan"], 2);
  EXPECT_EQ(doc["scans"][1]["points"], 3);
  EXPECT_EQ(doc["scans"][1]["start"].get<double>(), 20.0);
  EXPECT_EQ(doc["scans"][1]["step"].get<double>(), 2.0);
  EXPECT_EQ(doc["scans"][1]["header"], "scan two");
}

TEST(CliInfo, BrokenRecordIsReportedAndTheOthersListed) {
  std::string out;
  // The status is nonzero although scans 1 and 3 are still listed: one bad record fails the
  // command without hiding the others.
  EXPECT_NE(runCli("info " + data("bad_middle.lwa"), out), 0) << out;
  EXPECT_TRUE(has(out, "scan 1: 2 points, 1 column")) << out;
  EXPECT_TRUE(has(out, "bad_middle.lwa: scan 2: the parameter line does not hold")) << out;
  EXPECT_TRUE(has(out, "scan 3: 2 points, 2 columns, start 3, step 0.5")) << out;
}

TEST(CliInfo, FormatsByPath) {
  struct C {
    const char* file;
    const char* want;
  } cases[] = {
      {"spectra.hp/run7.dat", "scan 1: 3 points, 2 columns, start 100, step 1"},
      {"RUN.LWA", "format: multi-scan"},
      {"s100.xsc", "scan 1: 10 points, 1 column, start 100, step 1, header \"sample 100 110 10\""},
      {"crlf.dat", "scan 1: 3 points, 1 column, start 100, step 0.5, header \"header\""},
  };
  for (const C& c : cases) {
    // A fresh string per case, so a match cannot come from the previous case's output.
    std::string out;
    EXPECT_EQ(runCli("info " + data(c.file), out), 0) << c.file << "\n" << out;
    EXPECT_TRUE(has(out, c.want)) << c.file << "\n" << out;
  }
}

TEST(CliErrors, NameTheFileAndTheProblem) {
  struct C {
    // Owns its text, because the arguments are concatenated at run time and a pointer into such a
    // temporary would dangle.
    std::string args;
    std::string want;
  } cases[] = {
      {"info " + data("no_such.dat"), "no_such.dat: cannot open the file"},
      {"export " + data("header_only.dat"), "header_only.dat: no points"},
      {"export " + data("trailing_date.lwa") + " --scan 3",
       "trailing_date.lwa: end of file reached after 2 scans"},
      {"export " + data("bad_param.lwa"), "bad_param.lwa: scan 1: the parameter line"},
      {"export " + data("c3.lwa") + " --scan 0", "c3.lwa: scan number 0 does not exist"},
      {"export " + data("crlf.dat") + " --column 2", "crlf.dat: scan 1 has 1 column"},
      {"info " + data("no_date.lwa"), "no_date.lwa: no scan record found"},
  };
  for (const C& c : cases) {
    std::string out;
    EXPECT_NE(runCli(c.args, out), 0) << c.args;
    EXPECT_TRUE(has(out, c.want)) << c.args << "\n" << out;
  }
}

TEST(CliExport, TwoColumnListingOfTheChosenColumn) {
  std::string out;
  ASSERT_EQ(runCli("export " + data("c3.lwa") + " --column 2", out), 0) << out;
  // The whole output is compared, stderr included, so an unexpected note would fail this too.
  EXPECT_EQ(out, "1000.0000    2.0\n1000.2500    5.0\n1000.5000    8.0\n1000.7500    11.0\n");
}

TEST(CliExport, ConditionsLikeTheDisplay) {
  // Spike 0 0 0 10 0 0 0: D = 1 gives 0 0 -10 20 -10 0 0, then S = 3 averages points 2..5.
  std::string out;
  // Point 1 lies outside the averaged range and keeps 0, while point 5 becomes (-10 + 0 + 0) / 3 =
  // -3.33, so the result is not symmetric about the spike.
  ASSERT_EQ(runCli("export " + data("spike.dat") + " --deriv 1 --smooth 3", out), 0) << out;
  // Thirds are written in full (one decimal would change them), and the note says so.
  EXPECT_EQ(out,
            "0.0000    0\n1.0000    0\n2.0000    3.333333333333333\n3.0000    0\n"
            "4.0000    3.333333333333333\n5.0000    -3.333333333333333\n6.0000    0\n"
            "mwbench-cli: note: standard output: y written in full (the shortest form that reads "
            "back exactly): one decimal would have changed the values\n");
}

TEST(CliExport, KelvraRecordsAppendAndReadBack) {
  const std::string out_path = test::tempDir() + "/cli_export.lwa";
  // The exports below append, so a file left by an earlier run would shift the scan numbers.
  std::filesystem::remove(out_path);
  std::string out;
  ASSERT_EQ(
      runCli("export " + data("c3.lwa") + " --column 3 --format kelvra -o '" + out_path + "'", out),
      0)
      << out;
  // Same output path as before: this record must land after the first and become scan 2.
  ASSERT_EQ(runCli("export " + data("s100.xsc") + " --format kelvra -o '" + out_path + "'", out), 0)
      << out;
  const std::string text = test::slurp(out_path);
  EXPECT_TRUE(has(text, "\nmath result\n1000.0000 0.250000 4 1 1 START\n3.0 6.0 9.0 12.0 \n"))
      << text;
  Result<ScanRead> r2 = readMultiScan(text, 2);
  ASSERT_TRUE(r2) << messageOf(r2);
  // The index 10 + 9 below reaches the last y value on the strength of this count.
  EXPECT_EQ(r2->scan.pointCount, 10);
  EXPECT_EQ(r2->scan.start, 100.0);
  // 1e22 written with one decimal, read back with single precision.
  EXPECT_EQ(r2->scan.xy[10 + 9], static_cast<double>(1e22f));
  // Two exports must leave exactly two records, so asking for a third runs into the end of the
  // file.
  EXPECT_EQ(failureOf(readMultiScan(text, 3)), ErrorKind::EndOfFile);
}

TEST(CliHelp, WorksForTheCommands) {
  std::string out;
  EXPECT_EQ(runCli("--help", out), 0);
  EXPECT_TRUE(has(out, "info") && has(out, "export")) << out;
  EXPECT_EQ(runCli("export --help", out), 0);
  EXPECT_TRUE(has(out, "--deriv") && has(out, "--format")) << out;
}

}  // namespace
}  // namespace mw
