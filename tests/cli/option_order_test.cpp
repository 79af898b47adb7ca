// Every subcommand takes its options in any order around its positionals, as its usage line
// ("[OPTIONS] [FILE]") says: the same run with the options before, between and after the
// positionals gives the same output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace mw {
namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

struct Case {
  const char* command;                   // the subcommand's words
  std::vector<std::string> positionals;  // quoted as needed
  std::vector<std::string> options;      // each option with its values
  std::string after = "";                // run after the command (prints its file)
};

std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += " " + w;
  return s;
}

TEST(CliOptionOrder, OptionsStandBeforeBetweenAndAfterThePositionals) {
  const std::string ex = test::sourceDir() + "/examples/";
  const std::string lwa = quoted(ex + "demo.lwa"), cat = quoted(ex + "demo.cat");
  const std::string ws = quoted(test::tempDir() + "/order.mwb");
  const std::string png = quoted(test::tempDir() + "/order.png");
  const Case cases[] = {
      {"info", {lwa}, {"--scan 1", "--maxlines 5000", "--values"}},
      {"export", {lwa}, {"--smooth 3", "--deriv 2", "--maxlines 5000"}},
      {"peaks", {lwa}, {"--range 240000 240100", "--smooth 3", "--width 7"}},
      {"assign", {lwa, cat}, {"--range 239900 240400", "--smooth 3"}},
      {"catalog", {cat, cat}, {"--harmonics 1 1", "--range 0 1e9", "--shift 0.5"}},
      {"simulate", {cat, cat}, {"--range 239900 240000", "--harmonics 1 1", "--increment 1"}},
      {"fit",
       {lwa},
       {"--range 240000 240400", "--baseline 0 0 0 0 0", "--linewidth 0.4", "--max-iter 20"}},
      {"fft-filter", {lwa}, {"--low 10", "--scan 1", "--column 1"}},
      {"loomis-wood",
       {lwa},
       {"--width 10", "--skip 10", "--pixel-height 2", "-o " + png},
       "cat " + png},
      {"series",
       {lwa, cat},
       {"--first '12 2 10 13 : 11 2 9 12'", "--step '1 0 1 1 : 1 0 1 1'", "--rows 3",
        "--width 20"}},
      {"workspace show", {ws}, {"--json"}},
  };
  // The workspace `workspace show` prints; `workspace new` has no positionals.
  std::string out;
  ASSERT_EQ(test::run(test::cliPath() + " workspace new --data " + lwa + " --catalog " + cat +
                          " --range 240000 240100 -o " + ws,
                      out),
            0);
  for (const Case& c : cases) {
    const std::vector<std::string>& p = c.positionals;
    const std::vector<std::string>& o = c.options;
    // Before, after, and between: with two positionals the options between them, with one
    // the options split around it.
    const std::size_t half = o.size() / 2;
    const std::vector<std::string> firstHalf(o.begin(), o.begin() + static_cast<long>(half));
    const std::vector<std::string> secondHalf(o.begin() + static_cast<long>(half), o.end());
    const std::string between = p.size() >= 2 ? p[0] + joined(o) + joined({p.begin() + 1, p.end()})
                                              : joined(firstHalf) + " " + p[0] + joined(secondHalf);
    const std::string orders[] = {joined(o) + joined(p), joined(p) + joined(o), between};
    std::string first;
    for (int k = 0; k < 3; ++k) {
      std::string got;
      const std::string cmd = test::cliPath() + " " + c.command + " " + orders[k] +
                              (c.after.empty() ? "" : " && " + c.after);
      ASSERT_EQ(test::run(cmd + " 2>/dev/null", got), 0) << cmd;
      ASSERT_FALSE(got.empty()) << cmd;
      if (k == 0)
        first = got;
      else
        EXPECT_EQ(got, first) << cmd;
    }
  }
}

// The line limit is `--maxlines` on most subcommands and was `--max-lines` on catalog and
// simulate: every subcommand that reads a file takes both spellings, with the same result. A
// limit of 2 lines cuts each file, so a spelling that was not taken would show.
TEST(CliOptionOrder, EverySubcommandTakesBothSpellingsOfTheLineLimit) {
  const std::string ex = test::sourceDir() + "/examples/";
  const std::string lwa = quoted(ex + "demo.lwa"), cat = quoted(ex + "demo.cat");
  const std::vector<std::string> commands = {
      "info " + lwa,
      "export " + lwa,
      "peaks " + lwa,
      "catalog " + cat + " --count",
      "simulate " + cat + " --range 239900 240000 --increment 1 --summary",
      "loomis-wood " + lwa + " --width 10 --skip 10 -o " + quoted(test::tempDir() + "/ml.png"),
  };
  for (const std::string& c : commands) {
    std::string dashed, joinedName;
    const int a = test::run(test::cliPath() + " " + c + " --max-lines 2 2>&1", dashed);
    const int b = test::run(test::cliPath() + " " + c + " --maxlines 2 2>&1", joinedName);
    EXPECT_EQ(a, 0) << c << "\n" << dashed;
    EXPECT_EQ(a, b) << c << "\n" << dashed << "\n" << joinedName;
    EXPECT_EQ(dashed, joinedName) << c;
    EXPECT_EQ(dashed.find("extraArgs"), std::string::npos) << c << ": " << dashed;
    EXPECT_EQ(dashed.find("not expected"), std::string::npos) << c << ": " << dashed;
  }
}

// A scan number below 1 is refused with the range it must lie in, written as whole numbers on
// every subcommand (CLI11's positive-number check printed a range ending in a 309-digit number).
TEST(CliOptionOrder, AScanNumberBelowOneNamesItsRangeInFewDigits) {
  const std::string lwa = quoted(test::sourceDir() + "/examples/demo.lwa");
  const std::string cat = quoted(test::sourceDir() + "/examples/demo.cat");
  const std::vector<std::string> commands = {
      "peaks " + lwa + " --scan 0",
      "fft-filter " + lwa + " --low 3 --scan 0",
      "calc --file1 " + lwa + " --scan1 0",
      "series " + lwa + " " + cat + " --first '1 : 0' --step '1 : 1' --scan 0",
      "workspace new --data " + lwa + " --scan 0 -o " + quoted(test::tempDir() + "/s0.mwb"),
  };
  for (const std::string& c : commands) {
    std::string err;
    EXPECT_EQ(test::run(test::cliPath() + " " + c + " 2>&1 >/dev/null", err), 2) << c;
    EXPECT_NE(err.find("--scan"), std::string::npos) << c << ": " << err;
    EXPECT_LT(err.size(), 200u) << c << ": " << err;
  }
}

}  // namespace
}  // namespace mw
