// Inputs built to break the readers and the option parser, run as a user would run them: each
// case is a bash script in a fresh folder under a time and memory limit (a reader that takes
// an endless stream whole fails the case, instead of filling the machine), with the exit
// status and the first line of standard error it must give.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  std::string script;       // run in a fresh folder; $CLI, $DEMO (multi-scan), $CAT, $DAT set
  int status;               // the script's exit status: the last command's
  std::string says;         // in its standard error; "" means standard error must be empty
  std::string prints = "";  // in its standard output ("" means anything)
};

struct Ran {
  int status = -1;
  std::string out, err;
};

// The address space each case may take (KB): a reader that ignores its limit fails here in a
// moment instead of filling the machine. AddressSanitizer reserves terabytes of shadow memory at
// start, so under it the cap cannot be set and the cases run without one.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kMemoryCap = "";
#else
constexpr const char* kMemoryCap = "ulimit -v 4000000\n";
#endif

Ran runCase(const char* group, const Case& c) {
  const std::string dir = test::tempDir() + "/" + group + "-" + c.name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string src = test::sourceDir();
  const std::string script =
      "set -u\ncd '" + dir + "'\n" + kMemoryCap + "CLI='" + test::cliPath() + "'\nDEMO='" + src +
      "/examples/demo.lwa'\nCAT='" + src +
      "/examples/demo.cat'\n\"$CLI\" export \"$DEMO\" > two.dat 2>/dev/null\n" +
      "DAT=\"$PWD/two.dat\"\n" + c.script + "\n";
  test::writeTemp(std::string(group) + "-" + c.name + ".sh", script);
  Ran r;
  r.status = test::run("timeout 60 bash '" + test::tempDir() + "/" + group + "-" + c.name +
                           ".sh' 2>'" + dir + "/.err'",
                       r.out);
  r.err = test::slurp(dir + "/.err");
  return r;
}

void runAll(const char* group, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Ran r = runCase(group, c);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
    if (c.says.empty())
      EXPECT_EQ(r.err, "") << c.name;
    else
      EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << "\n" << r.err;
    if (!c.prints.empty())
      EXPECT_NE(r.out.find(c.prints), std::string::npos) << c.name << "\n" << r.out;
  }
}

// Standard input and pipes obey the line limit as files do, with its note; an endless line
// ends the read with a message naming the stream.
TEST(HostileInput, StreamsStopAtTheLineLimit) {
  const std::string kLong = "holds a line longer than 16 MB";
  runAll(
      "stream",
      {
          {"yes-info", "yes '1 2' | \"$CLI\" info -", 0, "",
           "scan 1: 3000000 points, 1 column, start 1, step 0"},
          {"yes-info-limit", "yes '1 2' | \"$CLI\" info - --maxlines 10", 0, "",
           "note: only the first 10 lines were read (--maxlines)"},
          {"yes-crlf", "yes $'1 2\\r' | \"$CLI\" info - --maxlines 4", 0, "", "scan 1: 4 points"},
          {"yes-export", "yes '1 2' | \"$CLI\" export - --maxlines 5 | wc -l", 0,
           "standard input: only the first 5 lines were read (--maxlines)", "5"},
          {"yes-catalog",
           "yes \"$(head -n 1 \"$CAT\")\" | "
           "\"$CLI\" catalog --count - --max-lines 7",
           0, "only the first 7 lines were read (--max-lines)", "lines=7"},
          {"yes-multi-scan", "yes '1 2' | \"$CLI\" info - --format multi-scan --maxlines 9", 1,
           "standard input: only the first 9 lines were read (--maxlines)"},
          {"zero-info", "\"$CLI\" info - </dev/zero", 1, "standard input: " + kLong},
          {"zero-catalog", "\"$CLI\" catalog --count - </dev/zero", 1, "standard input: " + kLong},
          {"zero-peaks", "\"$CLI\" peaks - </dev/zero", 1, "standard input: " + kLong},
          {"zero-pipe", "cat /dev/zero | \"$CLI\" info - --format scaled", 1,
           "standard input: " + kLong},
          {"zero-fd", "\"$CLI\" info <(cat /dev/zero)", 1, kLong},
      });
}

// A workspace value or an option outside the range of the program's control: the workspace's
// clamped with the program's note, the option refused.
TEST(HostileInput, ValuesOutsideTheControlsRanges) {
  // The workspace of the demo with one view setting changed.
  const auto with = [](const std::string& key, const std::string& value) {
    return "\"$CLI\" workspace new --data \"$DEMO\" --catalog \"$CAT\" -o w.mwb && sed -i "
           "'s/\"" +
           key + "\": [^,]*,/\"" + key + "\": " + value + ",/' w.mwb && grep -q '\"" + key +
           "\": " + value + "' w.mwb && ";
  };
  runAll("ranges",
         {
             {"smoothing-fit",
              with("smoothing", "1000000") +
                  "timeout 20 \"$CLI\" fit --workspace w.mwb --range 240000 240400 >/dev/null",
              1, "view_settings.smoothing 1000000 is outside 1 .. 51; 51 is used"},
             {"derivative-export",
              with("derivative", "1000000000") + "\"$CLI\" export --workspace w.mwb | head -1", 0,
              "view_settings.derivative 1000000000 is outside 0 .. 100; 100 is used"},
             {"temperature-catalog",
              with("temperature", "1e-320") +
                  "\"$CLI\" catalog --workspace w.mwb --range 239900 240000 | head -1",
              0, "view_settings.temperature 9.999888672e-321 is outside 1 .. 10000; 1 is used"},
             {"smooth-option", "\"$CLI\" simulate \"$CAT\" --range 1 2 --smooth 1000000 --summary",
              2, "--smooth: Value 1000000 is outside 1 .. 51"},
             {"temperature-option", "\"$CLI\" catalog \"$CAT\" --range 1 2 --temperature 0", 2,
              "--temperature: Value 0 is outside 1 .. 10000"},
             {"pixel-option",
              "\"$CLI\" loomis-wood \"$DEMO\" --width 10 --skip 10 --pixel-width 40000 -o x.png", 2,
              "--pixel-width: Value 40000"},
         });
}

