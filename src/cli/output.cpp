#include "cli/output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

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

namespace {

constexpr int kIndent = 2;

std::string dumped(const Json& j) {
  return j.dump(kIndent, ' ', false, Json::error_handler_t::replace);
}

// The stand-in's text: a control character no file name or header puts there with these
// words, and a number unique to the run.
std::string markerText(std::size_t k) {
  static const std::string run = std::to_string(reinterpret_cast<std::uintptr_t>(&kIndent) ^
                                                static_cast<std::uintptr_t>(::getpid()));
  return std::string(1, '\x01') + "mwbench-streamed-array " + run + " " + std::to_string(k);
}

// Text written to standard output in blocks.
class Writer {
 public:
  void put(std::string_view s) {
    buf_.append(s);
    if (buf_.size() >= (std::size_t{1} << 16)) flush();
  }
  void spaces(std::size_t n) { buf_.append(n, ' '); }
  void flush() {
    std::fwrite(buf_.data(), 1, buf_.size(), stdout);
    buf_.clear();
  }

 private:
  std::string buf_;
};

}  // namespace

Json streamedArray(std::size_t k) { return markerText(k); }

void printJsonStreamed(const Json& doc, const std::vector<JsonElements>& arrays) {
  const std::string text = dumped(doc);
  Writer out;
  std::size_t at = 0;
  for (std::size_t k = 0; k < arrays.size(); ++k) {
    const std::string marker = dumped(streamedArray(k));
    const std::size_t p = text.find(marker, at);
    if (p == std::string::npos) continue;
    out.put(std::string_view(text).substr(at, p - at));
    // Pretty-printed, an array at a line indented by L spaces opens there, has each element
    // on lines indented by L + 2 (an element's own lines indented from there) and closes at
    // L; an empty one is [].
    const std::size_t nl = p == 0 ? std::string::npos : text.rfind('\n', p - 1);
    const std::size_t lineStart = nl == std::string::npos ? 0 : nl + 1;
    const std::size_t indent = text.find_first_not_of(' ', lineStart) - lineStart;
    bool first = true;
    std::string element;
    arrays[k]([&](const Json& e) {
      out.put(first ? "[\n" : ",\n");
      first = false;
      out.spaces(indent + kIndent);
      element = dumped(e);
      std::size_t from = 0;
      for (std::size_t end; (end = element.find('\n', from)) != std::string::npos; from = end + 1) {
        out.put(std::string_view(element).substr(from, end + 1 - from));
        out.spaces(indent + kIndent);
      }
      out.put(std::string_view(element).substr(from));
    });
    if (first) {
      out.put("[]");
    } else {
      out.put("\n");
      out.spaces(indent);
      out.put("]");
    }
    at = p + marker.size();
  }
  out.put(std::string_view(text).substr(at));
  out.put("\n");
  out.flush();
}

void failUnlessWritten(const Result<Written>& written) {
  if (written) return;
  if (written.error().kind == ErrorKind::ReaderGone) {
    std::clearerr(stdout);  // said: the end below must not take it for another failure
    throw Failure{0, {}};
  }
  // Ctrl+C during the write: undone, and said as every stopped job is (exit 130).
  if (written.error().kind == ErrorKind::Stopped) failInterrupted(written.error().text());
  failInput(written.error());
}

void writeOutputOrFail(const std::string& path, WriteMode mode, const WriteBody& write) {
  failUnlessWritten(writeOutput(path, mode, write));
}

void refuseOutputOverInputs(const std::string& output, const std::vector<InputFile>& inputs) {
  if (Result<void> r = refuseOutputOverInput(output, std::span<const InputFile>(inputs)); !r)
    failUsage(isStandardOutput(output) ? r.error().text() : "-o " + r.error().text());
}

void refuseOutputOverInputs(const std::string& output, const std::vector<std::string>& inputs) {
  std::vector<InputFile> files;
  for (const std::string& p : inputs) files.push_back({p, {}});
  refuseOutputOverInputs(output, files);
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
