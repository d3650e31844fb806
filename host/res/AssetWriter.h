// AssetWriter: one store job — downloaded bytes written into the cache folder,
// decoded from an LZMA stream on the way when asked. Runs on the writer thread
// (AssetWriterThread) or at once on the calling thread. The main thread sees it
// only through isDone() and error().
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/res/AssetDecompressType.h"
#include "host/res/AssetPriority.h"
#include "host/res/AssetWriterThread.h"

namespace game {

class AssetWriter final : public WriterJob {
 public:
  /// Makes a job that stores `bytes` (taken over) as the cache file `targetPath`
  /// (a bundle path, relative to the cache folder, which is read now on the
  /// calling thread). With `async` the job is queued on the writer thread, else
  /// it runs before this returns. `priority` has no effect: jobs run oldest first.
  /// A `targetPath` that would leave the cache folder is refused: the job ends at
  /// once with an error and writes nothing.
  [[nodiscard]] static std::shared_ptr<AssetWriter> Create(AssetDecompressType uncompressType,
                                                           std::vector<uint8_t> bytes, std::string_view targetPath,
                                                           bool async, AssetPriority priority);

  /// The job has finished, with or without an error. Any thread.
  [[nodiscard]] bool isDone() const noexcept { return end.load(std::memory_order_acquire); }
  /// "AssetWriter " + the failure once the job has finished with one; null while
  /// it runs and after a success. The reference is valid as long as the job.
  [[nodiscard]] const std::optional<std::string>& error() const noexcept;

  /// Runs the job on the calling thread: decode or copy into the file (replaced
  /// crash-safely: a temporary file in the same folder, flushed, renamed), then
  /// sets end. Never throws; failures go to error(). The writer thread calls it;
  /// call it yourself only for a job that was never queued.
  void ThreadDo() noexcept override;
  /// Takes the job out of the writer thread's queue if it is still waiting
  /// there; it then never runs and never ends. A running job goes on.
  void Close();

  /// Full path of the target file: cache folder + "/" + target path.
  [[nodiscard]] const std::string& url() const noexcept { return url_; }
  [[nodiscard]] AssetDecompressType uncompressType() const noexcept { return uncompressType_; }

  // Use Create.
  struct ConstructionKey {
   private:
    friend class AssetWriter;
    ConstructionKey() = default;
  };
  AssetWriter(ConstructionKey, AssetDecompressType uncompressType, std::vector<uint8_t> bytes, std::string url);

 private:
  void Run();
  void Fail(std::string_view text);

  // Written by the thread that runs the job before it sets `end` (release), read
  // by others only after they saw `end` (acquire).
  std::optional<std::string> _error;
  const AssetDecompressType uncompressType_;
  // Handed over before the job is queued; freed by the job once stored.
  std::vector<uint8_t> bytes_;
  const std::string url_;
  std::atomic<bool> end{false};
};

}  // namespace game
