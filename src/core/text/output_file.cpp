#include "core/text/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace mw {

namespace {

namespace fs = std::filesystem;

std::string reason(int err) {
  return err != 0 ? std::string(std::strerror(err)) : std::string("a write failed");
}

Failed writeFailed(int err, const std::string& path, std::string_view extra = {}) {
  if (err == EPIPE)
    return fail(ErrorKind::ReaderGone, "the reader closed the pipe before the end", path);
  return fail(ErrorKind::CannotWrite, "cannot write: " + reason(err) + std::string(extra), path);
}

// The descriptor a path names when it is one of this process's own (/dev/stdout,
// /dev/fd/1, /proc/self/fd/3): written through that descriptor, at the place it stands,
// rather than opened again from its start. -1 for any other path.
int ownDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.rfind(prefix, 0) != 0) continue;
    const char* first = path.data() + prefix.size();
    const char* last = path.data() + path.size();
    int fd = -1;
    const auto r = std::from_chars(first, last, fd);
    if (r.ec == std::errc() && r.ptr == last && first != last && fd >= 0) return fd;
  }
  return -1;
}

// Writes through f and flushes it; the errno of the first failure, or 0.
int writeAndFlush(std::FILE* f, const WriteBody& write) {
  errno = 0;
  const bool ok = write(f);
  int err = ok ? 0 : (errno != 0 ? errno : EIO);
  errno = 0;
  if (std::fflush(f) != 0 && err == 0) err = errno != 0 ? errno : EIO;
  if (std::ferror(f) && err == 0) err = EIO;
  return err;
}

// A stream that is not a regular file: standard output, a descriptor of ours, a device or a
// named pipe. Nothing can be taken back once it went out.
Result<void> writeStream(std::FILE* f, bool own, const WriteBody& write, const std::string& path) {
  int err = writeAndFlush(f, write);
  if (own) {
    errno = 0;
    if (std::fclose(f) != 0 && err == 0) err = errno != 0 ? errno : EIO;
  }
  if (err != 0) return writeFailed(err, path);
  return {};
}

Result<void> writeOwnDescriptor(int fd, WriteMode mode, const WriteBody& write,
                                const std::string& path) {
  if (fd == STDOUT_FILENO) return writeStream(stdout, false, write, path);
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (copy < 0)
    return fail(ErrorKind::CannotOpen, "cannot open for writing: " + reason(errno), path);
  std::FILE* f = ::fdopen(copy, mode == WriteMode::Append ? "ab" : "wb");
  if (!f) {
    const int err = errno;
    ::close(copy);
    return fail(ErrorKind::CannotOpen, "cannot open for writing: " + reason(err), path);
  }
  return writeStream(f, true, write, path);
}

// A named pipe or a character device (/dev/null, a terminal): opened without waiting, so a
// pipe with no reader is refused at once (ENXIO) instead of blocking until one comes.
Result<void> writeSpecial(const std::string& path, bool fifo, WriteMode mode,
                          const WriteBody& write) {
  const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | (mode == WriteMode::Append ? O_APPEND : 0);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    if (fifo && errno == ENXIO)
      return fail(ErrorKind::NotAFile, "is a named pipe with no reader", path);
    return fail(ErrorKind::CannotOpen, "cannot open for writing: " + reason(errno), path);
  }
  // The reader is there: writes may now wait for it to read, as a pipe's writes do.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    const int err = errno;
    ::close(fd);
    return fail(ErrorKind::CannotOpen, "cannot open for writing: " + reason(err), path);
  }
  return writeStream(f, true, write, path);
}

// A fresh temporary beside `target` (same folder, so the rename cannot cross file systems),
// created with the permissions a new file gets (0666 less the umask).
int createTemporary(const fs::path& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = (dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                       std::to_string(counter++) + ".tmp"))
                   .string();
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

