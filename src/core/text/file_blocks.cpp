#include "core/text/file_blocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/text/lines.h"
#include "core/text/output_file.h"

namespace mw {

std::optional<BlockFile> BlockFile::open(const std::string& path, std::size_t minBytes) {
  if (path == "-") return std::nullopt;
  // Only a regular file is opened here: opening a named pipe, even without waiting, would
  // release a writer waiting for its reader, and closing it again would break its pipe.
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
      static_cast<std::size_t>(named.st_size) < minBytes)
    return std::nullopt;
  // An export killed while adding a record is cut back to its whole records first.
  finishInterruptedAppend(path);
  // O_NONBLOCK: a named pipe put at the path would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) < minBytes) {
    ::close(fd);
    return std::nullopt;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return BlockFile(fd, path, minBytes, st);
}

BlockFile::BlockFile(int fd, std::string path, std::size_t minBytes, const struct stat& st)
    : fd_(fd), path_(std::move(path)), minBytes_(minBytes), opened_(st) {}

BlockFile::BlockFile(BlockFile&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      path_(std::move(o.path_)),
      minBytes_(o.minBytes_),
      opened_(o.opened_) {}

bool BlockFile::refresh() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) < minBytes_)
    return false;
  opened_ = st;
  return true;
}

BlockFile::~BlockFile() {
  if (fd_ >= 0) ::close(fd_);
}

long BlockFile::read(std::size_t at, char* buf, std::size_t n) const {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd_, buf + got, n - got, static_cast<off_t>(at + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<long>(got);
}

long BlockFile::nextLineStart(std::size_t at) const {
  constexpr std::size_t kWindow = 4096;
  char buf[kWindow + 1];
  for (;;) {
    const long n = read(at, buf, kWindow + 1);  // one byte more: the LF after a CR
    if (n < 0) return -1;
    if (n == 0) return static_cast<long>(at);
    const std::size_t look = std::min<std::size_t>(static_cast<std::size_t>(n), kWindow);
    for (std::size_t i = 0; i < look; ++i) {
      if (buf[i] == '\n') return static_cast<long>(at + i + 1);
      if (buf[i] == '\r')
        return static_cast<long>(
            at + i + (i + 1 < static_cast<std::size_t>(n) && buf[i + 1] == '\n' ? 2 : 1));
    }
    if (static_cast<std::size_t>(n) <= kWindow) return static_cast<long>(at + n);
    at += kWindow;
  }
}

bool BlockFile::unchanged() const {
  struct stat st {};
  return ::fstat(fd_, &st) == 0 && st.st_size == opened_.st_size && st.st_ino == opened_.st_ino &&
         st.st_mtim.tv_sec == opened_.st_mtim.tv_sec &&
         st.st_mtim.tv_nsec == opened_.st_mtim.tv_nsec;
}

Failed BlockFile::readError() const {
  return fail(ErrorKind::CannotRead, std::string("cannot read the file: ") + std::strerror(errno),
              path_);
}

void LineCounter::add(const char* p, std::size_t n) {
  if (n == 0) return;
  // A CR that ended the block before is one line end, alone or with this LF.
  if (pendingCr_ && p[0] != '\n') ++lines_;
  pendingCr_ = false;
  const LineEnds e = countLineEnds(p, n);
  lines_ += e.lf;
  if (e.cr) {
    for (std::size_t i = 0; i + 1 < n; ++i) lines_ += p[i] == '\r' && p[i + 1] != '\n';
    pendingCr_ = p[n - 1] == '\r';
  }
  last_ = p[n - 1];
}

std::size_t LineCounter::finish() const {
  return lines_ + (pendingCr_ || (last_ != '\n' && last_ != '\r'));
}

const char* lastLineEnd(const char* buf, std::size_t have) {
  if (have == 0) return nullptr;
  const void* lf = ::memrchr(buf, '\n', have);
  const std::size_t from =
      lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - buf) + 1 : 0;
  // A lone CR after the last LF, short of the final byte (whose next byte is unknown): no LF
  // follows it, or that LF would be the last one.
  if (have - 1 > from) {
    if (const void* cr = ::memrchr(buf + from, '\r', have - 1 - from))
      return static_cast<const char*>(cr) + 1;
  }
  return lf ? static_cast<const char*>(lf) + 1 : nullptr;
}

std::size_t doubleKeeping(ByteBuffer& buffer, std::size_t size, std::size_t have) {
  ByteBuffer bigger(2 * size);
  std::memcpy(bigger.data(), buffer.data(), have);
  buffer.swap(bigger);
  return 2 * size;
}

std::optional<std::vector<ByteSpan>> linePiecesOf(const BlockFile& f, std::size_t from,
                                                  const ChunkPolicy& policy) {
  std::vector<ByteSpan> spans;
  const std::size_t size = f.size();
  const std::size_t step = pieceBytes(size - from, policy);
  while (from < size) {
    std::size_t to = size;
    if (from + step < size) {
      const long next = f.nextLineStart(from + step - 1);
      if (next < 0) return std::nullopt;
      to = std::max(static_cast<std::size_t>(next), from + 1);
    }
    spans.push_back({from, std::min(to, size)});
    from = to;
  }
  return spans;
}

}  // namespace mw
