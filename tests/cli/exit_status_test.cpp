// One way to fail: a message on stderr naming the file or the option, exit status 1 for bad
// input and 2 for bad usage, nothing on stdout after the failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace mw {
namespace {

std::string fixture(const std::string& name) { return "'" + test::fixture(name) + "'"; }

TEST(CliExitStatus, BadInputIsOneBadUsageIsTwo) {
  const std::string cat = fixture("../../examples/demo.cat");
  // A named pipe without a writer: refused at once (the test would hang, and fail by the
  // test timeout, if the CLI waited for a writer).
  const std::string fifo = test::tempDir() + "/cli_no_writer.fifo";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string args;
    int status;
    std::string says;  // on stderr, after "mwbench-cli: " unless CLI11 reports it
  } cases[] = {
      // Bad input: files that cannot be read or hold nothing readable.
      {"info " + fixture("data/no_such.dat"), 1, "mwbench-cli: "},
      {"export " + fixture("data/header_only.dat"), 1, "header_only.dat: no points"},
      {"info " + fixture("data/bad_middle.lwa"), 1, "bad_middle.lwa: scan 2:"},
      {"catalog --count " + fixture("data/empty.dat"), 1, "mwbench-cli: catalog '"},
      {"catalog --count /nonexistent/x.cat", 1, "catalog: /nonexistent/x.cat: cannot open"},
      {"info '" + fifo + "'", 1, "cli_no_writer.fifo: is a named pipe"},
      {"catalog --count '" + fifo + "'", 1, "cli_no_writer.fifo: is a named pipe"},
      {"simulate " + cat + " --range 0 150000 --increment 0.001", 2, "larger point spacing"},
      // Bad usage: options that make no sense, caught by us or by CLI11.
      {"catalog " + cat + " --range 5 1", 2, "mwbench-cli: --range: LO must be below HI"},
      {"simulate " + cat + " --range 1 2 --shape square", 2, "--shape must be"},
      {"export " + fixture("data/c3.lwa") + " --column 12", 2, "--column"},
      {"info", 2, "FILE is required"},
      {"frobnicate", 2, "subcommand"},
  };
  for (const Case& c : cases) {
    std::string err;
    const int st = test::run("'" + test::cliPath() + "' " + c.args + " 2>&1 >/dev/null", err);
    EXPECT_EQ(st, c.status) << c.args << "\n" << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.args << "\n" << err;
  }
  std::string out;
  EXPECT_EQ(test::run("'" + test::cliPath() + "' --help", out), 0);
}

}  // namespace
}  // namespace mw
