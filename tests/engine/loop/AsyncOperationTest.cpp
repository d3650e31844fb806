#include "engine/loop/AsyncOperation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "engine/loop/IoWorker.h"
#include "tests/engine/assets/AssetTestSupport.h"

namespace velmar {
namespace {

using AsyncOperationTest = test::AssetTest;

// Holds the only worker busy until released, so later work stays queued.
class Blocker {
 public:
  Blocker() {
    IoWorker::Reset(1);
    op_ = AsyncOperation::Run([this](AsyncOperation&) {
      started_.count_down();
      release_.wait();
    });
    started_.wait();
  }
  // Waits for the blocking work to return, so the latches outlive their last use.
  ~Blocker() {
    Release();
    op_->WaitForCompletion();
  }
  void Release() {
    if (!released_.exchange(true)) release_.count_down();
  }

 private:
  std::latch started_{1}, release_{1};
  std::atomic<bool> released_{false};
  Ref<AsyncOperation> op_;
};

TEST_F(AsyncOperationTest, WorkRunsOffTheMainThreadAndCompletesOnItInsidePump) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<bool> workedOffMain{false};
  std::latch worked(1);
  Ref<AsyncOperation> op = AsyncOperation::Run([&](AsyncOperation& self) {
    workedOffMain = std::this_thread::get_id() != mainThread;
    self.SetProgress(1.0f);  // progress reaches 1 only with isDone
    worked.count_down();
  });
  int calls = 0;
  op->AddCompleted([&](AsyncOperation& done) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    EXPECT_TRUE(done.isDone());
    ++calls;
  });
  worked.wait();
  // Finished work is not done until the main thread collects it.
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(op->keepWaiting());
  EXPECT_LT(op->progress(), 1.0f);

  ASSERT_TRUE(PumpUntil([&] { return op->isDone(); }));
  EXPECT_TRUE(workedOffMain);
  EXPECT_FALSE(op->keepWaiting());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  AsyncOperation::PumpCompletions();
  EXPECT_EQ(calls, 1);

  // A callback added to a finished operation runs at once.
  bool late = false;
  op->AddCompleted([&](AsyncOperation&) { late = true; });
  EXPECT_TRUE(late);
}

TEST_F(AsyncOperationTest, QueuedWorkRunsByPriorityThenInOrder) {
  std::vector<int> order;
  std::vector<Ref<AsyncOperation>> ops;
  {
    Blocker blocker;
    // (id, priority): equal priorities keep their queue order.
    const std::pair<int, int> queued[] = {{1, 0}, {2, 5}, {3, 5}, {4, -3}, {5, 100}, {6, 0}};
    for (auto [id, priority] : queued) {
      Ref<AsyncOperation> op = AsyncOperation::Run([](AsyncOperation&) {}, priority);
      op->AddCompleted([&order, id = id](AsyncOperation&) { order.push_back(id); });
      ops.push_back(op);
    }
    ops[3]->SetPriority(50);  // raised while queued
  }
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 6; }));
  EXPECT_EQ(order, (std::vector<int>{5, 4, 2, 3, 1, 6}));
}

TEST_F(AsyncOperationTest, WaitForCompletionRunsQueuedWorkAtOnce) {
  Blocker blocker;
  bool ran = false;
  int calls = 0;
  Ref<AsyncOperation> op = AsyncOperation::Run([&](AsyncOperation&) { ran = true; });
  op->AddCompleted([&](AsyncOperation&) { ++calls; });
  op->WaitForCompletion();  // the worker is busy: the work is taken out of the queue
  EXPECT_TRUE(ran);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(calls, 1);
  blocker.Release();
  IoWorker::Reset();
  AsyncOperation::PumpCompletions();
  EXPECT_EQ(calls, 1);
}

TEST_F(AsyncOperationTest, WaitForCompletionWaitsForRunningWork) {
  IoWorker::Reset(1);
  std::latch started(1), release(1);
  std::atomic<bool> finished{false};
  Ref<AsyncOperation> op = AsyncOperation::Run([&](AsyncOperation&) {
    started.count_down();
    release.wait();
    finished = true;
  });
  int calls = 0;
  op->AddCompleted([&](AsyncOperation&) { ++calls; });
  started.wait();
  std::thread releaser([&] { release.count_down(); });
  op->WaitForCompletion();
  releaser.join();
  EXPECT_TRUE(finished);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(calls, 1);
  // The worker's hand-over is still queued for the pump; it must not run the callbacks again.
  AsyncOperation::PumpCompletions();
  EXPECT_EQ(calls, 1);
}

TEST_F(AsyncOperationTest, CallbacksMayStartMoreWork) {
  Ref<AsyncOperation> second;
  Ref<AsyncOperation> first = AsyncOperation::Run([](AsyncOperation&) {});
  first->AddCompleted([&](AsyncOperation&) { second = AsyncOperation::Run([](AsyncOperation&) {}); });
  ASSERT_TRUE(PumpUntil([&] { return second.Get() && second->isDone(); }));
}

}  // namespace
}  // namespace velmar
