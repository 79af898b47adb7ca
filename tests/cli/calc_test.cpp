// mwbench-cli calc / fft-filter, run as a separate process on fixture files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/formats/multi_scan.h"
#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

// Returns the fixture's path already in single quotes, so a test can splice it into a shell
// command as one word; paths from writeTemp and tempDir get their quotes where the command is
// built.
std::string data(const std::string& name) { return "'" + test::fixture("data/" + name) + "'"; }

// Standard error is folded into out, so comparing the whole of out also proves that no unexpected
// note was printed, and a failed run leaves its message there for the assertion to show.
int runCli(const std::string& args, std::string& out) {
  return test::run("'" + test::cliPath() + "' " + args + " 2>&1", out);
}

bool has(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

// With nothing cut off, the y values 1 5 2 8 3 must come through the filter unchanged. The x steps
// are 0.1, 0.15, 0.05 and 0.2, so output laid on an even grid would fail the exact comparison.
TEST(CliFftFilter, HighPassOfZeroReturnsTheScanOnItsOwnXValues) {
  // A survey whose x steps are uneven: the filtered scan keeps the file's x values.
  const std::string path = test::writeTemp("uneven.dat",
                                           "survey\n100.0 1\n100.1 5\n100.25 2\n100.3 8\n"
                                           "100.5 3\n");
  std::string out;
  ASSERT_EQ(runCli("fft-filter '" + path + "' --high 0", out), 0) << out;
  EXPECT_EQ(out,
            "100.0000    1.0\n100.1000    5.0\n100.2500    2.0\n100.3000    8.0\n"
            "100.5000    3.0\n");
}

// A constant has only a zero-frequency part, so the two options must treat it in opposite ways:
// --low 1 takes it out and leaves 0.0, --high 1 keeps it and gives back 7.5.
TEST(CliFftFilter, LowPassRemovesAConstantScan) {
  const std::string path = test::writeTemp("flat.dat", "flat\n1 7.5\n2 7.5\n3 7.5\n4 7.5\n");
  std::string out;
  ASSERT_EQ(runCli("fft-filter '" + path + "' --low 1", out), 0) << out;
  EXPECT_EQ(out, "1.0000    0.0\n2.0000    0.0\n3.0000    0.0\n4.0000    0.0\n");
  ASSERT_EQ(runCli("fft-filter '" + path + "' --high 1", out), 0) << out;
  EXPECT_EQ(out, "1.0000    7.5\n2.0000    7.5\n3.0000    7.5\n4.0000    7.5\n");
}

TEST(CliFftFilter, BadUsageAndBadInput) {
  struct Case {
    std::string args;
    // 2 for a command line that makes no sense, 1 for a file that cannot be read or written.
    int status;
    // A fragment the message must hold, so a run refused for another reason fails even when its
    // status matches.
    std::string want;
  } cases[] = {
      {"fft-filter " + data("spike.dat"), 2, "--low"},
      {"fft-filter " + data("spike.dat") + " --low 1 --high 2", 2, "excludes"},
      {"fft-filter " + data("spike.dat") + " --low -1", 2, "--low"},
      {"fft-filter /no/such/file.dat --low 1", 1, "/no/such/file.dat"},
      {"fft-filter " + data("spike.dat") + " --low 1 -o /no/such/dir/out.txt", 1,
       "/no/such/dir/out.txt"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(runCli(c.args, out), c.status) << c.args << "\n" << out;
    EXPECT_TRUE(has(out, c.want)) << c.args << "\n" << out;
  }
}

TEST(CliCalc, TwoColumnsOfAScanCombinedOnBuffer1sGrid) {
  // c3.lwa: column 1 = 1 4 7 10, column 3 = 3 6 9 12 on 1000 + i*0.25 MHz.
  std::string out;
  ASSERT_EQ(runCli("calc --file1 " + data("c3.lwa") + " --file2 " + data("c3.lwa") +
                       " --column2 3 --unary2 mul --x2 2 --binary -",
                   out),
            0)
      << out;
  // Column 3 is doubled by --unary2 before the subtraction: 1 - 2*3 = -5, 4 - 2*6 = -8, 7 - 2*9 =
  // -11, 10 - 2*12 = -14.
  EXPECT_EQ(out, "1000.0000    -5.0\n1000.2500    -8.0\n1000.5000    -11.0\n1000.7500    -14.0\n");

  // Buffer 2 shorter (the two-point scan 1 of another file): the result has two points.
  ASSERT_EQ(runCli("calc --file1 " + data("c3.lwa") + " --file2 " + data("trailing_date.lwa") +
                       " --binary / --unary1 log",
                   out),
            0)
      << out;
  // ln 2 is written in full, and the note on standard error says why.
  EXPECT_EQ(out,
            "1000.0000    0\n1000.2500    0.6931471805599453\n"
            "mwbench-cli: note: standard output: y written in full (the shortest form that reads "
            "back exactly): one decimal would have changed the values\n");
}

TEST(CliCalc, PolynomialSourceAndKelvraRecordsAppended) {
  const std::string path = test::tempDir() + "/cli_calc.lwa";
  // The kelvra output is appended to an existing file, so one left by an earlier run would make
  // record 2 below something other than this test's second result.
  std::filesystem::remove(path);
  std::string out;
  // Coefficients start with the constant term and x counts from the start of the range: 1 + 2*(x -
  // 100) gives 1.0, 1.5, 2.0 and 2.5 at 100, 100.25, 100.5 and 100.75. The upper end 101 is not a
  // point, hence four.
  const std::string poly =
      "calc --source1 polynomial --poly1 1,2 --range 100 101 --spacing 0.25 --format kelvra -o '" +
      path + "'";
  ASSERT_EQ(runCli(poly, out), 0) << out;
  ASSERT_EQ(runCli(poly + " --unary1 add --x1 10", out), 0) << out;
  const std::string text = test::slurp(path);
  EXPECT_TRUE(has(text, "\nmath result\n100.0000 0.250000 4 1 1 START\n1.0 1.5 2.0 2.5 \n"))
      << text;
  Result<ScanRead> r2 = readMultiScan(text, 2);
  ASSERT_TRUE(r2) << messageOf(r2);
  ASSERT_EQ(r2->scan.pointCount, 4);
  // The four x values come first in xy and the y values after them, so 4 + 3 is the last y: 2.5 +
  // 10 = 12.5.
  EXPECT_EQ(r2->scan.xy[4 + 3], 12.5);

  // Each of these three leaves out the option its source depends on, and the message must name
  // that option.
  EXPECT_EQ(runCli("calc --source1 polynomial --poly1 1", out), 2) << out;
  EXPECT_TRUE(has(out, "--range")) << out;
  EXPECT_EQ(runCli("calc --binary +", out), 2) << out;
  EXPECT_TRUE(has(out, "--file1")) << out;
  EXPECT_EQ(runCli("calc --source1 stored", out), 2) << out;
  EXPECT_TRUE(has(out, "--stored")) << out;

  // The stored result from a file (an earlier result), on its own grid.
  ASSERT_EQ(
      runCli("calc --source1 stored --stored " + data("c3.lwa") + " --unary1 add --x1 0.5", out), 0)
      << out;
  // Column 1 of the file, 1 4 7 10, with 0.5 added.
  EXPECT_EQ(out, "1000.0000    1.5\n1000.2500    4.5\n1000.5000    7.5\n1000.7500    10.5\n");
}

// Never a non-finite number in a file: a result that overflows is refused with the operation
// and the first point, and the output file stays as it was; non-finite option values and
// reversed ranges are bad usage in every subcommand.
TEST(CliNonFinite, RefusedAndNothingWritten) {
  const std::string demo = "'" + test::sourceDir() + "/examples/demo.lwa'";
  const std::string dat = data("c3.lwa");
  // Kept without shell quotes because fopen and slurp take it too; the quotes are added with the
  // -o option.
  const std::string path = test::tempDir() + "/cli_nonfinite.lwa";
  const std::string poly = "calc --source1 polynomial --spacing 0.25 ";
  struct Case {
    std::string args;
    // 1 when the options are valid but the computed values overflow, 2 when an option value is
    // itself refused. Two buffers scaled by 1e160 are each finite, yet their product at point 1 is
    // 1e320, beyond a double's limit of about 1.8e308.
    int status;
    const char* says;
  } cases[] = {
      {"calc --file1 " + demo + " --unary1 mul --x1 1e308 --format kelvra", 1,
       "buffer 1 *X (X = 1e+308) gives"},
      {"calc --file1 " + dat + " --file2 " + dat +
           " --binary mul --unary1 mul --x1 1e160 --unary2 mul --x2 1e160",
       1, "buffer 1 * buffer 2 gives inf at point 1"},
      {poly + "--poly1 0,0,0,0,1e300 --range 100 400", 1, "the polynomial of buffer 1 gives inf"},
      {poly + "--poly1 nan --range 100 101", 2, "not a finite number"},
      {poly + "--poly1 1,inf --range 100 101", 2, "not a finite number"},
      {"calc --file1 " + dat + " --unary1 mul --x1 nan", 2, "not a finite number"},
      {"calc --file1 " + dat + " --unary1 add --x1 -inf", 2, "not a finite number"},
      {poly + "--poly1 1 --range 101 100", 2, "X1 must be below X2"},
      {poly + "--poly1 1 --range nan 100", 2, "not a finite number"},
      {poly + "--poly1 1 --range 100 100.5", 2, "lay out no point"},
      {"calc --source1 polynomial --poly1 1 --range 100 101 --spacing inf", 2,
       "not a finite number"},
      {"peaks " + demo + " --threshold nan", 2, "not a finite number"},
      {"peaks " + demo + " --threshold inf", 2, "not a finite number"},
      {"peaks " + demo + " --range nan 240100", 2, "not a finite number"},
      {"assign " + demo + " '" + test::sourceDir() + "/examples/demo.cat' --error nan", 2,
       "not a finite number"},
      {"loomis-wood " + demo + " --width nan --skip 0", 2, "not a finite number"},
      {"loomis-wood " + demo + " --width 10 --skip inf", 2, "not a finite number"},
  };
  for (const Case& c : cases) {
    // An existing output is left exactly as it was.
    {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      std::fputs("kept\n", f);
      std::fclose(f);
    }
    std::string target;  // peaks and assign print only
    // rfind from position 0 can match only at the start, so this tests the subcommand's name.
    if (c.args.rfind("calc", 0) == 0) target = " -o '" + path + "'";
    if (c.args.rfind("loomis-wood", 0) == 0) target = " -o '" + path + ".png'";
    std::string out;
    const int st = runCli(c.args + target, out);
    EXPECT_EQ(st, c.status) << c.args << "\n" << out;
    EXPECT_TRUE(has(out, c.says)) << c.args << "\n" << out;
    // The exact comparison catches appended text as well as an overwritten or emptied file.
    EXPECT_EQ(test::slurp(path), "kept\n") << c.args;
  }
}

}  // namespace
}  // namespace mw
