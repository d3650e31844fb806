// AssetWriterThread: the one thread that runs store jobs (AssetWriter, and the
// streamed stores of downloads, DownloadStore), oldest first, one at a time,
// from a static job list guarded by one lock. Idle, it polls the list every
// 30 ms, and a new job wakes it at once. The job list outlives the thread: jobs
// still queued when it stops run on the next thread that Init starts.
#pragma once

#include <cstddef>
#include <memory>

namespace game {

/// A unit of work for the writer thread.
class WriterJob {
 public:
  virtual ~WriterJob() = default;
  /// Runs on the writer thread (or, for a job never queued, on its creator's).
  /// Never throws.
  virtual void ThreadDo() noexcept = 0;
};

class AssetWriterThread {
 public:
  /// Starts the thread if none runs. Main thread.
  static void Init();
  /// Appends a job to the list. Any thread. Under deterministic I/O
  /// (velmar::Player::SetDeterministicIo) the job runs at once, in the caller's thread.
  static void AddWriter(std::shared_ptr<WriterJob> writer);
  /// Removes a job from the list if it is still there (true). Any thread.
  static bool RemoveWriter(const WriterJob* writer);
  /// Stops the thread and forgets it: the job it is running finishes first
  /// (this blocks until then); waiting jobs stay in the list. Main thread.
  static void Destroy();

  /// A thread is running.
  [[nodiscard]] static bool isRunning() noexcept;
  /// Jobs waiting in the list.
  [[nodiscard]] static size_t WaitingCount();
  /// Stops the thread and empties the list (tests).
  static void ResetForTests();
};

}  // namespace game
