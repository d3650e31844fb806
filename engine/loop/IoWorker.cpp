#include "engine/loop/IoWorker.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/loop/AsyncOperation.h"

namespace velmar {

namespace {

// A queued operation with the priority it had when it was last ordered: the
// heap is kept in order of these snapshots, so a priority changed meanwhile
// never breaks it; the change is taken in at the next pick (see Reorder).
struct Queued {
  int32_t priority;
  uint64_t sequence;
  Ref<AsyncOperation> op;
};

// Heap order: the top is the highest priority, oldest among equals.
bool RunsLater(const Queued& a, const Queued& b) noexcept {
  if (a.priority != b.priority) return a.priority < b.priority;
  return a.sequence > b.sequence;
}

// Set when a priority may have changed while its operation was queued.
std::atomic<bool> g_reorder{false};

struct WorkerState {
  std::mutex mutex;
  std::condition_variable wake;      // workers: queue gained work, or stop
  std::condition_variable progress;  // waiters: some work finished
  std::vector<Queued> queue;  // a heap by RunsLater
  std::vector<Ref<AsyncOperation>> finished;
  std::vector<std::thread> threads;
  int threadCount = IoWorker::kDefaultThreads;
  int running = 0;
  uint64_t nextSequence = 1;
  bool stop = false;

  ~WorkerState() { StopThreads(); }

  void StopThreads() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    for (std::thread& t : threads) t.join();
    threads.clear();
    std::lock_guard lock(mutex);
    stop = false;
  }
};

WorkerState& S() {
  // Destroyed at exit: its destructor joins the threads, which finish the work
  // they are running; work still queued then is dropped with the process.
  static WorkerState state;
  return state;
}

}  // namespace

void IoWorker::WorkerLoop() {
  WorkerState& s = S();
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.wake.wait(lock, [&] { return s.stop || !s.queue.empty(); });
    if (s.stop) return;
    // Highest priority first, oldest among equals. A priority changed while
    // queued still counts: the heap is then ordered again from the current ones.
    if (g_reorder.exchange(false, std::memory_order_acquire)) {
      for (Queued& q : s.queue) q.priority = q.op->priority();
      std::make_heap(s.queue.begin(), s.queue.end(), RunsLater);
    }
    std::pop_heap(s.queue.begin(), s.queue.end(), RunsLater);
    Ref<AsyncOperation> op = std::move(s.queue.back().op);
    s.queue.pop_back();
    op->state_ = AsyncOperation::State::Running;
    ++s.running;
    lock.unlock();
    op->RunWork();
    lock.lock();
    op->state_ = AsyncOperation::State::Worked;
    --s.running;
    s.finished.push_back(std::move(op));
    s.progress.notify_all();
  }
}

void IoWorker::Enqueue(Ref<AsyncOperation> op) {
  assert(op.Get() && "IoWorker::Enqueue needs an operation");
  WorkerState& s = S();
  {
    std::lock_guard lock(s.mutex);
    assert(op->state_ == AsyncOperation::State::Created && "an operation is started once");
    op->state_ = AsyncOperation::State::Queued;
    op->sequence_ = s.nextSequence++;
    op->enqueued_.store(true);
    const int32_t priority = op->priority_.load();
    const uint64_t sequence = op->sequence_;
    s.queue.push_back(Queued{priority, sequence, std::move(op)});
    std::push_heap(s.queue.begin(), s.queue.end(), RunsLater);
    // Threads start lazily: a process that never loads asynchronously never starts them.
    while (static_cast<int>(s.threads.size()) < s.threadCount) s.threads.emplace_back(&IoWorker::WorkerLoop);
  }
  s.wake.notify_one();
}

void IoWorker::PriorityChanged() noexcept { g_reorder.store(true, std::memory_order_release); }

bool IoWorker::WithdrawOrWait(AsyncOperation& op) {
  WorkerState& s = S();
  std::unique_lock lock(s.mutex);
  assert(op.state_ != AsyncOperation::State::Created && "waiting on an operation that was never started");
  if (op.state_ == AsyncOperation::State::Queued) {
    auto it = std::find_if(s.queue.begin(), s.queue.end(), [&](const Queued& q) { return q.op.Get() == &op; });
    assert(it != s.queue.end() && "a queued operation is in the queue");
    // Marked as worked before the caller runs it so that no worker can take it;
    // it never enters `finished`, the caller completes it itself.
    op.state_ = AsyncOperation::State::Worked;
    Ref<AsyncOperation> keep = std::move(it->op);
    s.queue.erase(it);
    std::make_heap(s.queue.begin(), s.queue.end(), RunsLater);
    lock.unlock();
    return true;
  }
  s.progress.wait(lock, [&] { return op.state_ == AsyncOperation::State::Worked; });
  return false;
}

void IoWorker::WaitIdle() {
  WorkerState& s = S();
  std::unique_lock lock(s.mutex);
  s.progress.wait(lock, [&] { return s.queue.empty() && s.running == 0; });
  std::stable_sort(s.finished.begin(), s.finished.end(),
                   [](const Ref<AsyncOperation>& a, const Ref<AsyncOperation>& b) { return a->sequence_ < b->sequence_; });
}

std::vector<Ref<AsyncOperation>> IoWorker::TakeFinished() {
  WorkerState& s = S();
  std::vector<Ref<AsyncOperation>> out;
  std::lock_guard lock(s.mutex);
  out.swap(s.finished);
  return out;
}

void IoWorker::Reset(int threads) {
  assert(threads >= 1 && threads <= 2 && "the I/O workers run on one or two threads");
  WorkerState& s = S();
  {
    std::unique_lock lock(s.mutex);
    s.progress.wait(lock, [&] { return s.queue.empty() && s.running == 0; });
  }
  s.StopThreads();
  std::vector<Ref<AsyncOperation>> dropped;
  {
    std::lock_guard lock(s.mutex);
    dropped.swap(s.finished);
    s.threadCount = threads;
  }
}

int IoWorker::ThreadCount() noexcept {
  WorkerState& s = S();
  std::lock_guard lock(s.mutex);
  return s.threadCount;
}

}  // namespace velmar