// `workspace new` refuses what it could not store so that it reads back, and what the program's
// controls could not hold, instead of writing it without a word.
TEST(HostileInput, WorkspaceNewRefusesWhatWouldNotReadBack) {
  const std::string nu = "\"$CLI\" workspace new -o w.mwb ";
  runAll("new", {
                    {"bad-name",
                     "cp \"$DEMO\" $'bad\\xff\\xfe.lwa' && " + nu + "--data $'bad\\xff\\xfe.lwa'",
                     2, "--data: the file name is not valid UTF-8"},
                    {"utf8-name",
                     "cp \"$DEMO\" 'scan é.lwa' && " + nu +
                         "--data 'scan é.lwa' && \"$CLI\" info --workspace w.mwb | head -1",
                     0, "", "scan é.lwa"},
                    {"data-as-catalog", nu + "--data \"$DEMO\" --catalog \"$DEMO\"", 1,
                     "demo.lwa: no line of the file reads as a catalog record"},
                    {"shift-no-catalog", nu + "--data \"$DEMO\" --shift 1", 2,
                     "--shift sets catalogs, but no --catalog is given"},
                    {"coarse-high", nu + "--data \"$DEMO\" --catalog \"$CAT\" --coarse 99", 2,
                     "--coarse: 99 is outside 0 .. 10"},
                    {"coarse-low", nu + "--data \"$DEMO\" --catalog \"$CAT\" --coarse -5", 2,
                     "--coarse: -5 is outside 0 .. 10"},
                    {"line-width", nu + "--data \"$DEMO\" --catalog \"$CAT\" --line-width -1", 2,
                     "--line-width: -1 is outside 0.01 .. 1e+06"},
                    {"range-outside", nu + "--data \"$DEMO\" --range 1 2", 2,
                     "--range 1 2 lies outside the data (240000 .. 240399.9 MHz)"},
                });
}

// Bad usage says what is wrong and exits 2 before anything is printed, the same on every
// subcommand.
TEST(HostileInput, BadUsageIsNamedAndRefusedFirst) {
  runAll("usage", {
                      {"unknown-subcommand", "\"$CLI\" frobnicate", 2,
                       "mwbench-cli: 'frobnicate' is not a subcommand (info, export"},
                      {"fit-range-order", "\"$CLI\" fit \"$DEMO\" --range 240400 240000", 2,
                       "--range: LO must be below HI"},
                      {"info-maxlines-0",
                       "\"$CLI\" info \"$DAT\" --maxlines 0 > out; st=$?; [ ! -s out ] && exit $st",
                       2, "--maxlines: Value 0 is outside 1 .. 2147483647"},
                      {"info-scan-0", "\"$CLI\" info \"$DEMO\" --scan 0", 2,
                       "--scan: Value 0 is outside 1 .. 2147483647"},
                      {"info-scan-negative", "\"$CLI\" info \"$DEMO\" --scan -1", 2,
                       "--scan: Value -1 is outside 1 .. 2147483647"},
                      {"info-scan-empty", "\"$CLI\" info \"$DEMO\" --scan ''", 2,
                       "--scan: Value  is not a number"},
                      {"catalog-max-lines-0", "\"$CLI\" catalog --count \"$CAT\" --max-lines 0", 2,
                       "--max-lines: Value 0 is outside 1 .. 2147483647"},
                  });
}

// A UTF-8 byte-order mark is skipped with a note; UTF-16 and UTF-32 files are named as such.
TEST(HostileInput, ByteOrderMarksAndWideTexts) {
  const std::string kMarkNote = "starts with a UTF-8 byte-order mark, which was skipped";
  const std::string mark = "printf '\\xef\\xbb\\xbf' > m; ";
  runAll("encoding",
         {
             {"mark-dat", mark + "printf '1 2\\n3 4\\n5 6\\n' >> m; \"$CLI\" info m", 0,
              "m: " + kMarkNote, "scan 1: 3 points"},
             {"mark-cat", mark + "cat \"$CAT\" >> m; \"$CLI\" catalog --count m", 0,
              "m: " + kMarkNote, "lines=40"},
             {"mark-lwa", mark + "cat \"$DEMO\" >> m; \"$CLI\" info --format multi-scan m", 0,
              "m: " + kMarkNote, "scan 1: 4000 points"},
             {"utf16-dat", "printf '1 2\\n3 4\\n' | iconv -t UTF-16 > w; \"$CLI\" info w", 1,
              "w: is UTF-16 text (little-endian)"},
             {"utf32-cat", "iconv -t UTF-32BE < \"$CAT\" > w; \"$CLI\" catalog --count w", 1,
              "is UTF-32 text (big-endian)"},
             {"utf16-mwb",
              "\"$CLI\" workspace new --data \"$DEMO\" -o w.mwb && iconv -t UTF-16 < w.mwb > u.mwb "
              "&& \"$CLI\" workspace show u.mwb",
              1, "u.mwb: is UTF-16 text (little-endian)"},
         });
}

}  // namespace
}  // namespace mw
