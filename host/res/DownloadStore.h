// DownloadStore: the store of one bundle download, streamed. The network
// thread writes the served bytes straight into a partial file beside the
// target as they arrive; the writer thread hashes them (and decodes an LZMA
// stream into a temporary file) as they come, then checks size and MD5,
// flushes and renames. An interrupted download keeps its partial file with an
// info file (expected size, MD5, the server's validator), and the next store
// of the same file resumes it with Range + If-Range.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/BodySink.h"
#include "host/res/AssetDecompressType.h"
#include "host/res/AssetWriterThread.h"

namespace game {

class DownloadStore final : public WriterJob,
                            public velmar::BodySink,
                            public std::enable_shared_from_this<DownloadStore> {
 public:
  /// Suffix of the partial file beside the target ("ui/a.ab" → "ui/a.ab.part"),
  /// and of its info file after that. No catalogue path ends so (they end ".ab").
  static constexpr std::string_view kPartSuffix = ".part";
  static constexpr std::string_view kInfoSuffix = ".info";

  /// A store of `fileName` (a safe bundle path) into the cache folder, for a
  /// download whose whole file must have `size` bytes (unchecked when ≤ 0) and
  /// the lower-case hex MD5 `md5`. Looks for a partial file it can resume.
  /// Main thread.
  [[nodiscard]] static std::shared_ptr<DownloadStore> Create(AssetDecompressType type, std::string fileName,
                                                             std::string md5, int32_t size);
  ~DownloadStore() override;

  /// Header lines the request must send: Range + If-Range when a partial file
  /// is resumed, else none. Main thread, before the request is sent.
  [[nodiscard]] std::vector<std::string> RequestHeaders() const;
  /// Bytes of the file kept from an earlier attempt (0 without a resume).
  [[nodiscard]] int64_t resumeOffset() const noexcept { return plannedOffset_; }
  /// Bytes of the file in place before this response's body (0 after a restart);
  /// for progress. Any thread.
  [[nodiscard]] int64_t baseOffset() const noexcept { return baseOffset_.load(std::memory_order_relaxed); }
  /// The whole file's length once the transfer has ended (the request reads as done).
  [[nodiscard]] int64_t fileBytes() const noexcept { return fileBytes_; }

  /// The store has finished: committed, failed, or cleaned up after a failed
  /// transfer. Any thread.
  [[nodiscard]] bool isDone() const noexcept { return end_.load(std::memory_order_acquire); }
  /// After isDone: the failure of a transfer that ended well, else null. A hash
  /// mismatch gives "文件校验失败 hash:… got:…"; file errors "AssetWriter " + text.
  [[nodiscard]] const std::optional<std::string>& error() const noexcept;
  /// Stops the store for good: no byte is written after this returns and the
  /// target is never replaced; the partial file stays for a later resume. Main thread.
  void Abandon();

  // BodySink (network thread).
  std::string OnBegin(const velmar::ResponseHead& head) override;
  std::string OnData(std::span<const uint8_t> bytes) override;
  void OnEnd(const std::string& error) override;

  // WriterJob (writer thread).
  void ThreadDo() noexcept override;

  // Use Create.
  struct ConstructionKey {
   private:
    friend class DownloadStore;
    ConstructionKey() = default;
  };
  DownloadStore(ConstructionKey, AssetDecompressType type, std::string target, std::string md5, int32_t size);

 private:
  struct Chunk;
  struct Piece;
  struct Writer;

  std::string BeginFile(const velmar::ResponseHead& head, std::optional<Piece>& first);
  void Push(Piece piece);
  void FlushChunk();
  void Process(Piece& piece);
  void Complete(const std::string& transferError);
  void StartWriteback(Writer& w, bool restart);
  void RemovePartial() noexcept;
  void ReleaseName() noexcept;

  const AssetDecompressType type_;
  const std::string target_;  // full path of the cache file
  const std::string md5_;
  const int32_t size_;
  std::string part_;  // full path of the partial file
  bool resumable_ = false;  // the partial file has an info file: kept when a transfer fails

  // Main thread, fixed before the request is sent.
  int64_t plannedOffset_ = 0;
  std::string validator_;

  // Network thread while the transfer runs (then, after OnEnd, the writer thread).
  int fd_ = -1;
  int64_t written_ = 0;
  std::unique_ptr<Chunk> filling_;
  std::atomic<int64_t> baseOffset_{0};
  std::atomic<bool> transferEnded_{false};  // OnEnd has run: no more bytes come
  int64_t fileBytes_ = 0;  // set before the transfer reads as finished

  // Guards the partial file against Abandon: held while writing and renaming.
  std::mutex fileMutex_;
  bool abandoned_ = false;

  // Guards the pieces handed to the writer thread.
  std::mutex queueMutex_;
  std::deque<Piece> pieces_;
  std::vector<std::unique_ptr<Chunk>> spare_;  // chunks the writer thread is done with
  bool queued_ = false;  // the job is in the writer thread's list

  // Writer thread only.
  std::unique_ptr<Writer> writer_;

  std::optional<std::string> error_;
  std::atomic<bool> end_{false};
  bool named_ = false;  // part_ is registered as in use
};

}  // namespace game
