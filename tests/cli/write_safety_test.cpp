// Writes that something stops part-way, run as real processes: a signal sent while the file is
// being written (caught or not), two writers at once, a file-size limit, and outputs that name
// an input. What must hold: the old file, or the old file plus whole records, no temporary left
// behind, and a clear message with the CLI's exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

// Every folder of these tests is under one, removed when the tests end: their scans and the
// files written from them are tens of MB, too much to leave behind on every run.
std::string root() { return test::tempDir() + "/write-safety"; }

std::string freshDir(const std::string& name) {
  const std::string dir = root() + "/" + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Removes a test's folder when the test ends.
struct RemovedAtEnd {
  std::string dir;
  ~RemovedAtEnd() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void put(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// A two-column scan of n points whose y values depend on `seed`, so two exports differ on every
// line (an interleaving shows).
std::string bigScan(const std::string& dir, const std::string& name, int n, int seed) {
  const std::string path = dir + "/" + name;
  std::string text;
  text.reserve(static_cast<std::size_t>(n) * 24);
  char line[64];
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, "%.4f %d.%d\n", 100000.0 + 0.05 * i, (i * 7 + seed) % 1000,
                  seed % 10);
    text += line;
  }
  put(path, text);
  return path;
}

// A started process: the CLI or the program with arguments, in `dir`, stderr to err.txt there,
// every signal at its default action (as a shell's foreground job gets them), and an optional
// file-size limit in bytes.
struct Process {
  pid_t pid = -1;
  int status = 0;

  int wait() {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }
};

Process start(const std::string& dir, const std::vector<std::string>& args, long sizeLimit = -1,
              const std::string& errName = "err.txt") {
  Process p;
  p.pid = ::fork();
  if (p.pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    const int err = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    for (int s = 1; s < NSIG; ++s) std::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (sizeLimit >= 0) {
      rlimit r{static_cast<rlim_t>(sizeLimit), static_cast<rlim_t>(sizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return p;
}

std::string firstLine(const std::string& path) {
  if (!fs::exists(path)) return {};
  const std::string text = test::slurp(path);
  return text.substr(0, text.find('\n'));
}

// The hidden files a write keeps beside the target ("" when there are none).
std::string hiddenFiles(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n[0] == '.') found.push_back(n);
  }
  std::sort(found.begin(), found.end());
  std::string names;
  for (const std::string& n : found) names += n + " ";
  return names;
}

// Waits until the write is under way: a file whose name starts with `prefix` is in dir, or the
// target grew past `oldSize` bytes (a writer that adds to it directly); false when the process
// ended first.
bool waitForWrite(const std::string& dir, const std::string& prefix, const std::string& target,
                  std::uintmax_t oldSize, pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
    std::error_code ec;
    if (fs::file_size(target, ec) > oldSize && !ec) return true;
    if (::waitpid(pid, nullptr, WNOHANG) != 0) return false;
  }
  return false;
}

const char* signalName(int s) {
  switch (s) {
    case SIGINT:
      return "INT";
    case SIGTERM:
      return "TERM";
    case SIGHUP:
      return "HUP";
    case SIGKILL:
      return "KILL";
    default:
      return "?";
  }
}

class WriteSafety : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new std::string(freshDir("sources"));
    big_ = new std::string(bigScan(*dir_, "big.dat", 800000, 3));
    other_ = new std::string(bigScan(*dir_, "other.dat", 800000, 8));
    // What one export of each adds to a file: the records the tests look for.
    for (auto [src, out] : {std::pair{big_, "big.txt"}, std::pair{other_, "other.txt"}}) {
      Process p = start(*dir_, {test::cliPath(), "export", *src, "-o", out});
      ASSERT_EQ(p.wait(), 0);
    }
    bigRecord_ = new std::string(test::slurp(*dir_ + "/big.txt"));
    otherRecord_ = new std::string(test::slurp(*dir_ + "/other.txt"));
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(root(), ec);
  }
  static std::string* dir_;
  static std::string* big_;
  static std::string* other_;
  static std::string* bigRecord_;
  static std::string* otherRecord_;
};
std::string* WriteSafety::dir_ = nullptr;
std::string* WriteSafety::big_ = nullptr;
std::string* WriteSafety::other_ = nullptr;
std::string* WriteSafety::bigRecord_ = nullptr;
std::string* WriteSafety::otherRecord_ = nullptr;

const std::string kOld = "old line 1\nold line 2\n";

