// mwbench-cli's numbers that read back exactly and its --json documents, one per subcommand:
// parsed here as a script would parse them.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace mw {
namespace {

using nlohmann::json;

// Single quotes keep spaces and shell characters in a path as they are; the path must not hold a
// single quote itself, which would end the quoting early.
std::string q(const std::string& path) { return "'" + path + "'"; }
std::string demoCat() { return q(test::sourceDir() + "/examples/demo.cat"); }

// Standard output only (a message on stderr would spoil a document).
int cli(const std::string& args, std::string& out) {
  // The exit status comes back and the output lands in out. A test that has to see an error
  // message therefore calls test::run itself with 2>&1, as the missing-scan check does.
  return test::run("'" + test::cliPath() + "' " + args + " 2>/dev/null", out);
}

// The last argument of json::parse turns exceptions off, so bad text yields a discarded value and
// the failure is reported with the command and its output. The checks are EXPECT because ASSERT
// cannot be used in a function that returns a value.
json parsed(const std::string& args) {
  std::string out;
  EXPECT_EQ(cli(args, out), 0) << args;
  json doc = json::parse(out, nullptr, false);
  EXPECT_FALSE(doc.is_discarded()) << args << "\n" << out;
  return doc;
}

double number(std::string_view token) {
  double v = 0;
  const auto r = std::from_chars(token.data(), token.data() + token.size(), v);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == token.data() + token.size()) << token;
  return v;
}

// Splits each line after the first skipLines at white space, one inner vector per line. A blank
// line gives an empty row, and a word that is not a number fails the test through number().
std::vector<std::vector<double>> rows(const std::string& text, std::size_t skipLines) {
  std::vector<std::vector<double>> out;
  std::istringstream in(text);
  std::string line;
  for (std::size_t i = 0; std::getline(in, line); ++i) {
    if (i < skipLines) continue;
    std::istringstream words(line);
    std::vector<double> r;
    for (std::string w; words >> w;) r.push_back(number(w));
    out.push_back(r);
  }
  return out;
}

// Values a one-decimal listing would print as 0.0: the text and the document give them back
// exactly, as the reader holds them.
const char* const kSmallValues =
    "lock-in signal, V\n"
    "1000.125 1e-4\n"
    "1000.25 0.001\n"
    "1000.375 -3.0000000000000001e-07\n"
    "1000.5 0.1\n";

TEST(CliNumbers, InfoValuesReadBackExactly) {
  const std::string file = test::writeTemp("small.dat", kSmallValues);
  std::string out;
  ASSERT_EQ(cli("info --values " + q(file), out), 0) << out;
  const auto start = out.find("values of scan 1");
  ASSERT_NE(start, std::string::npos) << out;
  // Parsing starts after the line break that ends the heading, so the heading's own words never
  // reach number().
  const auto r = rows(out.substr(out.find('\n', start) + 1), 0);
  const std::vector<std::vector<double>> want = {
      {1000.125, 1e-4}, {1000.25, 0.001}, {1000.375, -3.0000000000000001e-07}, {1000.5, 0.1}};
  // At least, not exactly, four rows: lines after the values are tolerated. Comparing whole rows
  // below also checks that each has just x and one y.
  ASSERT_GE(r.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(r[i], want[i]) << i;

  const json doc = parsed("info --values --json " + q(file));
  const json& scan = doc["scans"][0];
  EXPECT_EQ(scan["header"], "lock-in signal, V");
  ASSERT_EQ(scan["x"].size(), 4u);
  ASSERT_EQ(scan["y"].size(), 1u);
  // The document stores y by column first and point second, so the value beside x[i] is y[0][i].
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(scan["x"][i].get<double>(), want[i][0]);
    EXPECT_EQ(scan["y"][0][i].get<double>(), want[i][1]);
  }
}

