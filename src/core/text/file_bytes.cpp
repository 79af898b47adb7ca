#include "core/text/file_bytes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/text/chunks.h"
#include "core/text/memory.h"
#include "core/text/output_file.h"

namespace mw {

namespace {

using ByteBuffer = std::vector<char, UninitializedAllocator<char>>;

std::string reason() { return std::strerror(errno); }

// Counts the lines a stream's bytes end (LF, CRLF and a lone CR each end one) and how long
// the line being read is, across the pieces the reads deliver.
class LineCounter {
 public:
  // Takes the next bytes; false once the line limit or the longest line is passed, with
  // `keep` set to how many of these bytes belong to what is read.
  bool take(const char* p, std::size_t n, const StreamLimit& limit, std::size_t& keep) {
    for (std::size_t i = 0; i < n; ++i) {
      const char c = p[i];
      if (c == '\n' && afterCR_) {
        afterCR_ = false;
        continue;  // the LF of a CRLF: its line was counted at the CR
      }
      afterCR_ = c == '\r';
      if (c == '\n' || c == '\r') {
        lineBytes_ = 0;
        // One line past the limit is kept whole, so the reader sees there was more.
        if (limit.lines > 0 && ++lines_ > limit.lines) {
          keep = i + 1;
          return false;
        }
      } else if (++lineBytes_ > limit.longestLine) {
        tooLong_ = true;
        keep = i;
        return false;
      }
    }
    keep = n;
    return true;
  }
  bool tooLong() const { return tooLong_; }

 private:
  long lines_ = 0;
  std::size_t lineBytes_ = 0;
  bool afterCR_ = false;
  bool tooLong_ = false;
};

// What a stream with a line past the longest says.
Failed lineTooLong(const StreamLimit& limit, const std::string& path) {
  return fail(ErrorKind::WrongFormat,
              "holds a line longer than " + std::to_string(limit.longestLine >> 20) +
                  " MB, which no data or catalog file has; the read was stopped",
              path);
}

// Appends what remains of fd, from its position, to out: into the room out already has (a
// buffer reserved one byte past a regular file's size sees the end in its first read), then
// doubling it whenever it is full (a file that grew, a pipe whose size is unknown). With a
// counter (a stream), the bytes already in out from `counted` on are counted first, and the
// read stops where the counter says (*cut tells that it stopped at the line limit), or where
// limit->stop is found set (Stopped).
template <class Buffer>
Result<void> appendRest(int fd, const std::string& path, Buffer& out,
                        const StreamLimit* limit = nullptr, bool* cut = nullptr) {
  LineCounter counter;
  std::size_t have = out.size();
  if (limit != nullptr) {
    std::size_t keep = 0;
    if (!counter.take(out.data(), have, *limit, keep)) {
      out.resize(keep);
      if (counter.tooLong()) return lineTooLong(*limit, path);
      if (cut) *cut = true;
      return {};
    }
  }
  if (out.capacity() == have) out.reserve(std::max<std::size_t>(2 * have, std::size_t{1} << 16));
  out.resize(out.capacity());
  for (;;) {
    if (limit != nullptr && limit->stop != nullptr && limit->stop->load()) {
      out.clear();
      return fail(ErrorKind::Stopped, "the reading was stopped", path);
    }
    if (have == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.clear();
      return fail(ErrorKind::CannotRead, "cannot read the file: " + reason(), path);
    }
    if (n == 0) break;
    if (limit != nullptr) {
      std::size_t keep = 0;
      if (!counter.take(out.data() + have, static_cast<std::size_t>(n), *limit, keep)) {
        out.resize(have + keep);
        if (counter.tooLong()) {
          out.clear();
          return lineTooLong(*limit, path);
        }
        if (cut) *cut = true;
        return {};
      }
    }
    have += static_cast<std::size_t>(n);
  }
  out.resize(have);
  return {};
}

Failed folder(const std::string& path) {
  return fail(ErrorKind::IsFolder, "is a folder, not a file", path);
}

// A path that is neither a regular file nor a folder.
Failed notAFile(const struct stat& st, const std::string& path) {
  const char* what = S_ISFIFO(st.st_mode)                         ? "a named pipe"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                     : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                                  : "not a regular file";
  return fail(ErrorKind::NotAFile,
              std::string("is ") + what + ", not a file that can be read as data", path);
}

// The refusal for anything but a regular file, or nothing.
Result<void> refuseIfNotRegular(const struct stat& st, const std::string& path) {
  if (S_ISDIR(st.st_mode)) return folder(path);
  if (!S_ISREG(st.st_mode)) return notAFile(st, path);
  return {};
}

// The bytes [from, to) of fd into buf + from; false on a read error, and `to` lowered to
// where the file ended when it is shorter than expected.
bool readRange(int fd, char* buf, std::size_t from, std::size_t& to, int& error) {
  while (from < to) {
    const ssize_t n = ::pread(fd, buf + from, to - from, static_cast<off_t>(from));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) {
      to = from;
      break;
    }
    from += static_cast<std::size_t>(n);
  }
  return true;
}

// A regular file of `size` bytes (as fstat gave it) into out: in pieces on every core when it
// is large, then whatever a file that grew meanwhile has beyond. A file that shrank while it
// was read is read once more from its start, in one piece.
Result<void> readRegular(int fd, std::size_t size, const std::string& path, ByteBuffer& out) {
  out.clear();
  out.reserve(size + 1);
  adviseHugePages(out);
  out.resize(size);
  const unsigned threads = size >= kParallelMinBytes ? chunkThreads({}) : 1;
  std::vector<int> errors(threads, 0);  // errno of a failed read; -1: the file ended early
  runChunks(threads, threads, [&](std::size_t t) {
    const std::size_t from = size * t / threads, want = size * (t + 1) / threads;
    std::size_t to = want;
    if (readRange(fd, out.data(), from, to, errors[t]) && to != want) errors[t] = -1;
  });
  bool shrank = false, failed = false;
  for (int e : errors) {
    if (e > 0) {
      errno = e;
      failed = true;
    }
    shrank |= e < 0;
  }
  if (failed) {
    out.clear();
    return fail(ErrorKind::CannotRead, "cannot read the file: " + reason(), path);
  }
  // What a file that grew meanwhile holds beyond, or after a shrink the whole file.
  if (shrank) out.clear();
  ::lseek(fd, static_cast<off_t>(out.size()), SEEK_SET);
  return appendRest(fd, path, out);
}

}  // namespace