// A signal while an export appends to an existing file, in each of the append's two phases:
// while the new part is written (its temporary exists) and while it is added to the file (the
// append note exists). Caught signals leave the old file exactly, nothing beside it, and INT
// ends with exit 130 and a message; SIGKILL may leave the file cut short, and the next write to
// it cuts that back and removes what the killed run left.
TEST_F(WriteSafety, ASignalDuringAnExportLeavesTheOldFileOrWholeRecords) {
  struct Phase {
    const char* name;
    const char* marker;  // the name (prefix) beside the target that shows the phase
  } phases[] = {{"new part", ".s.txt."}, {"adding", ".s.txt.append"}};
  for (const Phase& phase : phases)
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
      SCOPED_TRACE(std::string(phase.name) + " SIG" + signalName(sig));
      const std::string dir = freshDir("export");
      const RemovedAtEnd cleanup{dir};
      const std::string target = dir + "/s.txt";
      bool landed = false;
      for (int trial = 0; trial < 40 && !landed; ++trial) {
        put(target, kOld);
        Process p = start(dir, {test::cliPath(), "export", *big_, "-o", "s.txt"});
        if (!waitForWrite(dir, phase.marker, target, kOld.size(), p.pid)) {
          p.wait();
          continue;  // finished before the phase was seen: again
        }
        ::kill(p.pid, sig);
        p.wait();
        const std::string now = test::slurp(target);
        // Too late (the record was already whole): the signal did not land during the write.
        if (now == kOld + *bigRecord_) continue;
        landed = true;
        if (sig == SIGKILL) {
          ASSERT_TRUE(WIFSIGNALED(p.status));
          ASSERT_EQ(now.compare(0, kOld.size(), kOld), 0);
          // The next open of the file finishes the cut before it is read.
          Process read = start(dir, {test::cliPath(), "info", "--format", "two-column", "s.txt"});
          read.wait();
          EXPECT_TRUE(test::slurp(target) == kOld) << "size " << fs::file_size(target);
          // The next write to the file adds its own record whole.
          Process next = start(dir, {test::cliPath(), "export", *other_, "-o", "s.txt"});
          ASSERT_EQ(next.wait(), 0) << test::slurp(dir + "/err.txt");
          EXPECT_TRUE(test::slurp(target) == kOld + *otherRecord_)
              << "size " << fs::file_size(target);
        } else if (sig == SIGINT) {
          ASSERT_TRUE(WIFEXITED(p.status)) << p.status;
          EXPECT_EQ(WEXITSTATUS(p.status), 130);
          EXPECT_EQ(firstLine(dir + "/err.txt"),
                    "mwbench-cli: s.txt: stopped by Ctrl+C before the end; the file was left as "
                    "it was");
          EXPECT_TRUE(now == kOld) << "size " << now.size();
        } else {
          ASSERT_TRUE(WIFSIGNALED(p.status)) << p.status;
          EXPECT_EQ(WTERMSIG(p.status), sig);
          EXPECT_TRUE(now == kOld) << "size " << now.size();
        }
        EXPECT_EQ(hiddenFiles(dir), "");
      }
      EXPECT_TRUE(landed) << "no trial had the signal land during the write";
    }
}

