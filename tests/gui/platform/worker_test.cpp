/*
 * Drives Worker from the GUI thread, which is the thread the tests run on, and checks the order
 * and the thread of what comes back. A job runs on another thread, between a begin and an end
 * callback that run as GUI events. Those callbacks move only while pumpUntil or waitIdle processes
 * events; a plain sleep leaves them pending, and several tests use that to freeze the sequence at
 * a chosen point. Flags shared with a running job are atomic, while plain variables are read after
 * waitIdle or in a GUI callback.
 */
#include "gui/platform/worker.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace mw {
namespace {

using namespace std::chrono_literals;

// Events in the order they happened, from either thread.
struct Trace {
  // Guards events, which the job appends to on its thread while begin and end append on the GUI
  // thread.
  std::mutex mutex;
  std::vector<std::string> events;
  void add(std::string e) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(e));
  }
  // Returns a copy made under the lock, so the caller compares it without holding the mutex.
  std::vector<std::string> get() {
    std::lock_guard lock(mutex);
    return events;
  }
};

// Spin the GUI loop until pred holds or 5 s pass.
template <class Pred>
bool pumpUntil(Pred pred) {
  const auto end = std::chrono::steady_clock::now() + 5s;
  // The predicate is tested before any event is processed: if it already holds, no callback gets a
  // chance to run.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Delivers the begin, end and posted calls. Without it begin would not run and the job behind
    // it would not start.
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(Worker, BeginAndEndRunOnGuiThreadAroundTheJobOnAnother) {
  Worker worker;
  Trace trace;
  QThread* beginThread = nullptr;
  QThread* endThread = nullptr;
  QThread* jobThread = nullptr;
  // The arguments are job, begin, end, although they run as begin, job, end.
  worker.schedule(
      [&](const std::atomic<bool>&) {
        jobThread = QThread::currentThread();
        trace.add("job");
      },
      [&] {
        beginThread = QThread::currentThread();
        trace.add("begin");
      },
      [&] {
        endThread = QThread::currentThread();
        trace.add("end");
      });
  // No event has been processed yet, so the worker counts as busy from schedule() on, not from the
  // start of the job.
  EXPECT_TRUE(worker.busy());
  ASSERT_TRUE(worker.waitIdle(5000));
  EXPECT_FALSE(worker.busy());
  EXPECT_EQ(trace.get(), (std::vector<std::string>{"begin", "job", "end"}));
  EXPECT_EQ(beginThread, qApp->thread());
  EXPECT_EQ(endThread, qApp->thread());
  // A null pointer would also differ from the GUI thread and pass the next check, so it is ruled
  // out first.
  ASSERT_NE(jobThread, nullptr);
  EXPECT_NE(jobThread, qApp->thread());
}

TEST(Worker, JobWaitsForBeginToBeDelivered) {
  // Without GUI events being processed the begin event cannot run, so neither may the job.
  Worker worker;
  std::atomic<bool> ran{false};
  worker.schedule([&](const std::atomic<bool>&) { ran = true; }, [] {}, [] {});
  // Gives the other thread ample time to start the job too early, with no event processed
  // meanwhile.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(ran);
  ASSERT_TRUE(worker.waitIdle(5000));
  EXPECT_TRUE(ran);
}

TEST(Worker, CancelStopsALoopingJobAndEndStillArrives) {
  Worker worker;
  std::atomic<bool> started{false};
  std::atomic<bool> sawCancel{false};
  bool ended = false;
  worker.schedule(
      [&](const std::atomic<bool>& cancel) {
        started = true;
        // The limit is longer than the 5 s of waitIdle below: a cancel that goes unnoticed fails
        // the test, yet the loop still ends.
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!cancel && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
        sawCancel = cancel.load();
      },
      nullptr, [&] { ended = true; });
  // The job must be inside its loop before cancel() is called, so that the cancel meets a running
  // job and not one still waiting for begin.
  ASSERT_TRUE(pumpUntil([&] { return started.load(); }));
  worker.cancel();
  ASSERT_TRUE(worker.waitIdle(5000));
  EXPECT_TRUE(sawCancel);
  EXPECT_TRUE(ended);

  // The flag is fresh for the next job.
  std::atomic<bool> nextSawCancel{true};
  // nextSawCancel starts as true, so the check passes only if this job runs and reads a cleared
  // flag.
  worker.schedule([&](const std::atomic<bool>& cancel) { nextSawCancel = cancel.load(); }, nullptr,
                  nullptr);
  ASSERT_TRUE(worker.waitIdle(5000));
  EXPECT_FALSE(nextSawCancel);
}

TEST(Worker, NewerScheduleReplacesAQueuedJob) {
  Worker worker;
  Trace trace;
  std::atomic<bool> release{false};
  std::atomic<bool> aRunning{false};
  std::atomic<int> running{0}, maxRunning{0};
  auto job = [&](const char* name, bool block) {
    return [&, name, block](const std::atomic<bool>&) {
      // Records the highest number of jobs inside this body at once. A failed exchange reloads
      // seen and tries again. With one job at a time now is 1 on each run, so maxRunning goes from
      // 0 to 1 and stays there; an overlap would make it 2.
      const int now = ++running;
      int seen = maxRunning.load();
      while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
      }
      trace.add(std::string("job ") + name);
      if (block) {
        aRunning = true;
        while (!release) std::this_thread::sleep_for(1ms);
      }
      --running;
    };
  };
  // The text is captured by value because the callback runs after note() has returned.
  auto note = [&](std::string e) { return [&trace, e] { trace.add(e); }; };

  worker.schedule(job("A", true), note("begin A"), note("end A"));
  // A has to be running, not queued, before B and C arrive; otherwise they could replace A itself.
  ASSERT_TRUE(pumpUntil([&] { return aRunning.load(); }));
  worker.schedule(job("B", false), note("begin B"), note("end B"));
  // B is still queued behind A here, so C takes its place, and B's begin and end are dropped along
  // with its job.
  worker.schedule(job("C", false), note("begin C"), note("end C"));
  EXPECT_TRUE(worker.busy());
  release = true;
  ASSERT_TRUE(worker.waitIdle(5000));

  EXPECT_EQ(trace.get(),
            (std::vector<std::string>{"begin A", "job A", "end A", "begin C", "job C", "end C"}));
  EXPECT_EQ(maxRunning.load(), 1);
}

