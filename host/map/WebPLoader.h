// WebPLoader: one decode job slot of a map tile — the compressed picture in, a preallocated
// cellSize × cellSize picture out, decoded by the WebP loader thread. Reused for every picture its tile shows.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace game {

/// Main thread, except ThreadDo (the worker). A slot is idle → queued → decoding → done.
///
/// Job numbers keep jobs apart: every BeginLoad starts job number n + 1 and queues the slot with that number.
/// The worker decodes a queue entry only if its number is still the slot's current job (a withdrawn job that
/// was restarted is skipped), and publishes the number of the job it finished with release ordering. The slot
/// is done for the main thread only when the published number is the current one, so a withdrawn job that the
/// worker finishes late never counts as the completion of a later job, and the main thread reads `bytes` only
/// once the worker has finished writing it for the current job. Input and output are touched by the worker
/// only while it holds `locker`, so a BeginLoad on a slot whose withdrawn job is still decoding waits for that
/// decode instead of changing the input under the worker.
class WebPLoader {
 public:
  /// How the last finished job went (read only after isDone).
  enum class Result : uint8_t { None, Decoded, DecodeFailed, WrongSize };

  /// A slot with an output buffer of cellSize² × (4 with alpha, else 3) bytes, allocated here once.
  WebPLoader(int32_t cellSize, bool hasAlpha);
  /// Withdraws a queued job; waits for the worker when it is decoding this slot right now.
  ~WebPLoader();
  WebPLoader(const WebPLoader&) = delete;
  WebPLoader& operator=(const WebPLoader&) = delete;

  /// Starts decoding `data` (a WebP file; copied into the slot's own input buffer, which only grows). Ignored
  /// while a job is pending or running: a tile never has two jobs at once.
  void BeginLoad(std::span<const uint8_t> data);
  /// Withdraws the job: a queued one leaves the queue and is never decoded; one the worker already took runs
  /// to its end unseen. The slot is idle at once. Nothing on an idle slot.
  void EndLoad();
  /// No job pending or running for this slot; the output holds the last finished job's picture.
  [[nodiscard]] bool isDone() noexcept;

  /// Worker thread: decodes the queued job `job` unless it was withdrawn since.
  void ThreadDo(uint32_t job);

  /// The decoded picture: rows as the decoder writes them (first row of the file first), tightly packed with a
  /// stride of cellSize × bytes per pixel. Read only while isDone().
  [[nodiscard]] std::span<const uint8_t> bytes() const noexcept { return bytes_; }
  [[nodiscard]] Result result() const noexcept { return result_; }
  [[nodiscard]] int32_t cellSize() const noexcept { return cellSize_; }
  [[nodiscard]] bool hasAlpha() const noexcept { return hasAlpha_; }
  [[nodiscard]] int32_t stride() const noexcept { return cellSize_ * (hasAlpha_ ? 4 : 3); }
  /// The current job number (0 before the first BeginLoad).
  [[nodiscard]] uint32_t job() const noexcept { return job_; }

 private:
  std::vector<uint8_t> bytes_;      // written by the worker under locker; read by the main thread when done
  bool end_ = true;                 // main thread: no job of ours is pending
  std::mutex locker;                // guards _data, bytes_ and result_ against the other thread
  std::vector<uint8_t> _data;       // the current job's WebP file
  uint32_t job_ = 0;                // current job number; written by the main thread under locker
  std::atomic<uint32_t> finished_{0};  // the last job the worker finished, published with release
  Result result_ = Result::None;
  int32_t cellSize_;
  bool hasAlpha_;
};

}  // namespace game
