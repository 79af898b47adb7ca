#include "test_support.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace mw::test {

static std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  // A variable that is set but empty still wins over the fallback.
  return v ? v : fallback;
}

#ifndef MW_SOURCE_DIR_DEFAULT
#define MW_SOURCE_DIR_DEFAULT "."
#endif
#ifndef MW_CLI_DEFAULT
#define MW_CLI_DEFAULT "mwbench-cli"
#endif
#ifndef MW_EXE_DEFAULT
#define MW_EXE_DEFAULT "mwbench"
#endif

std::string sourceDir() { return env("MW_SOURCE_DIR", MW_SOURCE_DIR_DEFAULT); }
std::string cliPath() { return env("MW_CLI", MW_CLI_DEFAULT); }
std::string exePath() { return env("MW_EXE", MW_EXE_DEFAULT); }

std::string fixture(const std::string& name) { return sourceDir() + "/tests/fixtures/" + name; }

std::string realTestdata() { return sourceDir() + "/tests/data/real"; }

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

namespace {

// The temporary folder of this test process and the process that made it: ctest runs every
// test in a process of its own, and folders left behind by each run (some with files of
// hundreds of MB from the large-write cases) filled the disk. A child forked by a test that
// leaves through exit() must not take its parent's folder with it.
std::string madeTempDir;
pid_t tempDirOwner = 0;

void removeTempDir() {
  if (madeTempDir.empty() || getpid() != tempDirOwner) return;
  std::error_code ec;
  std::filesystem::remove_all(madeTempDir, ec);
}

}  // namespace

std::string tempDir() {
  static std::string dir = [] {
    // No '.' before the random part: the data format is chosen by tags such as ".hp" or
    // ".lwa" found anywhere in a path, and "mwtest.hpTxJm" made a two-column file multi-scan.
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/mwtest-XXXXXX";
    char* d = mkdtemp(tmpl.data());
    if (!d) return std::string("/tmp");
    madeTempDir = d;
    tempDirOwner = getpid();
    std::atexit(removeTempDir);
    return madeTempDir;
  }();
  return dir;
}

std::string writeTemp(const std::string& name, const std::string& text) {
  std::string p = tempDir() + "/" + name;
  // Lets name contain subfolders.
  std::filesystem::create_directories(std::filesystem::path(p).parent_path());
  std::ofstream f(p, std::ios::binary);
  f << text;
  return p;
}

int run(const std::string& cmd, std::string& out) {
  out.clear();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int st = pclose(p);
  // A command ended by a signal gives -1, as does a failed popen.
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace mw::test
