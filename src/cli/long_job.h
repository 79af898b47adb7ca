// Long jobs of the CLI: Ctrl+C asks them to stop instead of killing the process, and a job
// that runs longer than a second shows a progress line on standard error when that is a
// terminal (nothing when it is piped or redirected, so logs and scripts see no progress).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "cli/fail.h"  // kExitInterrupted, failInterrupted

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

// One long job: Ctrl+C stops it (StopOnInterrupt) and, once it has run for a second and only
// when standard error is a terminal, a progress line is redrawn in place about every quarter
// second, in one of two forms: "WHAT: N% (S s, Ctrl+C stops)" from set(percent), or the text
// last given to show(text) (what the job is doing, in its own words). Both may be called from
// any thread. The line is cleared when the job ends. A job started while another runs (a
// read inside `assign`) is a step of that one: it shows its progress on the outer job's line
// and stops with it.
// How a job's messages name the file it reads: "-" is "standard input".
inline std::string readName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

class LongJob {
 public:
  explicit LongJob(std::string what);
  ~LongJob();
  LongJob(const LongJob&) = delete;
  LongJob& operator=(const LongJob&) = delete;

  bool stopRequested() const { return stopFlag().load(); }
  const std::atomic<bool>& stopFlag() const;
  // The percentage form.
  void set(int percent);
  // The text form (replaces the percentage).
  void show(std::string text);
  // Ends the line (clears it) before anything else is printed; the destructor does it too.
  void finish();

 private:
  void run();
  std::string line(double elapsed);
  std::string what_;
  std::atomic<int> percent_{0};
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string text_;  // the text form, when given
  bool done_ = false;
  bool shown_ = false;
  LongJob* outer_ = nullptr;  // the job this one is a step of
  std::optional<StopOnInterrupt> stop_;
  std::thread ticker_;
};

}  // namespace mw::cli
