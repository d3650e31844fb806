// NetworkWorker: the one background thread that runs every web request. It
// drives all network transfers through a single curl multi handle and reads
// local files in slices between them, so any number of requests costs one
// thread and connections to the CDN are reused across requests.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "engine/net/Transfer.h"

namespace velmar {

class NetworkWorker {
 public:
  /// The process's worker. Its thread starts with the first submitted transfer
  /// and is stopped and joined before the process exits.
  static NetworkWorker& Instance();

  NetworkWorker(const NetworkWorker&) = delete;
  NetworkWorker& operator=(const NetworkWorker&) = delete;

  /// Queues a transfer (main thread). Up to `maxConcurrent` (from the transfer's settings, as
  /// last submitted) run at once; the rest wait, highest priority first, then
  /// in submission order.
  void Submit(std::shared_ptr<Transfer> transfer);
  /// Stops a transfer soon: the caller sets `cancelled` first; this wakes the
  /// worker so the connection is closed without waiting for the next event. Any thread.
  void Wake() noexcept;
  /// Stops the thread (main thread); transfers still queued or running finish with an error.
  /// The next Submit starts the thread again.
  void Shutdown();

 private:
  struct Active;
  struct Later {
    bool operator()(const std::shared_ptr<Transfer>& a, const std::shared_ptr<Transfer>& b) const noexcept;
  };

  NetworkWorker();
  ~NetworkWorker();  // never called: requests released during exit may still call Wake

  void Run();
  void Start(std::shared_ptr<Transfer> transfer);
  void StartNetwork(Active& a);
  /// Reads the next slice of every local file; true while any is still reading.
  bool StepLocalFiles();
  void CollectNetworkResults();
  void DropCancelled();
  void Finish(Active& a, std::string error, int64_t responseCode);
  /// Hands a streaming sink the start of its response; false when it refused.
  bool BeginSink(Active& a);
  void Remove(Active& a);
  void FailEverything(const std::string& error);

  // curl callbacks; `user` is the Active of the transfer.
  static size_t OnBody(char* data, size_t size, size_t count, void* user);
  static size_t OnHeader(char* data, size_t size, size_t count, void* user);
  static int OnProgress(void* user, int64_t dlTotal, int64_t dlNow, int64_t ulTotal, int64_t ulNow);

  // Guarded by mutex_.
  std::mutex mutex_;
  std::priority_queue<std::shared_ptr<Transfer>, std::vector<std::shared_ptr<Transfer>>, Later> pending_;
  size_t maxConcurrent_ = 8;
  bool stop_ = false;
  std::thread thread_;

  void* multi_ = nullptr;  // CURLM*; the pointer is fixed for the life of the process, curl_multi_wakeup is thread-safe
  // Worker thread only.
  std::vector<std::unique_ptr<Active>> active_;
};

}  // namespace velmar
