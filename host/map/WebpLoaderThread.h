// WebpLoaderThread: the one worker of the process that decodes map tiles (WebPLoader jobs) in arrival order,
// from a static job list guarded by one lock. The list outlives the worker: jobs still queued when it stops are
// decoded by the next worker that Init starts. On Linux the worker is the thread named "webp-decode".
#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

class WebPLoader;

class WebpLoaderThread {
 public:
  /// Starts the worker if none runs. Main thread.
  static void Init();
  /// Appends job `job` of `loader` to the list. Any thread.
  static void AddLoader(WebPLoader* loader, uint32_t job);
  /// Removes the first queued entry of `loader` (true), nothing when it is not queued. Any thread.
  static bool RemoveLoader(const WebPLoader* loader);
  /// Stops the worker and forgets it: the decode it runs finishes first (this waits for it); queued jobs stay.
  static void Destroy();
  /// Blocks until the worker is not decoding `loader` (at once when it is not). Main thread.
  static void WaitNotDecoding(const WebPLoader* loader);

  [[nodiscard]] static bool isRunning() noexcept;
  /// Jobs waiting in the list.
  [[nodiscard]] static size_t WaitingCount();
  /// Stops the worker and empties the list (tests).
  static void ResetForTests();
};

}  // namespace game
