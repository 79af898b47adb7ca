// Long jobs of the CLI: Ctrl+C asks them to stop instead of killing the process, and a job
// that runs longer than a second shows a progress line on standard error when that is a
// terminal (nothing when it is piped or redirected, so logs and scripts see no progress).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace mw::cli {

// While one lives, SIGINT (Ctrl+C) sets stopRequested() instead of ending the process; a
// second Ctrl+C ends it at once. The previous handler comes back when it is destroyed.
class StopOnInterrupt {
 public:
  StopOnInterrupt();
  ~StopOnInterrupt();
  StopOnInterrupt(const StopOnInterrupt&) = delete;
  StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;
  // The flag the job polls (set from the signal handler).
  const std::atomic<bool>& flag() const;
  bool stopRequested() const { return flag().load(); }

 private:
  void (*previous_)(int) = nullptr;
};

// "WHAT: N% (S s, Ctrl+C stops)" on standard error, redrawn in place about every quarter
// second once the job has run for a second, and only when standard error is a terminal. The
// job reports its percentage with set() from any thread; the line is cleared when the job ends.
class ProgressLine {
 public:
  explicit ProgressLine(std::string what);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  void set(int percent) { percent_.store(percent, std::memory_order_relaxed); }
  // Ends the line (clears it) before anything else is printed; the destructor does it too.
  void finish();

 private:
  void run();
  std::string what_;
  std::atomic<int> percent_{0};
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool shown_ = false;
  std::thread ticker_;
};

}  // namespace mw::cli