Result<void> checkRegularFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return fail(ErrorKind::CannotOpen, "cannot open the file: " + reason(), path);
  return refuseIfNotRegular(st, path);
}

namespace {

// A pipe opened without waiting (O_NONBLOCK): whether a writer holds it open is told by one
// read that cannot wait. No bytes and no writer: the pipe would never deliver anything, so it
// is refused at once. Bytes, or a writer still busy (EAGAIN): read to its end, waiting for the
// writer as a pipe's reader does (`<(zcat scan.dat.gz)` is such a pipe).
Result<void> readPipe(int fd, const std::string& path, ByteBuffer& out, const StreamLimit& limit,
                      bool& cut) {
  out.clear();
  out.resize(std::size_t{1} << 16);
  ssize_t n;
  do n = ::read(fd, out.data(), out.size());
  while (n < 0 && errno == EINTR);
  if (n == 0)
    return fail(ErrorKind::NotAFile,
                "is a named pipe with no writer (nothing was or will be written to it)", path);
  if (n < 0 && errno != EAGAIN)
    return fail(ErrorKind::CannotRead, "cannot read the file: " + reason(), path);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return appendRest(fd, path, out, &limit, &cut);
}

// Standard input ("-"): a file or a pipe the shell opened for us, read to its end. A terminal
// is refused: it would wait for a user who may not be there.
Result<void> readStandardInput(ByteBuffer& out, const StreamLimit& limit, bool& cut) {
  const std::string name = "standard input";
  if (::isatty(STDIN_FILENO))
    return fail(ErrorKind::NotAFile, "is a terminal, not a file that can be read as data", name);
  struct stat st {};
  if (::fstat(STDIN_FILENO, &st) != 0)
    return fail(ErrorKind::CannotOpen, "cannot open the file: " + reason(), name);
  if (S_ISDIR(st.st_mode)) return folder(name);
  const off_t at = S_ISREG(st.st_mode) ? ::lseek(STDIN_FILENO, 0, SEEK_CUR) : -1;
  out.clear();
  if (at >= 0 && st.st_size > at) out.reserve(static_cast<std::size_t>(st.st_size - at) + 1);
  // A regular file given as standard input is as bounded as one named; anything else (a pipe,
  // a device such as /dev/zero) may never end, and is read as far as the limit says.
  if (S_ISREG(st.st_mode)) return appendRest(STDIN_FILENO, name, out);
  return appendRest(STDIN_FILENO, name, out, &limit, &cut);
}

}  // namespace

Result<FileBytes> readFileBytes(const std::string& path, const StreamLimit& limit) {
  FileBytes bytes;
  if (path == "-") {
    if (Result<void> r = readStandardInput(bytes.bytes_, limit, bytes.cut_); !r)
      return Failed(std::move(r.error()));
    bytes.size_ = bytes.bytes_.size();
    return bytes;
  }
  // An export killed while adding a record is cut back to its whole records first.
  finishInterruptedAppend(path);
  // O_NONBLOCK: opening a named pipe without a writer would otherwise wait for one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(ErrorKind::CannotOpen, "cannot open the file: " + reason(), path);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    Failed e = fail(ErrorKind::CannotRead, "cannot read the file: " + reason(), path);
    ::close(fd);
    return e;
  }
  Result<void> r;
  if (S_ISFIFO(st.st_mode)) {
    r = readPipe(fd, path, bytes.bytes_, limit, bytes.cut_);
  } else if (r = refuseIfNotRegular(st, path); r) {
    // A regular file: reads wait for the disk as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    r = readRegular(fd, static_cast<std::size_t>(st.st_size), path, bytes.bytes_);
  }
  ::close(fd);
  if (!r) return Failed(std::move(r.error()));
  bytes.size_ = bytes.bytes_.size();
  return bytes;
}

Result<std::string> readStreamBytes(std::FILE* f, const std::string& path) {
  const int fd = ::fileno(f);
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  if (known && S_ISDIR(st.st_mode)) return folder(path);
  // Bytes the stream may already hold in its buffer are read again from the descriptor: put
  // the descriptor where the stream stands.
  const long at = std::ftell(f);
  if (at >= 0) ::lseek(fd, at, SEEK_SET);
  std::size_t hint = 0;
  if (known && S_ISREG(st.st_mode) && st.st_size > at && at >= 0)
    hint = static_cast<std::size_t>(st.st_size - at);
  std::string out;
  out.reserve(hint > 0 ? hint + 1 : std::size_t{1} << 16);
  adviseHugePages(out);
  Result<void> r = appendRest(fd, path, out);
  if (!r) return Failed(std::move(r.error()));
  return out;
}

}  // namespace mw
