// mwbench-cli series --frequencies: a series given as a file of frequencies (MHz), one row per
// line, on the generated rotor scan: the lines found at the listed frequencies whatever the
// file's line ends or byte-order mark, and a bad file named with its line.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/series_fixture.h"
#include "test_support.h"

namespace mw {
namespace {

// Standard error joins standard output in out, because the refusals under test are messages. args
// reaches the shell as it stands, so callers quote their own paths.
int runCli(const std::string& args, std::string& out) {
  return test::run("'" + test::cliPath() + "' " + args + " 2>&1", out);
}
// Standard error is dropped so that out holds the JSON document alone; a note mixed into it would
// make the parse throw.
int runCliStdout(const std::string& args, std::string& out) {
  return test::run("'" + test::cliPath() + "' " + args + " 2>/dev/null", out);
}
std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Built on the first call and then shared, so the scan, the listed frequencies and the expected
// values come from one object.
const test::SeriesFixture& fixture() {
  static const test::SeriesFixture f;
  return f;
}
const std::string& scanFile() {
  static const std::string path = test::writeTemp("series-list-rotor.dat", fixture().scanText());
  return path;
}

// The predicted frequencies of members 0, 3 and 9, each as "%.4f", joined by `end`.
std::string listText(const std::string& end) {
  std::string out;
  for (int J : {0, 3, 9}) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", fixture().predicted(J));
    out += buf + end;
  }
  return out;
}

TEST(CliSeriesList, EveryLayoutOfTheFileGivesTheSameRows) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The last case cuts the final character off its list, so the last frequency is followed by a
  // tab and no line end.
  for (const Case& c : std::vector<Case>{
           {"lf", listText("\n")},
           {"crlf", listText("\r\n")},
           {"cr", listText("\r")},
           {"bom", "\xEF\xBB\xBF" + listText("\n")},
           {"comments, blanks, no last line end",
            "# picked by hand, MHz\n\n  " +
                listText("\t\n").substr(0, listText("\t\n").size() - 1)},
       }) {
    const std::string list = test::writeTemp("series-list.txt", c.text);
    std::string out;
    ASSERT_EQ(runCliStdout("series " + quoted(scanFile()) + " --frequencies " + quoted(list) +
                               " --width 20 --threshold 30 --fit gauss --json",
                           out),
              0)
        << c.name << "\n"
        << out;
    const auto rows = nlohmann::json::parse(out)["rows"];
    ASSERT_EQ(rows.size(), 3u) << c.name;
    const int J[] = {0, 3, 9};
    for (int i = 0; i < 3; ++i) {
      // m counts the rows from 0 and is not J: the line for J = 9 is the third and gets m = 2.
      EXPECT_EQ(rows[i]["m"], i) << c.name;
      EXPECT_EQ(rows[i]["qn_upper"], nlohmann::json::array()) << c.name;
      // The list rounds to four decimals, an error of up to 0.00005, which 1e-4 lets through.
      EXPECT_NEAR(rows[i]["predicted"].get<double>(), fixture().predicted(J[i]), 1e-4) << c.name;
      ASSERT_FALSE(rows[i]["observed"].is_null()) << c.name << " row " << i;
      EXPECT_NEAR(rows[i]["observed"].get<double>(), fixture().measured(J[i]), 0.01) << c.name;
    }
  }
}

TEST(CliSeriesList, RefusesABadFileNamingItsLine) {
  struct Case {
    const char* name;
    std::string text;   // the list file's
    std::string extra;  // more options
    int status;
    std::string says;
  };
  const std::string good = listText("\n");
  // The UTF-16 text needs its length given: a 2-byte mark and three 2-byte characters make 8, and
  // without it the string would end at the first NUL. Its literals are split so that \0 does not
  // take the following 0 into one octal escape.
  for (const Case& c : std::vector<Case>{
           {"comma decimal", "1000.0\n2000,5\n", "", 1, "line 2: \"2000,5\" is not one frequency"},
           {"trailing letters", "1000.0\r\n\r\n3000.1MHz\r\n", "", 1, "line 3:"},
           {"two numbers", "1000.0 2000.0\n", "", 1, "line 1:"},
           {"nan", "nan\n", "", 1, "line 1:"},
           {"negative", "1000\n-5\n", "", 1, "line 2: the frequency -5 MHz is not positive"},
           {"empty", "", "", 1, "holds no frequency"},
           {"only comments", "# none yet\n\n", "", 1, "holds no frequency"},
           {"too many",
            [] {
              std::string t;
              for (int i = 0; i < 501; ++i) t += std::to_string(1000 + i) + "\n";
              return t;
            }(),
            "", 1, "line 501: more than 500 frequencies"},
           {"UTF-16",
            std::string("\xFF\xFE"
                        "1\0"
                        "0\0"
                        "\n\0",
                        8),
            "", 1, "UTF-16"},
           {"with --first", good, "--first '1 : 0'", 2, "--first does not go with --frequencies"},
           {"with --lin", good, "--lin out.lin", 2, "no quantum numbers to assign"},
       }) {
    const std::string list = test::writeTemp("series-list-bad.txt", c.text);
    std::string out;
    EXPECT_EQ(runCli("series " + quoted(scanFile()) + " --frequencies " + quoted(list) + " " +
                         c.extra + " --threshold 30",
                     out),
              c.status)
        << c.name << "\n"
        << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.name << "\n" << out;
    // Option errors concern the command line, so the list's path is expected only with status 1.
    if (c.status == 1) EXPECT_NE(out.find(list), std::string::npos) << c.name << "\n" << out;
  }
}

}  // namespace
}  // namespace mw
