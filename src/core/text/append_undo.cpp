#include "core/text/append_undo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/lines/append_text.h"

namespace mw {
namespace {

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

Error fileError(ErrorKind kind, const std::string& path, std::string message) {
  Error e;
  e.kind = kind;
  e.path = path;
  e.message = std::move(message);
  return e;
}

std::string systemReason() { return std::strerror(errno); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// FNV-1a over bytes from..to of the open file; `kept` receives them when asked (keep).
bool hashRange(int fd, std::int64_t from, std::int64_t to, std::uint64_t& hash, std::string* kept) {
  std::vector<char> buf(1 << 16);
  hash = kFnvOffset;
  std::int64_t at = from;
  while (at < to) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(to - at, buf.size()));
    const ssize_t got = ::pread(fd, buf.data(), want, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    for (ssize_t i = 0; i < got; ++i) {
      hash ^= static_cast<unsigned char>(buf[static_cast<std::size_t>(i)]);
      hash *= kFnvPrime;
    }
    if (kept) kept->append(buf.data(), static_cast<std::size_t>(got));
    at += got;
  }
  return true;
}

}  // namespace

std::int64_t sizeBeforeAppend(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

Result<AppendedBytes> appendedSince(const std::string& path, std::int64_t sizeBefore) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return Failed(fileError(ErrorKind::CannotOpen, path, systemReason()));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return Failed(fileError(ErrorKind::NotAFile, path, "is not a regular file"));
  AppendedBytes a;
  a.path = path;
  a.createdFile = sizeBefore < 0;
  a.sizeBefore = sizeBefore < 0 ? 0 : sizeBefore;
  a.sizeAfter = static_cast<std::int64_t>(st.st_size);
  if (a.sizeAfter < a.sizeBefore)
    return Failed(fileError(ErrorKind::CannotRead, path, "is shorter than before the append"));
  a.bytesKept = a.sizeAfter - a.sizeBefore <= kKeptAppendBytes;
  if (!hashRange(fd.get(), a.sizeBefore, a.sizeAfter, a.hash, a.bytesKept ? &a.bytes : nullptr))
    return Failed(fileError(ErrorKind::CannotRead, path, systemReason()));
  return a;
}

Result<void> takeBackAppend(const AppendedBytes& a) {
  Fd fd(::open(a.path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT)
      return Failed(
          fileError(ErrorKind::WrongFormat, a.path, "is no longer there; nothing was taken back"));
    return Failed(fileError(ErrorKind::CannotOpen, a.path, systemReason()));
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return Failed(fileError(ErrorKind::NotAFile, a.path, "is not a regular file"));
  const auto size = static_cast<std::int64_t>(st.st_size);
  std::uint64_t hash = 0;
  if (size != a.sizeAfter || !hashRange(fd.get(), a.sizeBefore, a.sizeAfter, hash, nullptr) ||
      hash != a.hash)
    return Failed(fileError(ErrorKind::WrongFormat, a.path,
                            "was changed after the append (" + std::to_string(size) +
                                " bytes now, " + std::to_string(a.sizeAfter) +
                                " after the append); it is left as it is"));
  if (a.createdFile) {
    if (::unlink(a.path.c_str()) != 0)
      return Failed(fileError(ErrorKind::CannotWrite, a.path, systemReason()));
    return {};
  }
  int r;
  do r = ::ftruncate(fd.get(), a.sizeBefore);
  while (r != 0 && errno == EINTR);
  if (r != 0) return Failed(fileError(ErrorKind::CannotWrite, a.path, systemReason()));
  return {};
}

Result<void> appendAgain(const AppendedBytes& a) {
  if (!a.bytesKept)
    return Failed(fileError(ErrorKind::TooLarge, a.path,
                            "the append was too large to keep; it is not written again"));
  const std::int64_t now = sizeBeforeAppend(a.path);
  const std::int64_t expected = a.createdFile ? -1 : a.sizeBefore;
  if (now != expected)
    return Failed(fileError(ErrorKind::WrongFormat, a.path,
                            "was changed after the append was taken back; it is not written "
                            "again"));
  return appendTextToFile(a.path, a.bytes);
}

}  // namespace mw