TEST(CliNumbers, InfoValuesOfEachFormat) {
  struct Case {
    std::string args;
    int columns;
    std::vector<double> firstRow;  // x, then each column
  } cases[] = {
      {"--scan 1 " + q(test::fixture("data/c3.lwa")), 3, {1000, 1, 2, 3}},
      {q(test::fixture("data/s100.xsc")), 1, {100, 1e21}},
  };
  for (const Case& c : cases) {
    const json doc = parsed("info --values --json " + c.args);
    const json* scan = nullptr;
    // Scans may be listed without their values, so the one looked for is recognised by its x
    // array. The pointer refers into doc, which has to stay alive while it is used.
    for (const json& s : doc["scans"])
      if (s.contains("x")) scan = &s;
    ASSERT_NE(scan, nullptr) << c.args;
    ASSERT_EQ((*scan)["y"].size(), static_cast<std::size_t>(c.columns)) << c.args;
    EXPECT_EQ((*scan)["x"][0].get<double>(), c.firstRow[0]) << c.args;
    // firstRow holds x at index 0, hence the k + 1: for c3.lwa, y[2][0] is compared with
    // firstRow[3], which is 3.
    for (int k = 0; k < c.columns; ++k)
      EXPECT_EQ((*scan)["y"][k][0].get<double>(), c.firstRow[k + 1]) << c.args;
  }
  // A scan the file does not hold is named, with what the file holds.
  std::string out;
  EXPECT_EQ(test::run("'" + test::cliPath() + "' info --values --scan 4 " +
                          q(test::fixture("data/c3.lwa")) + " 2>&1",
                      out),
            1);
  EXPECT_NE(out.find("c3.lwa: no readable scan 4"), std::string::npos) << out;
}

TEST(CliJson, InfoHeaderThatIsNotUtf8StillMakesADocument) {
  // The bytes e9 and b5 are Latin-1 letters and, standing alone, not valid UTF-8, which JSON text
  // must be.
  const std::string file = test::writeTemp("latin1.dat", "r\xe9sonance \xb5W\n1 2\n2 3\n");
  const json doc = parsed("info --json " + q(file));
  EXPECT_EQ(doc["scans"][0]["points"], 2);
  // These three bytes are U+FFFD, the replacement character: the bad bytes are substituted and the
  // rest of the header survives.
  EXPECT_NE(doc["scans"][0]["header"].get<std::string>().find("\xef\xbf\xbd"), std::string::npos);
}

TEST(CliJson, ExportValuesAndTheFileFormatUntouched) {
  const std::string file = test::writeTemp("export_src.dat", kSmallValues);
  const json doc = parsed("export --json " + q(file));
  ASSERT_EQ(doc["y"].size(), 4u);
  EXPECT_EQ(doc["y"][0].get<double>(), 1e-4);  // the listing writes it in full too
  EXPECT_EQ(doc["x"][3].get<double>(), 1000.5);
  // The x values are multiples of 1/8, which doubles hold exactly, so the step compares equal
  // without a tolerance.
  EXPECT_EQ(doc["step"].get<double>(), 0.125);

  // With -o the file holds exactly what the export without --json writes.
  for (const char* format : {"two-column", "kelvra"}) {
    // Each format and each mode has its own file, so neither run overwrites what the other is
    // compared with.
    const std::string plain = test::tempDir() + "/plain_" + format + ".txt";
    const std::string withJson = test::tempDir() + "/json_" + format + ".txt";
    std::string out;
    ASSERT_EQ(
        cli("export --format " + std::string(format) + " -o " + q(plain) + " " + q(file), out), 0);
    const json report = parsed("export --json --format " + std::string(format) + " -o " +
                               q(withJson) + " " + q(file));
    EXPECT_EQ(report["points"], 4);
    EXPECT_EQ(report["output"], withJson);
    std::string a = test::slurp(plain), b = test::slurp(withJson);
    if (std::string(format) == "kelvra") {  // the date line carries the time of writing
      a = a.substr(a.find('\n'));
      b = b.substr(b.find('\n'));
    }
    EXPECT_EQ(a, b) << format;
  }
  EXPECT_NE(test::slurp(test::tempDir() + "/plain_two-column.txt").find("1000.1250    1e-04\n"),
            std::string::npos);
}

