#include "host/res/AssetWriterThread.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/loop/Player.h"
#include "host/res/AssetWriter.h"

namespace game {

namespace {

constexpr std::chrono::milliseconds kIdleSleep{30};
constexpr size_t kInitialCapacity = 100;

struct State {
  std::mutex lock;  // guards writerList
  std::vector<std::shared_ptr<WriterJob>> writerList = [] {
    std::vector<std::shared_ptr<WriterJob>> list;
    list.reserve(kInitialCapacity);
    return list;
  }();
  // The thread and its stop request; main thread only, except `stop`, which the
  // thread reads.
  std::thread thread;
  std::atomic<bool> stop{false};
  // Lets Destroy and a new job cut the idle sleep short instead of waiting it out.
  std::mutex sleepLock;
  std::condition_variable wake;
  bool work = false;  // guarded by sleepLock: a job was added since the thread last looked

  // Lets the running job finish, then joins the thread.
  void StopThread() {
    if (!thread.joinable()) return;
    {
      std::lock_guard guard(sleepLock);
      stop.store(true, std::memory_order_release);
    }
    wake.notify_all();
    thread.join();
    thread = std::thread();
  }
  // A process that ends without Destroy must not end in std::terminate because
  // of a still joinable thread.
  ~State() { StopThread(); }
};

State& S() {
  static State state;
  return state;
}

std::shared_ptr<WriterJob> TakeFirst() {
  State& s = S();
  std::lock_guard guard(s.lock);
  if (s.writerList.empty()) return nullptr;
  std::shared_ptr<WriterJob> job = std::move(s.writerList.front());
  s.writerList.erase(s.writerList.begin());
  return job;
}

void Loop() {
  State& s = S();
  while (!s.stop.load(std::memory_order_acquire)) {
    if (std::shared_ptr<WriterJob> job = TakeFirst()) {
      job->ThreadDo();
      continue;
    }
    std::unique_lock guard(s.sleepLock);
    s.wake.wait_for(guard, kIdleSleep, [&] { return s.work || s.stop.load(std::memory_order_acquire); });
    s.work = false;
  }
}

}  // namespace

void AssetWriterThread::Init() {
  State& s = S();
  if (s.thread.joinable()) return;
  s.stop.store(false, std::memory_order_release);
  s.thread = std::thread(Loop);
}

void AssetWriterThread::AddWriter(std::shared_ptr<WriterJob> writer) {
  assert(writer && "AddWriter needs a job");
  if (velmar::Player::deterministicIo()) {
    // The store must end at a frame that the threads' timing cannot move: now.
    writer->ThreadDo();
    return;
  }
  State& s = S();
  {
    std::lock_guard guard(s.lock);
    s.writerList.push_back(std::move(writer));
  }
  {
    std::lock_guard guard(s.sleepLock);
    s.work = true;
  }
  s.wake.notify_one();
}

bool AssetWriterThread::RemoveWriter(const WriterJob* writer) {
  State& s = S();
  std::lock_guard guard(s.lock);
  auto it = std::find_if(s.writerList.begin(), s.writerList.end(),
                         [writer](const std::shared_ptr<WriterJob>& w) { return w.get() == writer; });
  if (it == s.writerList.end()) return false;
  s.writerList.erase(it);
  return true;
}

void AssetWriterThread::Destroy() { S().StopThread(); }

bool AssetWriterThread::isRunning() noexcept { return S().thread.joinable(); }

size_t AssetWriterThread::WaitingCount() {
  State& s = S();
  std::lock_guard guard(s.lock);
  return s.writerList.size();
}

void AssetWriterThread::ResetForTests() {
  Destroy();
  State& s = S();
  std::lock_guard guard(s.lock);
  s.writerList.clear();
}

}  // namespace game
