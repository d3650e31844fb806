// IoWorker: the engine's shared I/O worker threads (one or two) and their
// priority queue, plus the list of finished operations that the main thread
// collects. Bundle opening and object loading run here so that the frame
// loop never waits on the disk or on image decoding.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"

namespace velmar {

class AsyncOperation;

class IoWorker {
 public:
  /// Threads a fresh process starts with.
  static constexpr int kDefaultThreads = 2;

  /// Queues `op` (state Created). Threads start on first use.
  static void Enqueue(Ref<AsyncOperation> op);
  /// Main thread: takes `op` out of the queue if no worker took it yet (true),
  /// else blocks until a worker has finished it (false). Either way the work
  /// is not running on a worker when this returns.
  static bool WithdrawOrWait(AsyncOperation& op);
  /// An operation's priority changed: queued ones are ordered again before the next pick. Any thread.
  static void PriorityChanged() noexcept;
  /// Main thread: blocks until the queue is empty and no work runs, then orders
  /// the finished list by start (as deterministic I/O hands them over).
  static void WaitIdle();
  /// Operations whose work finished, oldest first; the list is emptied.
  [[nodiscard]] static std::vector<Ref<AsyncOperation>> TakeFinished();

  /// Waits until the queue is empty and no work runs, stops the threads, drops
  /// finished operations that were never collected (they never become done)
  /// and makes later work run on `threads` threads (1 or 2). For tests, and
  /// for an engine shutdown that must not leave work behind.
  static void Reset(int threads = kDefaultThreads);
  /// Number of worker threads work runs on.
  [[nodiscard]] static int ThreadCount() noexcept;

 private:
  static void WorkerLoop();
};

}  // namespace velmar
