#include "cli/long_job.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <utility>

namespace mw::cli {

namespace {

// Lock-free, so setting it is safe in a signal handler.
std::atomic<bool> gStop{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int) {
  gStop.store(true);
  // A second Ctrl+C is not ignored: it ends the process as usual.
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace

StopOnInterrupt::StopOnInterrupt() {
  gStop.store(false);
  previous_ = std::signal(SIGINT, onInterrupt);
  if (previous_ == SIG_ERR) previous_ = SIG_DFL;
}

StopOnInterrupt::~StopOnInterrupt() { std::signal(SIGINT, previous_); }

const std::atomic<bool>& StopOnInterrupt::flag() const { return gStop; }

ProgressLine::ProgressLine(std::string what)
    : what_(std::move(what)), start_(std::chrono::steady_clock::now()) {
  if (isatty(STDERR_FILENO)) ticker_ = std::thread([this] { run(); });
}

ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::finish() {
  if (!ticker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  wake_.notify_one();
  ticker_.join();
  if (shown_) {
    std::fputs("\r\033[K", stderr);  // back to the start of the line and clear it
    std::fflush(stderr);
  }
}

void ProgressLine::run() {
  using namespace std::chrono;
  std::unique_lock<std::mutex> lock(mutex_);
  // Quiet for the first second: most jobs are over by then.
  if (wake_.wait_until(lock, start_ + seconds(1), [this] { return done_; })) return;
  std::string shown;
  for (;;) {
    const double elapsed = duration<double>(steady_clock::now() - start_).count();
    char text[256];
    std::snprintf(text, sizeof text, "%s: %d%% (%.0f s, Ctrl+C stops)", what_.c_str(),
                  percent_.load(std::memory_order_relaxed), elapsed);
    if (shown != text) {
      shown = text;
      std::fprintf(stderr, "\r%s\033[K", text);
      std::fflush(stderr);
      shown_ = true;
    }
    if (wake_.wait_for(lock, milliseconds(250), [this] { return done_; })) return;
  }
}

}  // namespace mw::cli
