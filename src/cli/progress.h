// Progress and Ctrl+C for a long command: a job that runs past a second shows a progress line
// on standard error when that is a terminal (nothing when piped), and SIGINT asks it to stop
// instead of killing the process, so it can report what it has.
#pragma once

#include <chrono>
#include <string>

#include "cli/fail.h"  // kExitInterrupted
#include "cli/long_job.h"

namespace mw::cli {

// One long job. While it lives, SIGINT sets stopRequested() instead of ending the process; the
// previous handler is restored when it ends.
class LongJob {
 public:
  LongJob();
  ~LongJob();
  LongJob(const LongJob&) = delete;
  LongJob& operator=(const LongJob&) = delete;

  // True once Ctrl+C was pressed. Safe to poll often.
  bool stopRequested() const;
  // Shows `text` as the progress line (replacing the last one) once the job has run for a
  // second, on a terminal only, at most ten times a second.
  void show(const std::string& text);
  // Clears the progress line, if one was shown.
  void done();

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_;
  Clock::time_point lastShown_;
  bool terminal_ = false;
  bool shown_ = false;
  StopOnInterrupt stop_;  // the CLI's one Ctrl+C handler (long_job.h)
};

}  // namespace mw::cli
