#include "cli/long_job.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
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

// The flag is never cleared: a Ctrl+C that came while an earlier step ran (the read of a
// catalog that ended before it looked at the flag) still stops the steps after it. A
// command is one run of the process, so nothing is to be resumed after a stop.
StopOnInterrupt::StopOnInterrupt() {
  previous_ = std::signal(SIGINT, onInterrupt);
  if (previous_ == SIG_ERR) previous_ = SIG_DFL;
}

StopOnInterrupt::~StopOnInterrupt() { std::signal(SIGINT, previous_); }

const std::atomic<bool>& StopOnInterrupt::flag() const { return gStop; }

namespace {
LongJob* gRunning = nullptr;  // the outermost job (jobs start and end on the main thread)
}  // namespace

LongJob::LongJob(std::string what)
    : what_(std::move(what)), start_(std::chrono::steady_clock::now()), outer_(gRunning) {
  if (outer_) return;
  gRunning = this;
  stop_.emplace();
  if (isatty(STDERR_FILENO)) ticker_ = std::thread([this] { run(); });
}

LongJob::~LongJob() {
  finish();
  if (gRunning == this) gRunning = nullptr;
}

const std::atomic<bool>& LongJob::stopFlag() const {
  return outer_ ? outer_->stopFlag() : stop_->flag();
}

void LongJob::set(int percent) {
  if (outer_) {
    if (percent_.exchange(percent, std::memory_order_relaxed) != percent)
      outer_->show(what_ + ": " + std::to_string(percent) + "% (Ctrl+C stops)");
    return;
  }
  percent_.store(percent, std::memory_order_relaxed);
}

void LongJob::show(std::string text) {
  if (outer_) return outer_->show(std::move(text));
  std::lock_guard<std::mutex> lock(mutex_);
  text_ = std::move(text);
}

void LongJob::finish() {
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

std::string LongJob::line(double elapsed) {
  if (!text_.empty()) return text_;
  char text[256];
  std::snprintf(text, sizeof text, "%s: %d%% (%.0f s, Ctrl+C stops)", what_.c_str(),
                percent_.load(std::memory_order_relaxed), elapsed);
  return text;
}

void LongJob::run() {
  using namespace std::chrono;
  std::unique_lock<std::mutex> lock(mutex_);
  // Quiet for the first second: most jobs are over by then.
  if (wake_.wait_until(lock, start_ + seconds(1), [this] { return done_; })) return;
  std::string shown;
  for (;;) {
    const std::string text = line(duration<double>(steady_clock::now() - start_).count());
    if (shown != text) {
      shown = text;
      std::fprintf(stderr, "\r%s\033[K", text.c_str());
      std::fflush(stderr);
      shown_ = true;
    }
    if (wake_.wait_for(lock, milliseconds(250), [this] { return done_; })) return;
  }
}

}  // namespace mw::cli
