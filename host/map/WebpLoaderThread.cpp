#include "host/map/WebpLoaderThread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#endif

#include "host/map/WebPLoader.h"

namespace game {

namespace {

constexpr std::chrono::milliseconds kIdleSleep{30};
constexpr size_t kInitialCapacity = 100;

struct Entry {
  WebPLoader* loader;
  uint32_t job;
};

struct State {
  // Guards loaderList and decoding. The queue is a vector: it holds at most one entry per tile of the
  // window, and removal from the front moves a few dozen pointers.
  std::mutex lock;
  std::vector<Entry> loaderList = [] {
    std::vector<Entry> list;
    list.reserve(kInitialCapacity);
    return list;
  }();
  const WebPLoader* decoding = nullptr;  // the slot the worker decodes right now
  // Signalled when a job is added (the idle wait ends early), when the worker stops, and when a decode ends.
  std::condition_variable changed;
  std::thread thread;
  bool stop = false;  // under lock

  void StopThread() {
    if (!thread.joinable()) return;
    {
      std::lock_guard guard(lock);
      stop = true;
    }
    changed.notify_all();
    thread.join();
    thread = std::thread();
    std::lock_guard guard(lock);
    stop = false;
  }
  // A process that ends without Destroy must not end in std::terminate because of a joinable thread.
  ~State() { StopThread(); }
};

State& S() {
  static State state;
  return state;
}

void ThreadDo() {
#if defined(__linux__)
  // Named for profilers, debuggers and /proc (the map benchmark reads this thread's scheduler times).
  pthread_setname_np(pthread_self(), "webp-decode");
#endif
  State& s = S();
  std::unique_lock guard(s.lock);
  while (!s.stop) {
    if (s.loaderList.empty()) {
      // The idle poll of 30 ms, cut short by a new job or a stop request.
      s.changed.wait_for(guard, kIdleSleep);
      continue;
    }
    Entry e = s.loaderList.front();
    s.loaderList.erase(s.loaderList.begin());
    s.decoding = e.loader;
    guard.unlock();
    e.loader->ThreadDo(e.job);
    guard.lock();
    s.decoding = nullptr;
    s.changed.notify_all();
  }
}

}  // namespace

void WebpLoaderThread::Init() {
  State& s = S();
  if (s.thread.joinable()) return;
  s.thread = std::thread(ThreadDo);
}

void WebpLoaderThread::AddLoader(WebPLoader* loader, uint32_t job) {
  State& s = S();
  {
    std::lock_guard guard(s.lock);
    s.loaderList.push_back({loader, job});
  }
  s.changed.notify_all();
}

bool WebpLoaderThread::RemoveLoader(const WebPLoader* loader) {
  State& s = S();
  std::lock_guard guard(s.lock);
  auto it = std::find_if(s.loaderList.begin(), s.loaderList.end(), [&](const Entry& e) { return e.loader == loader; });
  if (it == s.loaderList.end()) return false;
  s.loaderList.erase(it);
  return true;
}

void WebpLoaderThread::Destroy() { S().StopThread(); }

void WebpLoaderThread::WaitNotDecoding(const WebPLoader* loader) {
  State& s = S();
  std::unique_lock guard(s.lock);
  s.changed.wait(guard, [&] { return s.decoding != loader; });
}

bool WebpLoaderThread::isRunning() noexcept { return S().thread.joinable(); }

size_t WebpLoaderThread::WaitingCount() {
  State& s = S();
  std::lock_guard guard(s.lock);
  return s.loaderList.size();
}

void WebpLoaderThread::ResetForTests() {
  State& s = S();
  s.StopThread();
  std::lock_guard guard(s.lock);
  s.loaderList.clear();
}

}  // namespace game
