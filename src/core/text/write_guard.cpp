/*
 * Turns stop signals into failing writes and delivers them afterwards. The first guard installs
 * the handler, which only stores the signal's number in gCaught; writeBlock, into which a
 * GuardedStream's buffer drains, reads it before each block and fails. The last guard to end
 * restores the saved actions and raises the stored signal. So the stream has to be closed and the
 * write undone while a guard still lives.
 */
#include "core/text/write_guard.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

namespace mw {

namespace {

// Signals caught whatever the process did with them (unless it ignores them), and signals
// caught only while they are at their default action, which ends the process (a profiler's
// SIGPROF handler or a program's own SIGUSR1 use is left alone).
constexpr int kAlwaysCaught[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCaughtAtDefault[] = {SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM};
// Four plus five from the lists above. A signal added there must be counted here, or take() writes
// past the end of gSaved.
constexpr int kSignalCount = 9;

std::atomic<int> gCaught{0};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<InterruptDuringWrite> gInterrupt{InterruptDuringWrite::EndsTheProcess};

std::mutex gMutex;
int gActive = 0;  // guards alive
struct Saved {
  int signal = 0;
  struct sigaction previous {};
};
Saved gSaved[kSignalCount + 1];  // + SIGXFSZ
int gSavedCount = 0;

extern "C" void onStopSignal(int signal) {
  // The exchange succeeds only from 0, so a SIGTERM after a SIGINT leaves SIGINT stored.
  int none = 0;
  gCaught.compare_exchange_strong(none, signal);
}

void take(int signal, bool onlyAtDefault) {
  struct sigaction now {};
  if (::sigaction(signal, nullptr, &now) != 0) return;
  if (now.sa_handler == SIG_IGN && !(now.sa_flags & SA_SIGINFO)) return;
  if (onlyAtDefault && (now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO))) return;
  struct sigaction mine {};
  mine.sa_handler = onStopSignal;
  sigemptyset(&mine.sa_mask);
  // Interrupted calls that can be restarted resume; the write learns of the stop from gCaught, not
  // from EINTR.
  mine.sa_flags = SA_RESTART;
  if (::sigaction(signal, &mine, nullptr) == 0) gSaved[gSavedCount++] = {signal, now};
}

void install() {
  gSavedCount = 0;
  // Cleared before the first handler goes in; done later, it could wipe out a signal just caught.
  gCaught.store(0);
  for (int s : kAlwaysCaught) take(s, false);
  for (int s : kCaughtAtDefault) take(s, true);
  // A file-size limit is a failed write (EFBIG), not the end of the process.
  struct sigaction now {};
  if (::sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_DFL &&
      !(now.sa_flags & SA_SIGINFO)) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (::sigaction(SIGXFSZ, &ignore, nullptr) == 0) gSaved[gSavedCount++] = {SIGXFSZ, now};
  }
}

void restore() {
  for (int i = gSavedCount - 1; i >= 0; --i)
    ::sigaction(gSaved[i].signal, &gSaved[i].previous, nullptr);
  gSavedCount = 0;
}

// Stdio takes a count below size as a failed write, so an error returns the bytes that got
// through, not -1. When write accepts whole blocks, 2.5 MiB goes out as 1, 1 and 0.5 MiB with a
// look at gCaught before each.
extern "C" ssize_t writeBlock(void* cookie, const char* buf, size_t size) {
  auto* s = static_cast<GuardedStream::State*>(cookie);
  constexpr std::size_t kBlock = std::size_t{1} << 20;  // bytes between two looks at the flag
  std::size_t done = 0;
  while (done < size) {
    if (gCaught.load(std::memory_order_relaxed) != 0) {
      if (s->error == 0) s->error = EINTR;
      errno = EINTR;
      return static_cast<ssize_t>(done);
    }
    const ssize_t n = ::write(s->fd, buf + done, std::min(size - done, kBlock));
    if (n < 0) {
      // Back to the flag: a caught stop signal ends the loop there, while after another signal the
      // write is repeated.
      if (errno == EINTR) continue;
      if (s->error == 0) s->error = errno;
      return static_cast<ssize_t>(done);
    }
    done += static_cast<std::size_t>(n);
    s->bytes += static_cast<std::uint64_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

void setInterruptDuringWrite(InterruptDuringWrite answer) { gInterrupt.store(answer); }

WriteGuard::WriteGuard() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gActive++ == 0) install();
}

WriteGuard::~WriteGuard() {
  int signal = 0;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    if (--gActive > 0) return;
    restore();
    // Read after restore(), so no signal can reach onStopSignal between the two and be missed. The
    // raise comes once the mutex is free, since it may run a handler of the process.
    signal = gCaught.exchange(0);
  }
  if (signal == 0) return;
  if (signal == SIGINT && gInterrupt.load() == InterruptDuringWrite::FailsTheWrite) return;
  // The write is undone: the signal now does what it would have done without us.
  ::raise(signal);
}

int caughtStopSignal() { return gCaught.load(); }

const char* stopSignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "Ctrl+C";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGALRM:
      return "SIGALRM";
    case SIGUSR1:
      return "SIGUSR1";
    case SIGUSR2:
      return "SIGUSR2";
    case SIGXCPU:
      return "SIGXCPU (the CPU time limit)";
    case SIGVTALRM:
      return "SIGVTALRM";
    default:
      return "a signal";
  }
}

GuardedStream::GuardedStream(int fd) : state_(std::make_unique<State>()) {
  state_->fd = fd;
  cookie_io_functions_t io{};
  io.write = writeBlock;
  // No close function is given, so fclose leaves fd open. The cookie is the heap State, which must
  // outlive the stream.
  file_ = ::fopencookie(state_.get(), "wb", io);
  if (!file_) return;
  constexpr std::size_t kBuffer = std::size_t{1} << 18;
  buffer_ = std::make_unique<char[]>(kBuffer);
  std::setvbuf(file_, buffer_.get(), _IOFBF, kBuffer);
}

GuardedStream::~GuardedStream() {
  // Still flushes buffered bytes to fd, which must be open, but drops the result; only close()
  // reports a failure.
  if (file_) std::fclose(file_);
}

int GuardedStream::close() {
  if (!file_) return state_->error != 0 ? state_->error : EIO;
  const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
  std::fclose(file_);
  file_ = nullptr;
  // The recorded errno comes first because it names the cause; EIO stands for a flush that failed
  // without one.
  if (state_->error != 0) return state_->error;
  return flushed ? 0 : EIO;
}

}  // namespace mw