// A signal while `simulate -o` replaces a file: the old file stays; the temporary is removed by
// the process itself for the signals it can catch, and by the next write to the same target
// after SIGKILL.
TEST_F(WriteSafety, ASignalDuringAReplaceLeavesTheOldFileAndNoTemporary) {
  const std::string cat = test::sourceDir() + "/examples/demo.cat";
  const std::vector<std::string> simulate = {test::cliPath(), "simulate", cat,           "--range",
                                             "100000",        "300000",   "--increment", "0.1",
                                             "--mode",        "cutoff",   "-o",          "out.txt"};
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(std::string("SIG") + signalName(sig));
    const std::string dir = freshDir("simulate");
    const RemovedAtEnd cleanup{dir};
    const std::string target = dir + "/out.txt";
    bool landed = false;
    for (int trial = 0; trial < 40 && !landed; ++trial) {
      put(target, kOld);
      Process p = start(dir, simulate);
      if (!waitForWrite(dir, ".out.txt.", target, kOld.size(), p.pid)) {
        p.wait();
        continue;
      }
      ::kill(p.pid, sig);
      p.wait();
      if (test::slurp(target) != kOld) continue;  // renamed into place before the signal came
      landed = true;
      if (sig == SIGINT) {
        ASSERT_TRUE(WIFEXITED(p.status)) << p.status;
        EXPECT_EQ(WEXITSTATUS(p.status), 130);
        EXPECT_EQ(firstLine(dir + "/err.txt"),
                  "mwbench-cli: out.txt: stopped by Ctrl+C before the end; the file was left as "
                  "it was");
      } else {
        ASSERT_TRUE(WIFSIGNALED(p.status)) << p.status;
        EXPECT_EQ(WTERMSIG(p.status), sig);
      }
      if (sig != SIGKILL) {
        EXPECT_EQ(hiddenFiles(dir), "");
        continue;
      }
      // The killed run's temporary is there; a name of the same pattern whose PID is alive (this
      // test's) and one for another target are not leftovers of this target.
      EXPECT_NE(hiddenFiles(dir).find(".out.txt." + std::to_string(p.pid) + "-"),
                std::string::npos);
      const std::string live = ".out.txt." + std::to_string(::getpid()) + "-0.tmp";
      put(dir + "/" + live, "a live writer's\n");
      put(dir + "/.other.txt.999999999-0.tmp", "another target's\n");
      Process next = start(
          dir, {test::cliPath(), "simulate", cat, "--range", "240000", "240010", "-o", "out.txt"});
      ASSERT_EQ(next.wait(), 0) << test::slurp(dir + "/err.txt");
      EXPECT_EQ(hiddenFiles(dir), ".other.txt.999999999-0.tmp " + live + " ");
    }
    EXPECT_TRUE(landed) << "no trial had the signal land during the write";
  }
}

// Two exports to one file at the same time: each record lands whole, one after the other.
TEST_F(WriteSafety, TwoExportsAtOnceEachLandWhole) {
  const std::string dir = freshDir("two-writers");
  const RemovedAtEnd cleanup{dir};
  const std::string target = dir + "/s.txt";
  for (int trial = 0; trial < 3; ++trial) {
    put(target, kOld);
    Process a = start(dir, {test::cliPath(), "export", *big_, "-o", "s.txt"}, -1, "err-a.txt");
    Process b = start(dir, {test::cliPath(), "export", *other_, "-o", "s.txt"}, -1, "err-b.txt");
    EXPECT_EQ(a.wait(), 0) << test::slurp(dir + "/err-a.txt");
    EXPECT_EQ(b.wait(), 0) << test::slurp(dir + "/err-b.txt");
    const std::string now = test::slurp(target);
    EXPECT_TRUE(now == kOld + *bigRecord_ + *otherRecord_ ||
                now == kOld + *otherRecord_ + *bigRecord_)
        << "trial " << trial << ": " << now.size() << " bytes, not two whole records";
    EXPECT_EQ(hiddenFiles(dir), "");
  }
}

// A file-size limit (ulimit -f 10) is a failed write with a message, for the program's
// screenshot as for the CLI's outputs: no signal ends the process, nothing is left half written.
TEST_F(WriteSafety, AFileSizeLimitIsAFailedWriteWithAMessage) {
  const std::string demo = test::sourceDir() + "/examples/demo.lwa";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* target;
    const char* says;
  } cases[] = {
      {"screenshot",
       {test::exePath(), "--screenshot", "u.png", demo},
       "u.png",
       "mwbench: u.png: cannot write the PNG file: cannot write: File too large"},
      {"export",
       {test::cliPath(), "export", demo, "-o", "u.txt"},
       "u.txt",
       "mwbench-cli: u.txt: cannot write: File too large"},
  };
  for (const Case& c : cases)
    for (bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (existing ? " over an old file" : " to a new file"));
      const std::string dir = freshDir(std::string("limit-") + c.name);
      const RemovedAtEnd cleanup{dir};
      if (existing) put(dir + "/" + c.target, kOld);
      Process p = start(dir, c.args, 10 * 1024);
      p.wait();
      ASSERT_TRUE(WIFEXITED(p.status)) << "ended by signal " << WTERMSIG(p.status);
      EXPECT_EQ(WEXITSTATUS(p.status), 1);
      const std::string err = test::slurp(dir + "/err.txt");
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
      if (existing)
        EXPECT_EQ(test::slurp(dir + "/" + c.target), kOld);
      else
        EXPECT_FALSE(fs::exists(dir + "/" + c.target));
      EXPECT_EQ(hiddenFiles(dir), "");
    }
}

