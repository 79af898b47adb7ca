/*
 * Records what an append put at the end of a regular file, cuts it off again, and writes it back
 * on request. appendedBy reads the range from sizeBefore to sizeAfter into a record,
 * takeBackAppend hashes that range again and cuts or removes the file only on a match, and
 * appendAgain hands the kept bytes to the writer and refreshes the record. The last two are meant
 * to alternate on one record, since each requires the file to be in the state the other left.
 */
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

// Closes the descriptor on every return path. A negative one is accepted and not closed, so the
// result of open can be wrapped before it is tested. Copying is deleted because two copies would
// close the same number twice.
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
    // Zero means the file ended before `to`; that fails like a read error, so a hash of a
    // shortened range never passes for the whole. An empty range skips the loop and succeeds with
    // the starting value.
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

Result<AppendedBytes> appendedBy(const Written& w) {
  const std::string& path = w.path;
  if (w.streamed)
    return Failed(fileError(ErrorKind::NotAFile, path, "is a stream; nothing can be taken back"));
  // O_NONBLOCK keeps the open from waiting on a named pipe; the S_ISREG test below then turns the
  // pipe away.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return Failed(fileError(ErrorKind::CannotOpen, path, systemReason()));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return Failed(fileError(ErrorKind::NotAFile, path, "is not a regular file"));
  AppendedBytes a;
  a.path = path;
  a.createdFile = w.created;
  a.sizeBefore = static_cast<std::int64_t>(w.sizeBefore);
  a.sizeAfter = static_cast<std::int64_t>(w.sizeBefore + w.bytes);
  a.device = static_cast<std::uint64_t>(st.st_dev);
  a.inode = static_cast<std::uint64_t>(st.st_ino);
  // An inode of 0 skips the identity test. Only a file that is too short is refused here: with 30
  // bytes added to 100, 130 or more pass, while takeBackAppend later insists on exactly 130.
  if ((w.inode != 0 && (w.device != a.device || w.inode != a.inode)) ||
      static_cast<std::int64_t>(st.st_size) < a.sizeAfter)
    return Failed(fileError(ErrorKind::CannotRead, path, "is not as the append left it"));
  // Kept apart from `bytes` because an empty append is kept too, with an empty string. It must be
  // set before the call below, which collects the bytes only when it is true.
  a.bytesKept = a.sizeAfter - a.sizeBefore <= kKeptAppendBytes;
  if (!hashRange(fd.get(), a.sizeBefore, a.sizeAfter, a.hash, a.bytesKept ? &a.bytes : nullptr))
    return Failed(fileError(ErrorKind::CannotRead, path, systemReason()));
  return a;
}

Result<void> takeBackAppend(const AppendedBytes& a) {
  // Opened for writing as well, so the descriptor that is checked and hashed is also the one that
  // is cut.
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
  if (a.inode != 0 && (static_cast<std::uint64_t>(st.st_dev) != a.device ||
                       static_cast<std::uint64_t>(st.st_ino) != a.inode))
    return Failed(fileError(ErrorKind::WrongFormat, a.path,
                            "was replaced by another file after the append; it is left as it is"));
  std::uint64_t hash = 0;
  // The size is compared first, so a file of another length is refused without reading the range.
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
  // With sizes 100 and 130 the file goes back to 100 bytes. A call interrupted by a signal is
  // repeated.
  do r = ::ftruncate(fd.get(), a.sizeBefore);
  while (r != 0 && errno == EINTR);
  if (r != 0) return Failed(fileError(ErrorKind::CannotWrite, a.path, systemReason()));
  return {};
}

Result<void> appendAgain(AppendedBytes& a) {
  if (!a.bytesKept)
    return Failed(fileError(ErrorKind::TooLarge, a.path,
                            "the append was too large to keep; it is not written again"));
  struct stat st {};
  const bool there = ::stat(a.path.c_str(), &st) == 0;
  const bool asLeft =
      a.createdFile
          ? !there
          : there && S_ISREG(st.st_mode) && static_cast<std::int64_t>(st.st_size) == a.sizeBefore &&
                (a.inode == 0 || (static_cast<std::uint64_t>(st.st_dev) == a.device &&
                                  static_cast<std::uint64_t>(st.st_ino) == a.inode));
  if (!asLeft)
    return Failed(fileError(ErrorKind::WrongFormat, a.path,
                            "was changed after the append was taken back; it is not written "
                            "again"));
  Result<Written> w = appendTextToFile(a.path, a.bytes);
  if (!w) return Failed(w.error());
  // Writing a removed file again creates a new one, usually with another inode. Without this
  // update the next takeBackAppend would take it for a replacement and refuse.
  a.device = w->device;
  a.inode = w->inode;
  return {};
}

}  // namespace mw
