// Ctrl+C during every subcommand that can run long, run as real processes: each is started on an
// input that keeps it busy for many seconds, SIGINT comes once it is at work, and it must end
// within a second with exit status 130 and a message, leaving the file it was to write as it was
// (or not there at all). Readers are kept busy by standard input that never ends (a producer
// writing as fast as a disk would deliver, with no line limit), so no large file is needed;
// the long computations get small inputs that make them slow (many lines, full sums).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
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
using Clock = std::chrono::steady_clock;

// What a never-ending standard input holds.
enum class Feed { None, TwoColumn, MultiScan, Catalog, Workspace };

// One block of a feed, block number `k` (x keeps rising from block to block).
std::string feedBlock(Feed feed, long k) {
  std::string text;
  char line[160];
  constexpr int kLines = 4096;
  for (int i = 0; i < kLines; ++i) {
    const long n = k * kLines + i;
    switch (feed) {
      case Feed::TwoColumn:
        std::snprintf(line, sizeof line, "%.2f %ld\n", 100000.0 + 0.05 * static_cast<double>(n),
                      (n * 7919) % 1000);
        break;
      case Feed::MultiScan:
        std::snprintf(line, sizeof line, "%ld %ld %ld %ld %ld %ld %ld %ld %ld %ld\n", n % 97,
                      n % 89, n % 83, n % 79, n % 73, n % 71, n % 67, n % 61, n % 59, n % 53);
        break;
      case Feed::Catalog: {
        const int j = static_cast<int>(n % 90);
        std::snprintf(line, sizeof line,
                      "%13.4f%8.4f%8.4f%2d%10.4f%3d%7d%4d%2d%2d%2d      %2d%2d%2d      \n",
                      100000.0 + 0.01 * static_cast<double>(n), 0.01, -4.5, 3, 150.0, 37, 999001,
                      1403, j + 1, 0, j + 1, j, 0, j);
        break;
      }
      case Feed::Workspace:  // the elements of an array that never closes
        std::snprintf(line, sizeof line, "%ld,\n", n);
        break;
      case Feed::None:
        return text;
    }
    text += line;
  }
  return text;
}

// What comes before the blocks: a multi-scan record declaring more points than will come.
std::string feedStart(Feed feed) {
  if (feed == Feed::MultiScan)
    return "DATE 01/03/2027 TIME 12:00:00\nendless scan\n100000.0 0.05 2000000000 0 0 1\n";
  if (feed == Feed::Workspace) return "{\"version\": \"1.0\", \"unknown\": [";
  return {};
}

