// How mwbench-cli reads and writes files it does not control: full disks (a file-size limit),
// /dev/full, named pipes with and without the other end, pipes closed early, outputs that
// name an input, standard input. Each case runs a bash script under a time limit, so a run
// that waits for ever fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  std::string script;  // run in a fresh folder; $CLI, $DEMO (multi-scan), $CAT, $DAT set
  int status;          // exit status of the script: the command's unless a check failed (99)
  std::string says;    // on the command's stderr (err.txt); "" means stderr must be empty
};

// Runs the script in a fresh folder; its exit status, and the command's stderr in err.
int runCase(const Case& c, std::string& err, std::string& log) {
  const std::string dir = test::tempDir() + "/io-" + c.name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string src = test::sourceDir();
  const std::string script = "set -u\ncd '" + dir + "'\nCLI='" + test::cliPath() + "'\nDEMO='" +
                             src + "/examples/demo.lwa'\nCAT='" + src +
                             "/examples/demo.cat'\n\"$CLI\" export \"$DEMO\" > two.dat\n"
                             "DAT=\"$PWD/two.dat\"\n" +
                             c.script + "\n";
  const std::string path = dir + "/case.sh";
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return -1;
  std::fputs(script.c_str(), f);
  std::fclose(f);
  const int st = test::run("timeout 60 bash '" + path + "' 2>&1", log);
  err = fs::exists(dir + "/err.txt") ? test::slurp(dir + "/err.txt") : "";
  return st;
}

// `check` must hold after the command (else exit 99); the command's status is the script's.
std::string then(const std::string& command, const std::string& check = "true") {
  return "( " + command + " ) 2>err.txt\nst=$?\n{ " + check +
         "; } || { echo \"check failed: " + check + "\"; exit 99; }\nexit $st";
}

const std::string kFull = "standard output: cannot write: No space left on device";
const std::string kTooLarge = "cannot write: File too large";

