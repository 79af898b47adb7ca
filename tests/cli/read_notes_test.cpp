// Nothing lost without a word: every subcommand that reads a data file says on standard error
// how many lines it skipped (the first one's number and why), that the line limit cut the
// file, and that a file named like a catalog was read as data; `--json` carries the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "test_support.h"

namespace mw {
namespace {

// Runs the CLI; standard output into out, standard error into err.
int runCli(const std::string& args, std::string& out, std::string& err) {
  const std::string errPath = test::tempDir() + "/read_notes.err";
  const int st = test::run("'" + test::cliPath() + "' " + args + " 2>'" + errPath + "'", out);
  err = test::slurp(errPath);
  return st;
}

int count(const std::string& s, const std::string& part) {
  int n = 0;
  for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

// Every data-reading subcommand, on a file and with extra options.
std::vector<std::string> commandsOn(const std::string& file, const std::string& extra) {
  const std::string f = "'" + file + "' " + extra;
  const std::string png = test::tempDir() + "/read_notes.png";
  return {
      "export " + f,
      "peaks " + f,
      "fft-filter " + f + " --high 0",
      "calc --file1 " + f,
      "loomis-wood " + f + " --width 1 --skip 0 -o '" + png + "'",
  };
}

TEST(CliReadNotes, SkippedLinesAreSaidOnceByEverySubcommand) {
  // Lines 3 (nan), 5 (hex), 7 (1e-400) and 10 (column names) are no points; the blank line
  // and the comment are not counted.
  const std::string file = test::fixture("data/skipped_lines.dat");
  const std::string says =
      file + ": 4 lines skipped (the first, line 3, a value that is not a finite decimal number";
  std::vector<std::string> cmds = commandsOn(file, "");
  cmds.push_back("info '" + file + "'");
  for (const std::string& c : cmds) {
    std::string out, err;
    EXPECT_EQ(runCli(c, out, err), 0) << c << "\n" << err;
    EXPECT_EQ(count(err, says), 1) << c << "\n" << err;
    // Besides the export's own note on how it wrote y.
    EXPECT_EQ(count(err, "note:") - count(err, "y written in full"), 1) << c << "\n" << err;
  }
  // The fit reads the same way (its own run may find nothing to fit).
  std::string out, err;
  runCli("fit '" + file + "' --range 100 101", out, err);
  EXPECT_EQ(count(err, says), 1) << err;

  // A NUL byte is named as the reason.
  static const char kNulLine[] = "h\n1 2\n3\0 4\n5 6\n7 8\n";
  const std::string nul =
      test::writeTemp("nul_line.dat", std::string(kNulLine, sizeof kNulLine - 1));
  ASSERT_EQ(runCli("export '" + nul + "'", out, err), 0) << err;
  EXPECT_EQ(count(err, "1 line skipped (the first, line 3, it holds a NUL byte)"), 1) << err;

  // A clean file gets no note.
  ASSERT_EQ(runCli("export '" + test::fixture("data/crlf.dat") + "'", out, err), 0);
  EXPECT_EQ(err, "");
}

TEST(CliReadNotes, JsonCarriesTheSameAsFields) {
  const std::string file = test::fixture("data/skipped_lines.dat");
  const std::string png = test::tempDir() + "/read_notes_json.png";
  for (const std::string& c :
       {"info --json '" + file + "'", "export --json '" + file + "'", "peaks --json '" + file + "'",
        "loomis-wood --json '" + file + "' --width 1 --skip 0 -o '" + png + "'"}) {
    std::string out, err;
    ASSERT_EQ(runCli(c, out, err), 0) << c << "\n" << err;
    const nlohmann::json doc = nlohmann::json::parse(out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << c << "\n" << out;
    EXPECT_EQ(doc.value("skipped_lines", 0), 4) << c;
    EXPECT_EQ(doc.value("first_skipped_line", 0), 3) << c;
    EXPECT_NE(doc.value("skipped_why", std::string()).find("not a finite decimal number"),
              std::string::npos)
        << c;
    EXPECT_FALSE(doc.contains("truncated_at_lines")) << c;
  }
}

TEST(CliReadNotes, TheLineLimitAndACatalogsNameAreSaid) {
  // 13 lines; 6 read: the header and lines 2 to 6.
  const std::string file = test::fixture("data/skipped_lines.dat");
  for (const std::string& c : commandsOn(file, "--maxlines 6")) {
    std::string out, err;
    EXPECT_EQ(runCli(c, out, err), 0) << c << "\n" << err;
    EXPECT_EQ(count(err, file + ": only the first 6 lines were read (--maxlines)"), 1) << c << "\n"
                                                                                       << err;
    // Of the lines read, 3 and 5 were skipped.
    EXPECT_EQ(count(err, file + ": 2 lines skipped (the first, line 3,"), 1) << c << "\n" << err;
  }
  std::string out, err;
  ASSERT_EQ(runCli("export --json --maxlines 6 '" + file + "'", out, err), 0) << err;
  EXPECT_EQ(nlohmann::json::parse(out).value("truncated_at_lines", 0), 6) << out;

  // A catalog opened as data: read (its frequency against its uncertainty), with a note.
  const std::string cat = test::tempDir() + "/read_notes.CAT";
  std::filesystem::copy_file(test::fixture("../../examples/demo.cat"), cat,
                             std::filesystem::copy_options::overwrite_existing);
  for (const std::string& c : {"export '" + cat + "'", "info '" + cat + "'"}) {
    ASSERT_EQ(runCli(c, out, err), 0) << c << "\n" << err;
    EXPECT_EQ(count(err, cat + ": the name is a catalog's (.cat), but it is read as a data file"),
              1)
        << c << "\n"
        << err;
  }
  ASSERT_EQ(runCli("export --json '" + cat + "'", out, err), 0) << err;
  EXPECT_TRUE(nlohmann::json::parse(out).value("looks_like_catalog", false)) << out;
}

}  // namespace
}  // namespace mw
