/*
 * Draws a throttled, self-erasing status line from the job's own calls, with no thread, so it
 * changes only when show() is called.
 */
#include "cli/progress.h"

#include <unistd.h>

#include <cstdio>

namespace mw::cli {

LongJob::LongJob()
    : start_(Clock::now()), lastShown_(start_), terminal_(isatty(STDERR_FILENO) == 1) {}

LongJob::~LongJob() { done(); }

bool LongJob::stopRequested() const { return stop_.stopRequested(); }

void LongJob::show(const std::string& text) {
  if (!terminal_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < std::chrono::seconds(1)) return;
  // The first line skips this wait, as does the first after done(), which resets shown_.
  if (shown_ && now - lastShown_ < std::chrono::milliseconds(100)) return;
  lastShown_ = now;
  shown_ = true;
  std::fprintf(stderr, "\r\033[K%s", text.c_str());  // back to the line start, clear it
  std::fflush(stderr);
}

void LongJob::done() {
  if (!shown_) return;
  shown_ = false;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
}

}  // namespace mw::cli