// An output that is one of the command's inputs, by any name: the file itself, a symbolic or a
// hard link to it, another spelling of its path, standard output redirected onto it, and with
// --workspace the workspace and every file it names. Refused before anything is written (exit
// 2), naming the output and the input; every input is left byte for byte.
TEST(WriteSafetyInputs, AnOutputOverAnyInputIsRefused) {
  const std::string src = test::sourceDir();
  struct Case {
    const char* command;  // run in a folder holding d.lwa, c.cat and w.mwb (naming both)
    std::string says;     // the first line of stderr
  } cases[] = {
      {"$EXE --screenshot d.lwa d.lwa",
       "mwbench: --screenshot d.lwa: is also an input of this command (d.lwa); writing it would "
       "destroy what is read"},
      {"$EXE --screenshot w.mwb w.mwb",
       "mwbench: --screenshot w.mwb: is also an input of this command (w.mwb); writing it would "
       "destroy what is read"},
      {"$EXE --screenshot hard.lwa d.lwa",
       "mwbench: --screenshot hard.lwa: is also an input of this command (d.lwa); writing it "
       "would destroy what is read"},
      {"$EXE --screenshot soft.cat w.mwb",
       "mwbench: --screenshot soft.cat: is also an input of this command ($PWD/c.cat, the "
       "catalog of slot 1 named by the workspace w.mwb); writing it would destroy what is read"},
      {"$CLI simulate --workspace w.mwb -o w.mwb",
       "mwbench-cli: -o w.mwb: is also an input of this command (w.mwb, the workspace); writing "
       "it would destroy what is read"},
      {"$CLI loomis-wood --workspace w.mwb -o w.mwb",
       "mwbench-cli: -o w.mwb: is also an input of this command (w.mwb, the workspace); writing "
       "it would destroy what is read"},
      {"$CLI export --workspace w.mwb -o ./w.mwb",
       "mwbench-cli: -o ./w.mwb: is also an input of this command (w.mwb, the workspace); "
       "writing it would destroy what is read"},
      {"$CLI fft-filter --workspace w.mwb --low 3 -o w.mwb",
       "mwbench-cli: -o w.mwb: is also an input of this command (w.mwb, the workspace); writing "
       "it would destroy what is read"},
      {"$CLI calc --workspace w.mwb -o w.mwb",
       "mwbench-cli: -o w.mwb: is also an input of this command (w.mwb, the workspace); writing "
       "it would destroy what is read"},
      {"$CLI export --workspace w.mwb -o hard.lwa",
       "mwbench-cli: -o hard.lwa: is also an input of this command ($PWD/d.lwa); writing it "
       "would destroy what is read"},
      {"$CLI simulate --workspace w.mwb --range 240000 240010 -o sub/../soft.cat",
       "mwbench-cli: -o sub/../soft.cat: is also an input of this command ($PWD/c.cat); "
       "writing it would destroy what is read"},
      {"$CLI export --workspace w.mwb >> d.lwa",
       "mwbench-cli: standard output is also an input of this command ($PWD/d.lwa); writing it "
       "would destroy what is read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string dir = freshDir("inputs");
    const RemovedAtEnd cleanup{dir};
    fs::create_directory(dir + "/sub");
    fs::copy_file(src + "/examples/demo.lwa", dir + "/d.lwa");
    fs::copy_file(src + "/examples/demo.cat", dir + "/c.cat");
    fs::create_hard_link(dir + "/d.lwa", dir + "/hard.lwa");
    fs::create_symlink("c.cat", dir + "/soft.cat");
    const std::string setup = "cd '" + dir + "' && CLI='" + test::cliPath() + "' && EXE='" +
                              test::exePath() + "' && export QT_QPA_PLATFORM=offscreen && ";
    std::string out;
    ASSERT_EQ(test::run(setup + "$CLI workspace new --data d.lwa --catalog c.cat -o w.mwb", out),
              0);
    for (const char* f : {"d.lwa", "c.cat", "w.mwb"})
      fs::copy_file(dir + "/" + f, dir + "/sub/" + f);
    const int status = test::run(setup + c.command + " 2> err.txt", out);
    EXPECT_EQ(status, 2);
    std::string says = c.says;
    for (std::size_t at; (at = says.find("$PWD")) != std::string::npos;) says.replace(at, 4, dir);
    EXPECT_EQ(firstLine(dir + "/err.txt"), says);
    for (const char* f : {"d.lwa", "c.cat", "w.mwb"})
      EXPECT_EQ(test::slurp(dir + "/" + f), test::slurp(dir + "/sub/" + f)) << f << " changed";
  }
}

}  // namespace
}  // namespace mw