TEST(Worker, BusyUntilEndIsDelivered) {
  Worker worker;
  std::atomic<bool> done{false};
  // Starts as true, so the last check also proves that onEnd ran: there the worker already reports
  // itself idle.
  bool busyInsideEnd = true;
  worker.schedule([&](const std::atomic<bool>&) { done = true; }, nullptr,
                  [&] { busyInsideEnd = worker.busy(); });
  ASSERT_TRUE(pumpUntil([&] { return done.load(); }));
  // The job has returned but onEnd waits in the GUI queue.
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(worker.busy());
  ASSERT_TRUE(worker.waitIdle(5000));
  EXPECT_FALSE(busyInsideEnd);
}

TEST(Worker, ThrowingJobStillDeliversEndAndWorkerGoesOn) {
  Worker worker;
  bool ended = false;
  // An exception that leaves a thread's function ends the whole program, so the worker has to
  // catch it and still deliver onEnd.
  worker.schedule([](const std::atomic<bool>&) { throw std::runtime_error("bad grid"); }, nullptr,
                  [&] { ended = true; });
  ASSERT_TRUE(worker.waitIdle(5000));
  EXPECT_TRUE(ended);
  std::atomic<bool> ran{false};
  worker.schedule([&](const std::atomic<bool>&) { ran = true; }, nullptr, nullptr);
  ASSERT_TRUE(worker.waitIdle(5000));
  EXPECT_TRUE(ran);
}

#ifdef __linux__
TEST(Worker, JobRunsAtLowestPriorityWithoutLoweringTheGuiThread) {
  // On Linux the nice value belongs to a thread, and getpriority takes a thread id here, so the
  // two threads can be compared.
  const int guiNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  Worker worker;
  // Outside the nice range of -20 to 19, so a job that never ran cannot match by chance.
  int jobNice = -100;
  worker.schedule(
      [&](const std::atomic<bool>&) {
        jobNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
      },
      nullptr, nullptr);
  ASSERT_TRUE(worker.waitIdle(5000));
  EXPECT_EQ(jobNice, 19);
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), guiNice);
}
#endif

