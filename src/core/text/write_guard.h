// What the one writer does about signals while it writes a regular file. A signal that would
// end the process part-way through (Ctrl+C, TERM, HUP, QUIT, and ALRM, USR1, USR2, XCPU, VTALRM
// while they are left at their default action) is caught instead: the write stops at its next
// block, is undone (the temporary removed, an append cut back), and only then does the signal
// take its ordinary course, so the process ends as it would have, with nothing torn behind it.
// A signal the process ignores stays ignored. A file-size limit (SIGXFSZ, `ulimit -f`) is
// ignored during the write, so it shows as a write failing with "File too large" that is
// rolled back like a full disk. SIGKILL cannot be caught: what it leaves is cleaned up by the
// next write to the same file (see output_file.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace mw {

// What Ctrl+C (SIGINT) does once the write it stopped is undone.
enum class InterruptDuringWrite {
  EndsTheProcess,  // the default: SIGINT takes its ordinary course (a handler of the process
                   // runs; without one the process ends by the signal)
  FailsTheWrite,   // the write fails with ErrorKind::Stopped and the process goes on (the CLI,
                   // which then exits with 130 and says what was left)
};
void setInterruptDuringWrite(InterruptDuringWrite answer);

// While one lives, the signals above are caught (the first one is kept). The last one to end
// puts the process's own actions back and lets a caught signal take its course. Undo the
// write before it ends: after that the process may be gone.
class WriteGuard {
 public:
  WriteGuard();
  ~WriteGuard();
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;
};

// The signal caught while a guard lives, or 0. Safe to poll from any thread.
int caughtStopSignal();
// How the message names it: "Ctrl+C" for SIGINT, "SIGTERM", "SIGHUP" ...
const char* stopSignalName(int signal);

// A stdio stream over a descriptor for a write body: large blocks go straight to fd, the
// bytes that reached the file are counted, and once a stop signal was caught every further
// write fails (EINTR), so a body of any length stops within one block.
class GuardedStream {
 public:
  // A stream over fd (not closed by this object); file() is null when it cannot be made.
  explicit GuardedStream(int fd);
  ~GuardedStream();
  GuardedStream(const GuardedStream&) = delete;
  GuardedStream& operator=(const GuardedStream&) = delete;

  std::FILE* file() const { return file_; }
  // Flushes and closes the stream; the errno of the first failure of any write, or 0.
  int close();
  std::uint64_t bytes() const { return state_->bytes; }

  struct State {
    int fd = -1;
    std::uint64_t bytes = 0;
    int error = 0;  // the first write's errno
  };

 private:
  std::unique_ptr<State> state_;
  std::unique_ptr<char[]> buffer_;
  std::FILE* file_ = nullptr;
};

}  // namespace mw
