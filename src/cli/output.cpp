#include "cli/output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cli/fail.h"

namespace mw::cli {

std::string shortest(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void addJsonFlag(CLI::App* cmd, bool& json) {
  cmd->add_flag("--json", json, "Print one JSON document on standard output instead of text");
}

void printJson(const Json& doc) {
  // Header lines and quantum-number texts are bytes from the file, not always UTF-8: a byte
  // that is not becomes U+FFFD instead of failing the whole document.
  const std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

void failUnlessWritten(const Result<void>& written) {
  if (written) return;
  if (written.error().kind == ErrorKind::ReaderGone) {
    std::clearerr(stdout);  // said: the end below must not take it for another failure
    throw Failure{0, {}};
  }
  failInput(written.error());
}

void writeOutputOrFail(const std::string& path, WriteMode mode, const WriteBody& write) {
  failUnlessWritten(writeOutput(path, mode, write));
}

void refuseOutputOverInputs(const std::string& output, const std::vector<std::string>& inputs) {
  if (Result<void> r = refuseOutputOverInput(output, inputs); !r)
    failUsage("-o " + r.error().text());
}

void refuseOutputOverInputs(const std::string& output, std::initializer_list<std::string> inputs) {
  refuseOutputOverInputs(output, std::vector<std::string>(inputs));
}

int finishStandardOutput(int status) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  int err = errno;
  // An error flagged by an earlier write leaves errno unset here: a pipe whose reader is gone
  // still says so (POLLERR on its write end).
  pollfd p{STDOUT_FILENO, POLLOUT, 0};
  if (err == 0 && ::poll(&p, 1, 0) == 1 && (p.revents & POLLERR)) err = EPIPE;
  if (err == EPIPE) return status;  // the reader took what it wanted and went
  std::fprintf(stderr, "mwbench-cli: standard output: cannot write: %s\n",
               err != 0 ? std::strerror(err) : "a write failed");
  return status != 0 ? status : kExitBadInput;
}

}  // namespace mw::cli
