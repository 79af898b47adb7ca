#include "core/text/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/text/encoding.h"
#include "core/text/write_beside.h"
#include "core/text/write_guard.h"

namespace mw {

namespace {

namespace fs = std::filesystem;

std::string reason(int err) {
  return err != 0 ? std::string(std::strerror(err)) : std::string("a write failed");
}

// The failure of a write whose undoing is said in `left` ("; the file was left as it was").
Failed writeFailed(int err, const std::string& path, std::string_view left = {}) {
  if (err == EPIPE)
    return fail(ErrorKind::ReaderGone, "the reader closed the pipe before the end", path);
  if (const int s = caughtStopSignal(); s != 0 && err == EINTR)
    return fail(ErrorKind::Stopped,
                std::string("stopped by ") + stopSignalName(s) + " before the end" +
                    std::string(left.empty() ? std::string_view("; nothing was written") : left),
                path);
  return fail(ErrorKind::CannotWrite, "cannot write: " + reason(err) + std::string(left), path);
}

// The errno of a stop signal caught so far (EINTR), or 0.
int stopped() { return caughtStopSignal() != 0 ? EINTR : 0; }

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
Result<Written> writeStream(std::FILE* f, bool own, const WriteBody& write,
                            const std::string& path) {
  const long before = std::ftell(f);
  int err = writeAndFlush(f, write);
  const long after = std::ftell(f);
  if (own) {
    errno = 0;
    if (std::fclose(f) != 0 && err == 0) err = errno != 0 ? errno : EIO;
  }
  if (err != 0) return writeFailed(err, path);
  Written w;
  w.path = path;
  w.streamed = true;
  if (before >= 0 && after >= before) w.bytes = static_cast<std::uint64_t>(after - before);
  return w;
}

Result<Written> writeOwnDescriptor(int fd, WriteMode mode, const WriteBody& write,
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
Result<Written> writeSpecial(const std::string& path, bool fifo, WriteMode mode,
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

// The file a path names, links resolved (a link stays a link: the file it points to is
// written); the path itself when it cannot be resolved.
fs::path resolvedTarget(const std::string& path) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(path, ec);
  return ec || resolved.empty() ? fs::path(path) : resolved;
}

// The new bytes, whole, in a fresh locked temporary beside target: its descriptor (open, at
// its end) and the bytes in it, or the failure with the temporary removed.
struct NewPart {
  int fd = -1;
  std::string path;  // "" for an unnamed one
  std::uint64_t bytes = 0;
};

void discard(const NewPart& part) {
  if (!part.path.empty()) ::unlink(part.path.c_str());
  ::close(part.fd);
}

// An unnamed file in the temporary folder, for the new part of an append to a file in a folder
// this process may not create files in (nothing is left behind whatever stops the process).
int unnamedTemporary() {
  const char* dir = std::getenv("TMPDIR");
  int fd = ::open(dir && *dir ? dir : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && dir && *dir) fd = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  return fd;
}

// `existing`: a file is at the path, which this leaves as it was whatever happens here; an
// append's part (`unnamed` allowed) may go to the temporary folder when the target's folder
// takes no new file.
Result<NewPart> writeNewPart(const fs::path& target, const std::string& path, mode_t mode,
                             bool keepMode, bool existing, bool unnamed, const WriteBody& write) {
  NewPart part;
  part.fd = createTemporary(target, part.path);
  if (part.fd < 0 && unnamed && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    part.path.clear();
    part.fd = unnamedTemporary();
  }
  if (part.fd < 0)
    return fail(ErrorKind::CannotOpen, "cannot create a file in its folder: " + reason(errno),
                path);
  if (keepMode) ::fchmod(part.fd, mode & 07777);  // the old file's permissions
  int err = 0;
  {
    GuardedStream out(part.fd);
    if (!out.file()) {
      err = errno != 0 ? errno : ENOMEM;
    } else {
      errno = 0;
      const bool ok = write(out.file());
      const int bodyErr = errno;
      err = out.close();
      if (err == 0 && !ok) err = bodyErr != 0 ? bodyErr : EIO;
      part.bytes = out.bytes();
    }
  }
  if (err == 0) err = stopped();
  if (err != 0) {
    discard(part);
    return writeFailed(err, path, existing ? "; the file was left as it was" : "");
  }
  return part;
}

// Opens the existing target and takes its lock, again if a rename put another file at the path
// meanwhile: the locked descriptor and its status, or -1 (errno set) when it cannot be opened.
int openLocked(const fs::path& target, int flags, struct stat& st, Result<bool>& locked,
               const std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(target.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return -1;
    locked = lockTarget(fd, path);
    struct stat named {};
    if (!locked || (::fstat(fd, &st) == 0 && ::stat(target.c_str(), &named) == 0 &&
                    named.st_dev == st.st_dev && named.st_ino == st.st_ino))
      return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

Result<Written> replaceRegular(const std::string& path, const struct stat* old,
                               const WriteBody& write) {
  const fs::path target = old ? resolvedTarget(path) : fs::path(path);
  Result<NewPart> part = writeNewPart(target, path, old ? old->st_mode : 0, old != nullptr,
                                      old != nullptr, false, write);
  if (!part) return Failed(std::move(part.error()));
  Written w;
  w.path = path;
  w.created = old == nullptr;
  w.sizeBefore = old ? static_cast<std::uint64_t>(old->st_size) : 0;
  w.bytes = part->bytes;
  // The old file's lock while renaming over it, so an append to it in progress ends first.
  int oldFd = -1;
  if (old) {
    struct stat st {};
    Result<bool> locked;
    oldFd = openLocked(target, O_RDONLY | O_NONBLOCK, st, locked, path);
    if (oldFd >= 0 && !locked) {
      ::close(oldFd);
      discard(*part);
      return Failed(std::move(locked.error()));
    }
    // A note of a killed append to the old file means nothing once it is replaced.
    if (oldFd >= 0 && *locked) ::unlink(appendNotePath(target).c_str());
  }
  int err = stopped();
  if (err == 0 && ::rename(part->path.c_str(), target.c_str()) != 0) err = errno;
  struct stat st {};
  if (err == 0 && ::fstat(part->fd, &st) == 0) {
    w.device = st.st_dev;
    w.inode = st.st_ino;
  }
  if (oldFd >= 0) ::close(oldFd);
  ::close(part->fd);
  if (err != 0) {
    ::unlink(part->path.c_str());
    return writeFailed(err, path, old ? "; the file was left as it was" : "");
  }
  return w;
}

// Copies the new part to the end of fd (which holds `before` bytes) in the kernel, in pieces
// between which a stop signal is looked for; the errno of a failure, or 0.
int copyToEnd(int from, int to, std::uint64_t before, std::uint64_t length) {
  constexpr std::size_t kPiece = std::size_t{8} << 20;  // bytes
  loff_t in = 0;
  auto out = static_cast<loff_t>(before);
  bool kernelCopy = true;
  std::unique_ptr<char[]> buf;
  while (static_cast<std::uint64_t>(in) < length) {
    if (caughtStopSignal() != 0) return EINTR;
    const auto want = static_cast<std::size_t>(
        std::min<std::uint64_t>(kPiece, length - static_cast<std::uint64_t>(in)));
    ssize_t n = -1;
    if (kernelCopy) {
      n = ::copy_file_range(from, &in, to, &out, want, 0);
      if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                    errno == EBADF)) {
        kernelCopy = false;
        continue;
      }
    } else {
      if (!buf) buf = std::make_unique<char[]>(kPiece);
      n = ::pread(from, buf.get(), want, in);
      if (n > 0) {
        ssize_t put = 0;
        while (put < n) {
          const ssize_t m = ::pwrite(to, buf.get() + put, static_cast<std::size_t>(n - put), out);
          if (m < 0) {
            if (errno == EINTR) continue;
            return errno;
          }
          put += m;
          out += m;
        }
        in += n;
      }
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // the temporary is shorter than what was written to it
  }
  return 0;
}

// A new file for an append: the whole part linked into place, never seen half written. False
// (the part kept) when a file appeared at the path meanwhile, which is then appended to.
bool linkNewFile(const NewPart& part, const fs::path& target, int& err) {
  err = 0;
  if (::link(part.path.c_str(), target.c_str()) == 0) {
    ::unlink(part.path.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // A file system without hard links: renamed into place unless a file is there.
  if (::renameat2(AT_FDCWD, part.path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno == EEXIST) return false;
  if (errno == EINVAL || errno == ENOSYS) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) return false;
    if (::rename(part.path.c_str(), target.c_str()) == 0) return true;
  }
  err = errno;
  return true;
}

Result<Written> appendRegular(const std::string& path, bool exists, const WriteBody& write) {
  const fs::path target = exists ? resolvedTarget(path) : fs::path(path);
  Result<NewPart> part = writeNewPart(target, path, 0, false, exists, exists, write);
  if (!part) return Failed(std::move(part.error()));
  Written w;
  w.path = path;
  w.bytes = part->bytes;
  if (!exists) {
    int err = 0;
    struct stat st {};
    ::fstat(part->fd, &st);
    if (linkNewFile(*part, target, err)) {
      ::close(part->fd);
      if (err != 0) {
        ::unlink(part->path.c_str());
        return fail(ErrorKind::CannotOpen, "cannot create the file: " + reason(err), path);
      }
      w.created = true;
      w.device = st.st_dev;
      w.inode = st.st_ino;
      return w;
    }
  }
  struct stat st {};
  Result<bool> locked;
  const int fd = openLocked(target, O_WRONLY | O_NONBLOCK, st, locked, path);
  if (fd < 0) {
    const int err = errno;
    discard(*part);
    return fail(ErrorKind::CannotOpen, "cannot open for appending: " + reason(err), path);
  }
  if (!locked) {
    ::close(fd);
    discard(*part);
    return Failed(std::move(locked.error()));
  }
  if (!S_ISREG(st.st_mode)) {
    // Replaced by something else between the check and the open.
    ::close(fd);
    discard(*part);
    return fail(ErrorKind::NotAFile, "is not a regular file", path);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // What a killed append to this file left is cut back before this one starts.
  const std::string note = appendNotePath(target);
  // (Only under the lock: without locks a note may be a live writer's.)
  if (*locked && finishKilledAppend(fd, note) > 0) ::fstat(fd, &st);
  const auto before = static_cast<std::uint64_t>(st.st_size);
  w.sizeBefore = before;
  w.device = st.st_dev;
  w.inode = st.st_ino;
  // Without a note (a folder only the file may be written in) a SIGKILL could not be undone;
  // everything else still is.
  const bool noted = w.bytes > 0 && writeAppendNote(note, st.st_dev, st.st_ino, before, w.bytes);
  int err = stopped();
  if (err == 0) err = copyToEnd(part->fd, fd, before, w.bytes);
  bool undone = true;
  if (err != 0) undone = ::ftruncate(fd, static_cast<off_t>(before)) == 0;
  if (noted && undone) ::unlink(note.c_str());
  ::close(fd);
  discard(*part);
  if (err != 0)
    return writeFailed(
        err, path,
        undone ? "; the file was left as it was" : "; what was written could not be taken back");
  return w;
}

Result<Written> writeRegularOrFail(const std::string& path, WriteMode mode,
                                   const WriteBody& write) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT)
      return fail(ErrorKind::CannotOpen, "cannot open for writing: " + reason(errno), path);
    // A new file in a folder that is not there is said before anything is written.
    const fs::path p(path);
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    struct stat d {};
    if (::stat(dir.c_str(), &d) != 0)
      return fail(ErrorKind::CannotOpen, "cannot create the file: " + reason(errno), path);
    return mode == WriteMode::Append ? appendRegular(path, false, write)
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
  if (mode == WriteMode::Append) {
    // Bytes of one byte a character added to a text of two or four would spoil it.
    if (Result<TextBody> text = textBody(firstBytesOf(path)); !text)
      return fail(ErrorKind::WrongFormat, text.error().message + "; nothing was added to it", path);
    return appendRegular(path, true, write);
  }
  return replaceRegular(path, &st, write);
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::uint64_t finishInterruptedAppend(const std::string& path) {
  return finishKilledAppendAt(path);
}

bool isStandardOutput(const std::string& path) { return path.empty() || path == "-"; }

Result<Written> writeOutput(const std::string& path, WriteMode mode, const WriteBody& write) {
  if (isStandardOutput(path)) return writeStream(stdout, false, write, "standard output");
  if (const int fd = ownDescriptor(path); fd >= 0) return writeOwnDescriptor(fd, mode, write, path);
  // Signals are caught from here until everything is undone or in place; the guard's end may
  // then end the process by the signal that came.
  Result<Written> r;
  {
    WriteGuard guard;
    r = writeRegularOrFail(path, mode, write);
  }
  return r;
}

Result<void> refuseOutputOverInput(const std::string& output, std::span<const InputFile> inputs) {
  struct stat out {};
  bool exists = false;
  const bool toStdout = isStandardOutput(output);
  if (toStdout)
    exists = ::fstat(STDOUT_FILENO, &out) == 0;
  else
    exists = ::stat(output.c_str(), &out) == 0;
  // Streams (pipes, devices) are not files an output could destroy.
  if (exists && !S_ISREG(out.st_mode)) return {};
  if (toStdout && !exists) return {};
  std::error_code ec;
  const fs::path outPath = exists ? fs::path() : fs::weakly_canonical(fs::absolute(output, ec), ec);
  for (const InputFile& input : inputs) {
    if (input.path.empty() || input.path == "-") continue;
    bool same = false;
    if (exists) {
      struct stat in {};
      same = ::stat(input.path.c_str(), &in) == 0 && sameFile(in, out);
    } else {
      std::error_code ec2;
      const fs::path inPath = fs::weakly_canonical(fs::absolute(input.path, ec2), ec2);
      same = !ec2 && inPath == outPath;
    }
    if (!same) continue;
    const std::string what = input.role.empty() ? input.path : input.path + ", " + input.role;
    if (toStdout)
      return fail(ErrorKind::OutputIsInput, "standard output is also an input of this command (" +
                                                what + "); writing it would destroy what is read");
    return fail(
        ErrorKind::OutputIsInput,
        "is also an input of this command (" + what + "); writing it would destroy what is read",
        output);
  }
  return {};
}

Result<void> refuseOutputOverInput(const std::string& output, std::span<const std::string> inputs) {
  std::vector<InputFile> files;
  files.reserve(inputs.size());
  for (const std::string& p : inputs) files.push_back({p, {}});
  return refuseOutputOverInput(output, std::span<const InputFile>(files));
}

}  // namespace mw
