#include "gui/platform/worker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <cstdio>
#include <exception>
#include <utility>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace mw {

Worker::Worker(QObject* parent) : QObject(parent), thread_([this] { run(); }) {}

Worker::~Worker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queued_.reset();
    cancel_ = true;
  }
  wake_.notify_all();
  thread_.join();
  // Queued onBegin/onEnd deliveries addressed to this object are removed by ~QObject.
}

void Worker::lowerOwnPriority() {
#ifdef __linux__
  // On Linux the nice value is per thread; 19 is the most yielding and needs no privilege.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#else
  QThread::currentThread()->setPriority(QThread::LowestPriority);
#endif
}

void Worker::schedule(Job job, std::function<void()> onBegin, std::function<void()> onEnd) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queued_ = Entry{std::move(job), std::move(onBegin), std::move(onEnd)};
  }
  wake_.notify_all();
}

void Worker::cancel() { cancel_ = true; }

bool Worker::busy() const {
  std::lock_guard lock(mutex_);
  return queued_.has_value() || inFlight_ > 0;
}

bool Worker::waitIdle(int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (busy()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
  }
  return true;
}

void Worker::deliverBegin() {
  std::function<void()> onBegin;
  {
    std::lock_guard lock(mutex_);
    onBegin = std::move(pendingBegin_);
  }
  if (onBegin) onBegin();
  {
    std::lock_guard lock(mutex_);
    begun_ = true;
  }
  wake_.notify_all();
}

void Worker::deliverEnd() {
  std::function<void()> onEnd;
  {
    std::lock_guard lock(mutex_);
    onEnd = std::move(pendingEnd_);
    --inFlight_;
  }
  if (onEnd) onEnd();
}

void Worker::post(std::function<void()> f) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  const bool first = posted_.empty();
  posted_.push_back(std::move(f));
  // One delivery takes every call posted until it runs. Posted under the lock, which the
  // delivery takes too (see run()).
  if (first) QMetaObject::invokeMethod(this, "deliverPosted", Qt::QueuedConnection);
}

void Worker::deliverPosted() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard lock(mutex_);
    calls.swap(posted_);
  }
  for (auto& f : calls)
    if (f) f();
}

void Worker::run() {
  lowerOwnPriority();
  for (;;) {
    Entry entry;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || queued_.has_value(); });
      if (stopping_) return;
      entry = std::move(*queued_);
      queued_.reset();
      ++inFlight_;
      begun_ = false;
      cancel_ = false;
      pendingBegin_ = std::move(entry.onBegin);
      // The job may only start once the interface has locked itself in onBegin. The onEnd of
      // the previous job, posted earlier, is delivered before this onBegin.
      //
      // Every delivery is posted while the lock is held and takes the lock when it runs, so
      // the event Qt makes here is seen to be made before the GUI thread handles and deletes
      // it (Qt's own queue lock, which orders them too, is invisible to ThreadSanitizer).
      QMetaObject::invokeMethod(this, "deliverBegin", Qt::QueuedConnection);
    }
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || begun_; });
      if (stopping_) return;
    }

    try {
      if (entry.job) entry.job(cancel_);
    } catch (const std::exception& e) {
      // A failing run must not take the program down; the interface is still unlocked.
      std::fprintf(stderr, "background job failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "background job failed\n");
    }
    // The job's captures go here, on the thread that used them.
    entry.job = nullptr;

    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      pendingEnd_ = std::move(entry.onEnd);
      QMetaObject::invokeMethod(this, "deliverEnd", Qt::QueuedConnection);
    }
  }
}

}  // namespace mw
