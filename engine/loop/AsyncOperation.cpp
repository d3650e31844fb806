#include "engine/loop/AsyncOperation.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/loop/IoWorker.h"

namespace velmar {

AsyncOperation::~AsyncOperation() = default;

float AsyncOperation::progress() const noexcept {
  if (done_) return 1.0f;
  return progress_.load(std::memory_order_relaxed);
}

void AsyncOperation::SetPriority(int32_t priority) noexcept {
  // Before Start nothing is queued yet: the queue reads the priority when it
  // takes the operation in (after it set `enqueued_`, so one of the two sees the change).
  if (priority_.exchange(priority) != priority && enqueued_.load()) IoWorker::PriorityChanged();
}

void AsyncOperation::SetProgress(float value) noexcept {
  // 1 is kept for isDone: a routine that sees progress 1 may rely on the results.
  constexpr float kBelowOne = 0.999f;
  progress_.store(std::clamp(value, 0.0f, kBelowOne), std::memory_order_relaxed);
}

void AsyncOperation::AddCompleted(Callback callback) {
  if (!callback) return;
  if (done_) {
    callback(*this);
    return;
  }
  completed_.push_back(std::move(callback));
}

void AsyncOperation::Start() { IoWorker::Enqueue(Ref<AsyncOperation>(this)); }

void AsyncOperation::Execute() {
  if (work_) work_(*this);
}

void AsyncOperation::RunWork() {
  Execute();
  // The work function may hold references (bundles, buffers) that the worker
  // should not keep alive any longer than the work itself.
  work_ = nullptr;
}

void AsyncOperation::CompleteOnMain() {
  if (done_) return;
  Publish();
  done_ = true;
  // Callbacks may add callbacks or start operations; take the list first so
  // that each callback runs exactly once.
  std::vector<Callback> callbacks = std::exchange(completed_, {});
  Ref<AsyncOperation> keepAlive(this);
  for (Callback& cb : callbacks) cb(*this);
}

void AsyncOperation::WaitForCompletion() {
  if (done_) return;
  if (IoWorker::WithdrawOrWait(*this)) RunWork();
  CompleteOnMain();
}

void AsyncOperation::PumpCompletions() {
  for (Ref<AsyncOperation>& op : IoWorker::TakeFinished()) op->CompleteOnMain();
}

Ref<AsyncOperation> AsyncOperation::Run(Work work, int32_t priority) {
  Ref<AsyncOperation> op = MakeRef<AsyncOperation>();
  op->work_ = std::move(work);
  op->SetPriority(priority);
  op->Start();
  return op;
}

}  // namespace velmar