TEST(Worker, WaitIdleTimesOutWhileAJobRuns) {
  Worker worker;
  std::atomic<bool> release{false};
  worker.schedule(
      [&](const std::atomic<bool>&) {
        while (!release) std::this_thread::sleep_for(1ms);
      },
      nullptr, nullptr);
  // A timeout only gives up the waiting: the job keeps running, and a later waitIdle can still
  // succeed.
  EXPECT_FALSE(worker.waitIdle(100));
  EXPECT_TRUE(worker.busy());
  release = true;
  EXPECT_TRUE(worker.waitIdle(5000));
}

TEST(Worker, DestructorCancelsRunningJobAndDropsTheRest) {
  std::atomic<bool> started{false}, stopped{false}, queuedRan{false};
  bool endDelivered = false;
  {
    auto worker = std::make_unique<Worker>();
    worker->schedule(
        [&](const std::atomic<bool>& cancel) {
          started = true;
          while (!cancel) std::this_thread::sleep_for(1ms);
          stopped = true;
        },
        nullptr, [&] { endDelivered = true; });
    ASSERT_TRUE(pumpUntil([&] { return started.load(); }));
    worker->schedule([&](const std::atomic<bool>&) { queuedRan = true; }, nullptr, nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    // The job loops until cancel is set, so this returns only if the destructor sets the flag. It
    // must also wait for the thread, as stopped is checked right after.
    worker.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
  }
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(queuedRan);
  // Anything posted before destruction must not reach a destroyed worker.
  QCoreApplication::processEvents();
  EXPECT_FALSE(endDelivered);
}

TEST(Worker, DestructorWhileBeginIsPendingDoesNotRunTheJob) {
  std::atomic<bool> ran{false};
  bool begun = false;
  {
    Worker worker;
    worker.schedule([&](const std::atomic<bool>&) { ran = true; }, [&] { begun = true; }, nullptr);
    std::this_thread::sleep_for(50ms);  // the thread has taken the job and waits for begin
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(begun);
}

// Progress posted by the job reaches the GUI thread in order, before the job's onEnd; what the
// job wrote before posting is seen there.
TEST(Worker, PostedCallsRunOnGuiThreadInOrderBeforeEnd) {
  Worker worker;
  std::vector<int> seen;       // touched on the GUI thread only
  std::vector<double> result;  // written by the job, read in its onEnd
  std::vector<double> got;
  bool ended = false;
  QThread* gui = QThread::currentThread();
  bool allOnGui = true;
  worker.schedule(
      [&](const std::atomic<bool>&) {
        // Posts 5, 10, up to 100, which is 20 calls; seen[0] must be 5 and seen[19] must be 100.
        for (int pct = 5; pct <= 100; pct += 5) {
          result.push_back(pct * 0.5);
          // pct is captured by value, since the loop may have moved on by the time the GUI thread
          // runs the call.
          worker.post([&, pct] {
            allOnGui = allOnGui && QThread::currentThread() == gui;
            seen.push_back(pct);
          });
        }
      },
      nullptr,
      [&] {
        got = result;
        ended = true;
      });
  ASSERT_TRUE(pumpUntil([&] { return ended; }));
  ASSERT_EQ(seen.size(), 20u);
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 5 * static_cast<int>(i + 1));
  EXPECT_TRUE(allOnGui);
  EXPECT_EQ(got.size(), 20u);
}

TEST(Worker, CallsPostedBeforeDestructionAreDropped) {
  bool ran = false;
  {
    Worker worker;
    std::atomic<bool> started{false}, go{false}, posted{false};
    worker.schedule(
        [&](const std::atomic<bool>&) {
          started = true;
          while (!go) std::this_thread::sleep_for(1ms);
          // posted is set after post() returns, so once the test sees it the call is already
          // waiting in the GUI queue.
          worker.post([&] { ran = true; });
          posted = true;
        },
        nullptr, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return started.load(); }));
    go = true;  // from here on no GUI event is processed until the worker is gone
    while (!posted) std::this_thread::sleep_for(1ms);
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace mw