// A started CLI: arguments, in dir, stderr to err.txt there, stdout to /dev/null, standard
// input a pipe fed by `feed` until the process ends (or /dev/null), every signal at its
// default action, as a shell's foreground job has them.
class Running {
 public:
  Running(const std::string& dir, const std::vector<std::string>& args, Feed feed) {
    int fds[2] = {-1, -1};
    if (feed != Feed::None && ::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(120);
      const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(feed != Feed::None ? fds[0] : null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      if (feed != Feed::None) {
        ::close(fds[0]);
        ::close(fds[1]);
      }
      for (int s = 1; s < NSIG; ++s) std::signal(s, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    if (feed == Feed::None) return;
    ::close(fds[0]);
    // About 100 MB a second: a disk's pace, and no more memory than the run needs.
    feeder_ = std::thread([fd = fds[1], feed, this] {
      const std::string start = feedStart(feed);
      bool ok = start.empty() || ::write(fd, start.data(), start.size()) > 0;
      for (long k = 0; ok && !stop_.load(); ++k) {
        const std::string block = feedBlock(feed, k);
        for (std::size_t at = 0; ok && at < block.size();) {
          const ssize_t n = ::write(fd, block.data() + at, block.size() - at);
          ok = n > 0;
          at += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        if (k % 64 == 63) std::this_thread::sleep_for(std::chrono::milliseconds(8));
      }
      ::close(fd);
    });
  }
  ~Running() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      waitFor(std::chrono::seconds(10));
    }
    stop_.store(true);
    if (feeder_.joinable()) feeder_.join();
  }
  pid_t pid() const { return pid_; }
  // Whether the process ended within `limit`; its wait status in status().
  bool waitFor(Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (!ended_) {
      const pid_t r = ::waitpid(pid_, &status_, WNOHANG);
      if (r == pid_) ended_ = true;
      if (ended_ || Clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ended_;
  }
  int status() const { return status_; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
  std::atomic<bool> stop_{false};
  std::thread feeder_;
};

std::string hiddenFiles(const std::string& dir) {
  std::string names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n[0] == '.') names += n + " ";
  }
  return names;
}

void put(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// A scan of noise, every local maximum a line to the peak finder and the fit.
void putNoise(const std::string& path, int points) {
  std::string text = "noise\n";
  unsigned state = 12345;
  char line[80];
  for (int j = 0; j < points; ++j) {
    state = state * 1103515245u + 12345u;
    std::snprintf(line, sizeof line, "%.2f %.6f\n", 100000.0 + 0.05 * j, (state >> 8) / 16777216.0);
    text += line;
  }
  put(path, text);
}

// A catalog of `lines` lines 0.01 MHz apart from 100000 MHz, quantum numbers J+1 0 J+1 : J 0 J.
void putCatalog(const std::string& path, int lines) {
  std::string text;
  for (long k = 0; k * 4096 < lines; ++k) text += feedBlock(Feed::Catalog, k);
  put(path, text);
}

struct Case {
  const char* name;
  std::vector<std::string> args;  // after the CLI's path
  Feed feed;
  const char* output;  // the file the command would write ("" none); it holds kOld before
};

const std::string kOld = "old line 1\nold line 2\n";
const std::string kEvery = "2147483647";  // no line limit to speak of

TEST(CliCtrlC, EveryLongJobStopsWithinASecond) {
  std::signal(SIGPIPE, SIG_IGN);  // the feeder learns of a stopped reader by EPIPE
  const std::string dir = test::tempDir() + "/ctrl-c";
  fs::remove_all(dir);
  fs::create_directories(dir);
  putNoise(dir + "/noise.dat", 12000);
  putCatalog(dir + "/small.cat", 4096);
  putCatalog(dir + "/lines.cat", 40000);
  put(dir + "/one.cat", feedBlock(Feed::Catalog, 0).substr(0, 81));

  const std::vector<std::string> first = {"--first", "1 0 1 : 0 0 0", "--step", "1 0 1 : 1 0 1"};
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      // Readers of a never-ending standard input.
      {"info two-column", {"info", "-", "--maxlines", kEvery}, Feed::TwoColumn, ""},
      {"info multi-scan",
       {"info", "-", "--format", "multi-scan", "--maxlines", kEvery},
       Feed::MultiScan,
       ""},
      {"export",
       {"export", "-", "--maxlines", kEvery, "-o", "out.txt"},
       Feed::TwoColumn,
       "out.txt"},
      {"peaks", {"peaks", "-", "--maxlines", kEvery}, Feed::TwoColumn, ""},
      {"fft-filter",
       {"fft-filter", "-", "--low", "1", "--maxlines", kEvery, "-o", "out.txt"},
       Feed::TwoColumn,
       "out.txt"},
      {"calc",
       {"calc", "--file1", "-", "--file2", "noise.dat", "--binary", "add", "--maxlines", kEvery,
        "-o", "out.txt"},
       Feed::TwoColumn,
       "out.txt"},
      {"loomis-wood",
       {"loomis-wood", "-", "--width", "10", "--skip", "10", "--maxlines", kEvery, "-o", "out.png"},
       Feed::TwoColumn,
       "out.png"},
      {"fit reading",
       {"fit", "-", "--range", "100000", "100010", "--maxlines", kEvery},
       Feed::TwoColumn,
       ""},
      {"assign reading", {"assign", "-", "small.cat", "--maxlines", kEvery}, Feed::TwoColumn, ""},
      {"series reading",
       join({"series", "-", "small.cat", "--maxlines", kEvery, "-o", "out.png"}, first),
       Feed::TwoColumn, "out.png"},
      {"catalog", {"catalog", "-", "--count", "--max-lines", kEvery}, Feed::Catalog, ""},
      {"simulate reading",
       {"simulate", "-", "--range", "100000", "100100", "--max-lines", kEvery, "-o", "out.txt"},
       Feed::Catalog,
       "out.txt"},
      {"assign catalog", {"assign", "noise.dat", "-", "--maxlines", kEvery}, Feed::Catalog, ""},
      {"series catalog",
       join({"series", "noise.dat", "-", "--maxlines", kEvery, "-o", "out.png"}, first),
       Feed::Catalog, "out.png"},
      {"workspace", {"info", "--workspace", "/dev/stdin"}, Feed::Workspace, ""},
      // Long computations.
      {"simulate full voigt",
       {"simulate", "lines.cat", "--range", "100000", "100400", "--increment", "0.0001", "--shape",
        "voigt", "--mode", "full", "-o", "out.txt"},
       Feed::None,
       "out.txt"},
      {"simulate full gauss",
       {"simulate", "lines.cat", "--range", "100000", "100400", "--increment", "0.0001", "--shape",
        "gauss", "--mode", "full", "-o", "out.txt"},
       Feed::None,
       "out.txt"},
      {"fit many lines",
       {"fit", "noise.dat", "--range", "100000", "100600", "--threshold", "-1e9", "--max-iter",
        "100000000"},
       Feed::None,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = c.output[0] ? dir + "/" + c.output : "";
    if (!target.empty()) put(target, kOld);
    std::vector<std::string> args = {test::cliPath()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Running p(dir, args, c.feed);
    ASSERT_GT(p.pid(), 0);
    // At work by now (a start takes a few milliseconds): it must not have ended already.
    if (p.waitFor(std::chrono::milliseconds(300))) {
      ADD_FAILURE() << "ended before Ctrl+C: " << test::slurp(dir + "/err.txt");
      continue;
    }
    ::kill(p.pid(), SIGINT);
    const auto sent = Clock::now();
    const bool ended = p.waitFor(std::chrono::seconds(1));
    const double took = std::chrono::duration<double>(Clock::now() - sent).count();
    if (!ended) {
      p.waitFor(std::chrono::seconds(30));  // how long it does take (reported below)
      ADD_FAILURE() << "still running a second after Ctrl+C; ended after "
                    << std::chrono::duration<double>(Clock::now() - sent).count() << " s";
      continue;
    }
    if (!WIFEXITED(p.status())) {
      ADD_FAILURE() << "ended by signal " << WTERMSIG(p.status()) << " after " << took << " s";
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(p.status()), 130) << test::slurp(dir + "/err.txt");
    const std::string said = test::slurp(dir + "/err.txt");
    // A fit prints the last iterate, marked stopped, as its answer; everything else says so.
    if (std::string(c.name) != "fit many lines") {
      EXPECT_NE(said.find("stopped by Ctrl+C"), std::string::npos) << said;
      if (c.args[1] == "-") {
        EXPECT_NE(said.find("reading standard input stopped"), std::string::npos) << said;
      }
    }
    if (!target.empty()) {
      EXPECT_EQ(test::slurp(target), kOld);
    }
    EXPECT_EQ(hiddenFiles(dir), "");
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mw