TEST(CliJson, CatalogCountLinesAndFields) {
  const json count = parsed("catalog --count --json " + demoCat());
  EXPECT_EQ(count["slots"][0]["lines"], 40);
  EXPECT_EQ(count["slots"][0]["quantum_numbers_per_state"], 4);

  const json lines = parsed("catalog --json " + demoCat() + " --range 240000 240060");
  const json& l = lines["slots"][0]["lines"];
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[1]["position"].get<double>(), 240021.35);
  EXPECT_GT(l[1]["intensity"].get<double>(), 0.0);
  EXPECT_EQ(l[1]["tag"], 999001);

  const json fields = parsed("catalog --fields --json " + demoCat() + " --range 240000 240060");
  const json& r = fields["slots"][0]["records"];
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1]["frequency"].get<double>(), 240021.35);
  EXPECT_EQ(r[1]["uncertainty"].get<double>(), 0.05);
  EXPECT_EQ(r[1]["log_intensity"].get<double>(), -3.4691);
  EXPECT_EQ(r[1]["lower_energy"].get<double>(), 59.6);
  EXPECT_EQ(r[1]["tag"], 999001);
  // Both 12-character halves keep their blanks, 24 characters in all; a trimmed string would fail
  // here.
  EXPECT_EQ(r[1]["quantum_numbers"], "12 21013    11 2 912    ");
  // Without a range: every record; the text form carries the same fields.
  EXPECT_EQ(parsed("catalog --fields --json " + demoCat())["slots"][0]["records"].size(), 40u);
  std::string text;
  ASSERT_EQ(cli("catalog --fields " + demoCat() + " --range 240000 240060", text), 0);
  // The line break at the front ties the match to a whole line that is not the first, in step with
  // index 1 above.
  EXPECT_NE(text.find("\n240021.35 0.05 -3.4691 59.6 0 999001 \"12 21013    11 2 912    \"\n"),
            std::string::npos)
      << text;
}

TEST(CliJson, SimulateMatchesItsTextAndSummary) {
  const std::string args = "simulate " + demoCat() +
                           " --range 240000 240050 --increment 0.25 "
                           "--shape gauss";
  const json doc = parsed(args + " --json");
  std::string text;
  ASSERT_EQ(cli(args, text), 0);
  const auto r = rows(text, 0);
  // 50 MHz in steps of 0.25 gives 200 points, so the upper limit is not a point itself; including
  // it would make 201.
  ASSERT_EQ(doc["y"].size(), 200u);
  ASSERT_EQ(r.size(), 200u);
  double sum = 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i][0], doc["x"][i].get<double>());
    EXPECT_EQ(r[i][1], doc["y"][i].get<double>());
    sum += r[i][1];
  }
  // Counting from 240000, index 85 is 240000 + 85 * 0.25 = 240021.25, 0.1 MHz below the line. A
  // value under 0.05 would show as 0.0 with one decimal, so this point proves that small values
  // survive.
  EXPECT_GT(doc["y"][85].get<double>(), 0.0);  // near the line at 240021.35 MHz, below 0.05
  EXPECT_LT(doc["y"][85].get<double>(), 0.05);
  const json summary = parsed(args + " --summary --json");
  EXPECT_EQ(summary["points"], 200);
  // The tolerance is relative because the order of the additions can change the last digits of a
  // sum.
  EXPECT_NEAR(summary["sum"].get<double>(), sum, 1e-12 * std::abs(sum));
}

TEST(CliJson, LoomisWoodReportsTheLayoutItsTextSays) {
  std::string file = "scan\n";
  // 400 points from 1000 to 1099.75 MHz; the six decimals of to_string hold quarter steps exactly,
  // so the spacing stays even.
  for (int i = 0; i < 400; ++i) file += std::to_string(1000 + 0.25 * i) + " 500\n";
  const std::string src = test::writeTemp("lw.dat", file);
  const std::string png = test::tempDir() + "/lw.png";
  const std::string args = "loomis-wood --width 10 --skip 10 -o " + q(png) + " " + q(src);
  const json doc = parsed(args + " --json");
  std::string text;
  ASSERT_EQ(cli(args, text), 0);
  long w = 0, h = 0, rowsDrawn = 0, columns = 0;
  // The text begins with the output path as it was given, so skipping png.size() characters leaves
  // the part from the colon on. All four numbers must convert before they are compared with the
  // document.
  ASSERT_EQ(std::sscanf(text.c_str() + png.size(), ": %ld x %ld pixels: %ld rows of %ld columns",
                        &w, &h, &rowsDrawn, &columns),
            4)
      << text;
  EXPECT_EQ(doc["output"], png);
  EXPECT_EQ(doc["width"], w);
  EXPECT_EQ(doc["height"], h);
  EXPECT_EQ(doc["rows"], rowsDrawn);
  EXPECT_EQ(doc["columns"], columns);
  EXPECT_EQ(columns, 40);  // 10 MHz of 0.25 MHz points
  EXPECT_EQ(doc["points_per_column"], 1);
}

}  // namespace
}  // namespace mw
