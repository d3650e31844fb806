// AsyncOperation: work that runs on an engine I/O worker (bundle opening,
// object loading) and completes on the main thread. A routine can wait on it
// (keepWaiting); completion callbacks run once, on the main thread, from
// PumpCompletions, which the frame loop calls once per frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class IoWorker;

class AsyncOperation : public VelmarObject {
  VELMAR_OBJECT(AsyncOperation, VelmarObject)

 public:
  /// Called on the main thread with the finished operation.
  using Callback = std::function<void(AsyncOperation&)>;
  /// Worker-side work of a generic operation (see Run).
  using Work = std::function<void(AsyncOperation&)>;

  AsyncOperation() = default;
  ~AsyncOperation() override;

  /// True once the operation finished and its results are visible; main thread only.
  [[nodiscard]] bool isDone() const noexcept { return done_; }
  /// 0 … 1; exactly 1 once isDone. May be read on any thread.
  [[nodiscard]] float progress() const noexcept;
  /// Higher runs first among operations still queued; ties keep their order.
  [[nodiscard]] int32_t priority() const noexcept { return priority_.load(std::memory_order_relaxed); }
  /// Changes the priority. Takes effect only while the operation is still queued.
  void SetPriority(int32_t priority) noexcept;
  /// The wait-object poll of routines: true until isDone.
  [[nodiscard]] bool keepWaiting() const noexcept { return !done_; }

  /// Adds a callback run once on the main thread when the operation is done.
  /// When it is done already, the callback runs at once. Main thread only.
  void AddCompleted(Callback callback);

  /// Blocks the calling (main) thread until the work has run, then completes
  /// the operation at once: results published, callbacks run. Work still
  /// queued is taken out of the queue and run on the calling thread, so this
  /// never waits behind other queued work.
  void WaitForCompletion();

  /// Completes every operation whose work has finished: publishes its results,
  /// sets isDone and runs its callbacks, in the order the work finished.
  /// Main thread; the frame loop calls it once per frame. Operations that
  /// finish while callbacks run wait for the next call.
  static void PumpCompletions();

  /// Starts a plain operation that runs `work` on an I/O worker. `work` may
  /// report progress through SetProgress and must not touch main-thread state.
  [[nodiscard]] static Ref<AsyncOperation> Run(Work work, int32_t priority = 0);

  /// Worker side: reports progress (clamped to 0 … 1, never shown as 1 before isDone).
  void SetProgress(float value) noexcept;

 protected:
  /// Queues the operation on the I/O workers. Call once, on the main thread,
  /// when the subclass has everything its Execute needs.
  void Start();
  /// The work; runs on an I/O worker thread (or on the main thread inside
  /// WaitForCompletion). Store results in members that only Publish reads.
  virtual void Execute();
  /// Main thread, once, right before isDone turns true: move the results of
  /// Execute to where the main thread reads them.
  virtual void Publish() {}

 private:
  friend class IoWorker;

  // Only IoWorker changes state_, under its lock, except Created -> Queued in Start.
  enum class State : uint8_t { Created, Queued, Running, Worked };

  void RunWork();         // Execute + bookkeeping; the thread that runs it owns the operation meanwhile
  void CompleteOnMain();  // Publish, isDone, callbacks

  State state_ = State::Created;  // guarded by IoWorker's lock
  uint64_t sequence_ = 0;         // enqueue order, for ties; guarded by IoWorker's lock
  std::atomic<int32_t> priority_{0};
  std::atomic<bool> enqueued_{false};  // set by IoWorker::Enqueue before it reads the priority
  std::atomic<float> progress_{0.0f};
  Work work_;
  bool done_ = false;  // main thread only
  std::vector<Callback> completed_;
};

}  // namespace velmar
