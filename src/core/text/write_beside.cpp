/*
 * Tells a killed write from one still running and clears up after it. Creating a temporary first
 * sweeps the target's folder, where the name pattern, the PID and the flock are checked in that
 * order before anything is removed. For appends, recovery reads the note, compares it with the
 * open file and truncates. finishKilledAppend relies on its caller for the lock, while
 * finishKilledAppendAt takes it without waiting and gives up when it is held.
 */
#include "core/text/write_beside.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include "core/text/write_guard.h"

namespace mw {

namespace fs = std::filesystem;

namespace {

fs::path folderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whether a process with this PID runs on this host (one of another user counts: EPERM).
bool alive(long pid) {
  // Signal 0 delivers nothing and only probes. pid > 0 is tested first because kill takes 0 and
  // negative numbers as process groups.
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

}  // namespace

bool isTemporaryName(const std::string& name, const std::string& targetName, long& pid) {
  const std::string prefix = "." + targetName + ".";
  if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - 4, 4, ".tmp") != 0)
    return false;
  // For target x.cat, the name .x.cat.4711-0.tmp leaves 4711-0: the dash is at 4 and the PID is
  // 4711. A second dash would fall in the part that must be all digits, so such a name is refused.
  const std::string_view middle =
      std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4);
  const std::size_t dash = middle.find('-');
  if (dash == std::string_view::npos || !allDigits(middle.substr(0, dash)) ||
      !allDigits(middle.substr(dash + 1)))
    return false;
  const auto r = std::from_chars(middle.data(), middle.data() + dash, pid);
  return r.ec == std::errc() && pid > 0;
}

int removeLeftovers(const fs::path& target) {
  const fs::path dir = folderOf(target);
  const std::string targetName = target.filename().string();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    long pid = 0;
    // This process's own temporaries carry a live PID, so a write to the same target in another
    // thread keeps its file.
    if (!isTemporaryName(name, targetName, pid) || alive(pid)) continue;
    const std::string path = (dir / name).string();
    // O_NOFOLLOW refuses a symbolic link under that name, and O_NONBLOCK keeps a named pipe from
    // blocking the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {
    }, named{};
    // Not locked by a writer anywhere, a regular file, and still the file of that name.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        S_ISREG(opened.st_mode) && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
        ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(d);
  return removed;
}

int createTemporary(const fs::path& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  removeLeftovers(target);
  const fs::path dir = folderOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = (dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                       std::to_string(counter++) + ".tmp"))
                   .string();
    // O_EXCL fails on an existing name instead of sharing the file. Only that failure moves on to
    // the next number; another one returns at once with its errno.
    const int fd = ::open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Held until the descriptor closes: the mark of a live writer (no-op without locks).
      ::flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Polls instead of blocking in flock: the stop handler is installed with SA_RESTART, so a blocked
// flock would resume without a look at the caught signal or the deadline. The lock is tried first
// in each round, so a free target is locked even when a signal was already caught.
Result<bool> lockTarget(int fd, const std::string& path) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + minutes(1);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;  // no locks here (ENOLCK, EINVAL): written without
    if (const int s = caughtStopSignal(); s != 0)
      return fail(ErrorKind::Stopped,
                  std::string("stopped by ") + stopSignalName(s) +
                      " while waiting for another program to finish writing it; nothing was "
                      "written",
                  path);
    if (steady_clock::now() > deadline)
      return fail(ErrorKind::CannotWrite,
                  "another program has been writing it for a minute (it holds the file's "
                  "lock); nothing was written",
                  path);
    std::this_thread::sleep_for(milliseconds(5));
  }
}

std::string appendNotePath(const fs::path& target) {
  // For dir/x.cat this gives dir/.x.cat.append; lacking the .tmp ending, it is passed over by
  // removeLeftovers.
  return (folderOf(target) / ("." + target.filename().string() + ".append")).string();
}

bool writeAppendNote(const std::string& notePath, dev_t dev, ino_t ino, std::uint64_t before,
                     std::uint64_t length) {
  const int fd =
      ::open(notePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The heading takes 27 bytes and four numbers of up to 20 digits with their separators 84, so at
  // most 111 are used.
  char text[160];
  const int n = std::snprintf(
      text, sizeof text, "mwbench append in progress\n%ju %ju %" PRIu64 " %" PRIu64 "\n",
      static_cast<std::uintmax_t>(dev), static_cast<std::uintmax_t>(ino), before, length);
  const bool ok = n > 0 && ::write(fd, text, static_cast<std::size_t>(n)) == n;
  ::close(fd);
  if (!ok) ::unlink(notePath.c_str());
  return ok;
}

// Device and inode must match the open file, so a note that outlived a replaced target does not
// cut the new one. fd must be open for writing, or ftruncate fails.
std::uint64_t finishKilledAppend(int fd, const std::string& notePath) {
  const int note = ::open(notePath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (note < 0) return 0;
  char text[160] = {};
  const ssize_t n = ::read(note, text, sizeof text - 1);
  ::close(note);
  std::uintmax_t dev = 0, ino = 0;
  std::uint64_t before = 0, length = 0;
  struct stat st {};
  std::uint64_t cut = 0;
  if (n > 0 &&
      std::sscanf(text, "mwbench append in progress\n%ju %ju %" SCNu64 " %" SCNu64, &dev, &ino,
                  &before, &length) == 4 &&
      ::fstat(fd, &st) == 0 && static_cast<std::uintmax_t>(st.st_dev) == dev &&
      static_cast<std::uintmax_t>(st.st_ino) == ino) {
    // With before 1000 and length 200, a size of 1100 is cut to 1000 and 100 is returned; sizes
    // 1000, 1200 and 1300 are left.
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Part of the new part only: cut back. The whole of it (killed after the last byte), the
    // old size, or any other size (the file was changed since by something else): left.
    if (size > before && size < before + length && ::ftruncate(fd, static_cast<off_t>(before)) == 0)
      cut = size - before;
  }
  ::unlink(notePath.c_str());
  return cut;
}

std::uint64_t finishKilledAppendAt(const std::string& path) {
  const fs::path target = path;
  const std::string note = appendNotePath(target);
  struct stat st {};
  if (::lstat(note.c_str(), &st) != 0) return 0;  // the usual case: one look, nothing to do
  // Only a regular file (opening a named pipe would disturb it), only with the lock: a live
  // writer holds it while its note exists.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // The type is checked again through the descriptor, since the path may lead to another file by
  // now.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  std::uint64_t cut = 0;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
    cut = finishKilledAppend(fd, note);
  ::close(fd);
  return cut;
}

}  // namespace mw
