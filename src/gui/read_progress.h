// A long read (a big data file or catalog) runs on a thread of its own while the GUI thread
// waits for it, as the read did before on the GUI thread itself; once it has taken a moment,
// its percentage shows in the status bar, painted in place, and the bar goes when it ends. No
// event is handled meanwhile, so no command runs in the middle of a read.
#pragma once

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>

namespace mw {

class Workbench;

// How long a read runs before its progress is shown (ms); tests set 0 to see it on any read
// that reports a percentage.
int readProgressDelayMs();
void setReadProgressDelayMs(int ms);

// The bar showing "<what> <percent>%", painted now; and taken away.
void showReadProgress(Workbench& wb, const QString& what, int percent);
void clearReadProgress(Workbench& wb);

// read(onPercent) on another thread; onPercent(p), p from 0 to 100, may be called from any
// thread. Returns what read returned.
template <class T>
T readWithProgress(Workbench& wb, const QString& what,
                   const std::function<T(const std::function<void(int)>&)>& read) {
  std::atomic<int> percent{-1};
  const std::function<void(int)> onPercent = [&percent](int p) {
    int was = percent.load(std::memory_order_relaxed);
    while (p > was && !percent.compare_exchange_weak(was, p, std::memory_order_relaxed)) {
    }
  };
  std::future<T> done =
      std::async(std::launch::async, [&read, &onPercent] { return read(onPercent); });
  const auto start = std::chrono::steady_clock::now();
  const auto delay = std::chrono::milliseconds(readProgressDelayMs());
  int shown = -1;
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    const int p = std::min(percent.load(std::memory_order_relaxed), 100);
    if (p < 0 || p == shown || std::chrono::steady_clock::now() - start < delay) continue;
    showReadProgress(wb, what, p);
    shown = p;
  }
  if (shown >= 0) clearReadProgress(wb);
  return done.get();
}

}  // namespace mw
