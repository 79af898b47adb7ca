// One background thread that runs long computations (the simulated spectrum, wide line fits)
// one at a time, with begin and end notifications on the GUI thread so the interface can lock
// itself around a run.
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace mw {

class Worker : public QObject {
  Q_OBJECT

 public:
  // The job polls cancel and returns early when it becomes true.
  using Job = std::function<void(const std::atomic<bool>& cancel)>;

  // Create and use from the GUI thread: onBegin and onEnd are delivered to this object's
  // thread through its event queue.
  explicit Worker(QObject* parent = nullptr);
  // Cancels the running job, drops a queued one and joins the thread. Callbacks not yet
  // delivered are discarded: shut-down does not wait for the GUI. A job that never looks at
  // its cancel flag keeps the destructor waiting until it returns.
  ~Worker() override;

  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Queue job. onBegin runs on the GUI thread before the job starts, onEnd after it returned
  // (also when cancelled or when it threw). A job still waiting in the queue is replaced by a
  // newer one: the replaced job, its onBegin and its onEnd never run. Either callback may be
  // empty.
  void schedule(Job job, std::function<void()> onBegin, std::function<void()> onEnd);
  // Ask the running job (or the one whose onBegin is on its way) to stop.
  void cancel();
  // True while a job is queued or running, or its onEnd has not been delivered yet. Inside
  // onEnd the finished job no longer counts.
  bool busy() const;
  // Process GUI events until the worker is idle or timeoutMs has passed; true when idle.
  bool waitIdle(int timeoutMs);
  // From the running job: run f on the GUI thread soon (progress reports). Calls run in the
  // order posted; those still waiting when the worker is destroyed are dropped.
  void post(std::function<void()> f);

 private:
  struct Entry {
    Job job;
    std::function<void()> onBegin, onEnd;
  };

  // Run on the GUI thread, posted by the worker thread by name: the posted call carries no
  // data, everything it needs is taken from the members under mutex_, so whatever the job
  // wrote is seen by the callbacks through that mutex (and not only through the event
  // queue's own locking).
  Q_INVOKABLE void deliverBegin();
  Q_INVOKABLE void deliverEnd();
  Q_INVOKABLE void deliverPosted();

  void run();  // body of the worker thread
  // The worker thread yields to the interface: it runs at the lowest ordinary priority.
  static void lowerOwnPriority();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Entry> queued_;         // waiting for the thread; a newer schedule replaces it
  std::function<void()> pendingBegin_;  // onBegin of the job taken, until delivered
  std::function<void()> pendingEnd_;    // onEnd of the job finished, until delivered
  std::vector<std::function<void()>> posted_;  // calls from the job, until delivered
  int inFlight_ = 0;                           // taken by the thread, onEnd not yet delivered
  bool begun_ = false;  // onBegin of the current job has run on the GUI thread
  bool stopping_ = false;
  std::atomic<bool> cancel_{false};
  std::thread thread_;  // last: starts after every member above exists
};

}  // namespace mw