TEST(CliInputOutput, EveryReproductionEndsSoundly) {
  const Case cases[] = {
      // Standard output that cannot take the bytes: a message and exit 1.
      {"full-peaks", then("\"$CLI\" peaks \"$DEMO\" >/dev/full"), 1, kFull},
      {"full-info", then("\"$CLI\" info \"$DEMO\" >/dev/full"), 1, kFull},
      {"full-info-json", then("\"$CLI\" info --json \"$DEMO\" >/dev/full"), 1, kFull},
      {"full-export", then("\"$CLI\" export \"$DEMO\" >/dev/full"), 1, kFull},
      {"full-catalog", then("\"$CLI\" catalog --count \"$CAT\" >/dev/full"), 1, kFull},
      {"full-simulate",
       then("\"$CLI\" simulate \"$CAT\" --range 1000 2000 --increment 1 >/dev/full"), 1, kFull},
      {"full-dash-o", then("\"$CLI\" export \"$DEMO\" -o /dev/full"), 1,
       "/dev/full: cannot write: No space left on device"},
      // A reader that closes the pipe early: a quiet end.
      {"closed-pipe",
       "seq 1 300000 | awk '{print $1, $1}' > big.dat\n" +
           then("\"$CLI\" info --values big.dat | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}"),
       0, ""},
      {"closed-pipe-export",
       then("\"$CLI\" export \"$DEMO\" | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}"), 0, ""},
      // Named pipes with no reader: refused at once.
      {"fifo-export", "mkfifo f\n" + then("\"$CLI\" export \"$DEMO\" -o f"), 1,
       "f: is a named pipe with no reader"},
      {"fifo-simulate", "mkfifo f\n" + then("\"$CLI\" simulate \"$CAT\" --range 1 2 -o f"), 1,
       "f: is a named pipe with no reader"},
      {"fifo-loomis-wood",
       "mkfifo f\n" + then("\"$CLI\" loomis-wood \"$DEMO\" --width 10 --skip 10 -o f"), 1,
       "f: cannot write the PNG file: is a named pipe with no reader"},
      {"fifo-fft-filter", "mkfifo f\n" + then("\"$CLI\" fft-filter \"$DEMO\" --low 10 -o f"), 1,
       "f: is a named pipe with no reader"},
      {"fifo-calc", "mkfifo f\n" + then("\"$CLI\" calc --file1 \"$DEMO\" -o f"), 1,
       "f: is a named pipe with no reader"},
      // ... and with one: streamed to it.
      // The writer opens without waiting, so it must start once the reader is in its open
      // (waiting for a writer, which already counts it as the pipe's reader).
      {"fifo-reader",
       "mkfifo f\ncat f > got &\nfor i in $(seq 1000); do grep -qs wait_for_partner "
       "/proc/$!/wchan && break; sleep 0.01; done\n" +
           then("\"$CLI\" export \"$DEMO\" -o f", "wait; cmp got two.dat"),
       0, ""},
      // Devices and this process's own descriptors are streamed by every writer.
      {"null-fft-filter", then("\"$CLI\" fft-filter \"$DEMO\" --low 10 -o /dev/null"), 0, ""},
      {"stdout-calc",
       then("\"$CLI\" calc --file1 \"$DEMO\" -o /dev/stdout > got", "cmp got two.dat"), 0, ""},
      {"stdout-simulate",
       then("\"$CLI\" simulate \"$CAT\" --range 1000 1010 -o /dev/stdout > got && \"$CLI\" "
            "simulate \"$CAT\" --range 1000 1010 > want",
            "cmp got want && [ -s got ]"),
       0, ""},
      {"dash-loomis-wood",
       then("\"$CLI\" loomis-wood \"$DEMO\" --width 10 --skip 10 -o - > got.png",
            "[ \"$(head -c 4 got.png | tail -c 3)\" = PNG ]"),
       0, ""},
      // An output that is an input: refused before anything is written.
      {"same-simulate",
       "cp \"$CAT\" x.cat\n" +
           then("\"$CLI\" simulate x.cat --range 1 2 -o x.cat", "cmp x.cat \"$CAT\""),
       2, "-o x.cat: is also an input of this command"},
      {"same-export", then("\"$CLI\" export two.dat -o ./two.dat", "[ $(wc -l < two.dat) = 4000 ]"),
       2, "is also an input"},
      {"same-linked-calc",
       "ln two.dat linked.dat\n" +
           then("\"$CLI\" calc --file1 two.dat -o linked.dat", "[ $(wc -l < two.dat) = 4000 ]"),
       2, "is also an input"},
      {"same-fft-filter",
       then("\"$CLI\" fft-filter two.dat --low 3 -o two.dat", "[ $(wc -l < two.dat) = 4000 ]"), 2,
       "is also an input"},
      {"same-loomis-wood",
       then("\"$CLI\" loomis-wood two.dat --width 10 --skip 10 -o two.dat",
            "[ $(wc -l < two.dat) = 4000 ]"),
       2, "is also an input"},
      // A full disk (a file-size limit of a few KB): the old file whole, no temporary left.
      {"limit-simulate",
       "echo old > out.txt\n" + then("ulimit -f 4; exec \"$CLI\" simulate \"$CAT\" --range 1000 "
                                     "5000 --increment 0.1 -o out.txt",
                                     "[ \"$(cat out.txt)\" = old ] && [ $(ls -A | wc -l) = 4 ]"),
       1, "out.txt: " + kTooLarge},
      {"limit-export",
       "echo old > out.txt\n" + then("ulimit -f 4; exec \"$CLI\" export \"$DEMO\" -o out.txt",
                                     "[ \"$(cat out.txt)\" = old ]"),
       1, "out.txt: " + kTooLarge},
      {"limit-export-kelvra",
       "echo old > out.lwa\n" +
           then("ulimit -f 4; exec \"$CLI\" export \"$DEMO\" --format kelvra -o out.lwa",
                "[ \"$(cat out.lwa)\" = old ] && [ $(ls -A | wc -l) = 4 ]"),
       1, "out.lwa: " + kTooLarge},
      {"limit-export-new",
       then("ulimit -f 4; exec \"$CLI\" export \"$DEMO\" -o new.txt", "[ ! -e new.txt ]"), 1,
       "new.txt: " + kTooLarge},
      {"limit-calc",
       "echo old > out.txt\n" + then("ulimit -f 4; exec \"$CLI\" calc --file1 \"$DEMO\" -o out.txt",
                                     "[ \"$(cat out.txt)\" = old ]"),
       1, "out.txt: " + kTooLarge},
      {"limit-fft-filter",
       "echo old > out.txt\n" +
           then("ulimit -f 4; exec \"$CLI\" fft-filter \"$DEMO\" --low 5 -o out.txt",
                "[ \"$(cat out.txt)\" = old ]"),
       1, "out.txt: " + kTooLarge},
      {"limit-loomis-wood",
       "echo old > out.png\n" +
           then("ulimit -f 1; exec \"$CLI\" loomis-wood \"$DEMO\" --width 40 --skip 4 "
                "--pixel-height 8 --pixel-width 4 -o out.png",
                "[ \"$(cat out.png)\" = old ] && [ $(ls -A | wc -l) = 4 ]"),
       1, "out.png: cannot write the PNG file: cannot write: File too large"},
      // Inputs: standard input, a pipe from process substitution, a named pipe with a writer.
      {"stdin-info",
       then("\"$CLI\" info - < two.dat | tail -n +2 > got && \"$CLI\" info two.dat | tail -n "
            "+2 > want",
            "cmp got want"),
       0, ""},
      {"stdin-pipe-peaks",
       then("cat two.dat | \"$CLI\" peaks - > got && \"$CLI\" peaks two.dat > want",
            "cmp got want && [ -s got ]"),
       0, ""},
      {"process-substitution",
       then("\"$CLI\" export <(sleep 0.3; cat two.dat) > got", "cmp got two.dat"), 0, ""},
      {"fifo-no-writer", "mkfifo p\n" + then("\"$CLI\" info p"), 1,
       "p: is a named pipe with no writer"},
  };
  for (const Case& c : cases) {
    std::string err, log;
    const int st = runCase(c, err, log);
    EXPECT_EQ(st, c.status) << c.name << "\n" << log << err;
    // An export of values one decimal would change says that it wrote them in full; that is
    // no complaint.
    std::string complaints;
    for (std::size_t at = 0; at < err.size();) {
      const std::size_t end = std::min(err.find('\n', at), err.size());
      const std::string line = err.substr(at, end - at);
      if (line.find("y written in full") == std::string::npos) complaints += line + "\n";
      at = end + 1;
    }
    if (c.says.empty())
      EXPECT_EQ(complaints, "") << c.name;
    else
      EXPECT_NE(err.find(c.says), std::string::npos) << c.name << "\n" << err;
  }
}

// A scan whose points are not on start + i*step is exported where its points are, by the
// same writer as the workbench's export: the fixture, and a real uneven survey.
TEST(CliExport, AnOffGridScanExportsItsOwnX) {
  std::string out;
  const std::string cli = "'" + test::cliPath() + "' ";
  ASSERT_EQ(test::run(cli + "export '" + test::fixture("data/uneven_x.dat") + "'", out), 0);
  EXPECT_EQ(out,
            "100.0000    1.0\n100.1000    2.0\n100.3500    3.0\n101.0000    4.0\n"
            "101.0500    5.0\n");
  const std::string real = test::realTestdata() + "/spectra/tmc_kaifu.txt";
  // x as the file has it, to four decimals, against the export's x (10,000 points).
  const std::string want = test::tempDir() + "/tmc_x_want.txt";
  ASSERT_EQ(test::run("awk '{ printf \"%.4f\\n\", $1 }' '" + real + "' > '" + want + "'", out), 0);
  EXPECT_EQ(
      test::run(cli + "export '" + real + "' | awk '{ print $1 }' | cmp - '" + want + "'", out), 0)
      << out;
  EXPECT_NE(test::slurp(want).size(), 0u);
}

}  // namespace
}  // namespace mw