Result<void> replaceRegular(const std::string& path, const struct stat* old,
                            const WriteBody& write) {
  // A symbolic link stays a link: the file it points to is replaced.
  std::error_code ec;
  fs::path target = path;
  if (old) {
    fs::path resolved = fs::canonical(path, ec);
    if (!ec) target = std::move(resolved);
  }
  std::string temp;
  const int fd = createTemporary(target, temp);
  if (fd < 0)
    return fail(ErrorKind::CannotOpen, "cannot create a file in its folder: " + reason(errno),
                path);
  if (old) ::fchmod(fd, old->st_mode & 07777);  // the old file's permissions
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(ErrorKind::CannotOpen, "cannot open for writing: " + reason(err), path);
  }
  int err = writeAndFlush(f, write);
  errno = 0;
  if (std::fclose(f) != 0 && err == 0) err = errno != 0 ? errno : EIO;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return writeFailed(err, path, old ? "; the file was left as it was" : "");
  }
  return {};
}

Result<void> appendRegular(const std::string& path, const WriteBody& write) {
  bool created = true;
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0)
    return fail(ErrorKind::CannotOpen,
                std::string(created ? "cannot create the file: " : "cannot open for appending: ") +
                    reason(errno),
                path);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Replaced by something else between the check and the open.
    ::close(fd);
    return fail(ErrorKind::NotAFile, "is not a regular file", path);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const off_t before = st.st_size;
  std::FILE* f = ::fdopen(fd, "ab");
  if (!f) {
    const int err = errno;
    ::close(fd);
    if (created) ::unlink(path.c_str());
    return fail(ErrorKind::CannotOpen, "cannot open for appending: " + reason(err), path);
  }
  int err = writeAndFlush(f, write);
  // Whole or nothing: cut what this call wrote off again while the file is still open.
  bool undone = true;
  if (err != 0 && !created) undone = ::ftruncate(::fileno(f), before) == 0;
  errno = 0;
  if (std::fclose(f) != 0 && err == 0) {
    err = errno != 0 ? errno : EIO;
    if (!created) undone = ::truncate(path.c_str(), before) == 0;
  }
  if (err == 0) return {};
  if (created) undone = ::unlink(path.c_str()) == 0;
  return writeFailed(err, path,
                     undone ? (created ? "; nothing was written" : "; the file was left as it was")
                            : "; what was written could not be taken back");
}

}  // namespace

bool isStandardOutput(const std::string& path) { return path.empty() || path == "-"; }

Result<void> writeOutput(const std::string& path, WriteMode mode, const WriteBody& write) {
  if (isStandardOutput(path)) return writeStream(stdout, false, write, "standard output");
  if (const int fd = ownDescriptor(path); fd >= 0) return writeOwnDescriptor(fd, mode, write, path);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT)
      return fail(ErrorKind::CannotOpen, "cannot open for writing: " + reason(errno), path);
    return mode == WriteMode::Append ? appendRegular(path, write)
                                     : replaceRegular(path, nullptr, write);
  }
  if (S_ISDIR(st.st_mode)) return fail(ErrorKind::IsFolder, "is a folder, not a file", path);
  if (S_ISFIFO(st.st_mode)) return writeSpecial(path, true, mode, write);
  if (S_ISCHR(st.st_mode)) return writeSpecial(path, false, mode, write);
  if (!S_ISREG(st.st_mode))
    return fail(ErrorKind::NotAFile,
                S_ISSOCK(st.st_mode) ? "is a socket, not a file that can be written"
                                     : "is a block device, not a file that can be written",
                path);
  return mode == WriteMode::Append ? appendRegular(path, write) : replaceRegular(path, &st, write);
}

Result<void> refuseOutputOverInput(const std::string& output, std::span<const std::string> inputs) {
  if (isStandardOutput(output)) return {};
  struct stat out {};
  const bool exists = ::stat(output.c_str(), &out) == 0;
  // Streams (pipes, devices) are not files an output could destroy.
  if (exists && !S_ISREG(out.st_mode)) return {};
  std::error_code ec;
  const fs::path outPath = fs::absolute(output, ec).lexically_normal();
  for (const std::string& input : inputs) {
    if (input.empty() || input == "-") continue;
    bool same = false;
    if (exists) {
      struct stat in {};
      same = ::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
    } else {
      same = fs::absolute(input, ec).lexically_normal() == outPath;
    }
    if (same)
      return fail(
          ErrorKind::OutputIsInput,
          "is also an input of this command (" + input + "); writing it would destroy what is read",
          output);
  }
  return {};
}

}  // namespace mw
