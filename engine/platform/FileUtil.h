// Whole-file helpers. Writes are crash safe: the bytes go to a temporary file
// in the same folder, are flushed to disk, and the file is renamed over the
// old one, so a reader finds either the old or the new file, never half of one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::FileUtil {

/// Reads a whole file; nullopt when it cannot be opened or read.
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadAll(const std::string& path);
[[nodiscard]] std::optional<std::string> ReadAllText(const std::string& path);

/// Writes one file crash-safely in pieces, for data too large to hold whole
/// (a bundle decoded as it is stored): Open creates a temporary file in the
/// target's folder (creating missing folders), Write appends to it, Commit
/// flushes it to disk and renames it over the target. Until Commit succeeds the
/// target is untouched; a writer destroyed without a successful Commit removes
/// its temporary file. Each call returns an empty string on success, else the
/// error text; after an error only destruction is meaningful. One thread at a time.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  [[nodiscard]] std::string Open();
  [[nodiscard]] std::string Write(std::span<const uint8_t> bytes);
  [[nodiscard]] std::string Commit();

 private:
  void Discard() noexcept;

  std::string path_;
  std::string tmp_;
  int fd_ = -1;
  bool overBudget_ = false;  // a write of this file overran an armed DiskFullFault
};

/// Bytes free for an unprivileged writer on the file system that holds `folder` (or its nearest existing
/// parent); nullopt when it cannot be asked. Under an armed DiskFullFault of the folder: what its budget
/// has left.
[[nodiscard]] std::optional<uint64_t> FreeBytes(const std::string& folder);

/// Test hook: a disk that fills up under `folder`, for the crash-safe writers above (every whole file the
/// host stores goes through them). Once `budget` bytes have been written to files under the folder, the
/// step `failing` gets ENOSPC: a write (which first writes what still fits, as a full disk does), the
/// flush of a file whose bytes overran the budget, or its rename. Any thread.
struct DiskFullFault {
  enum class Step { Write, Flush, Rename };
  std::string folder;
  uint64_t budget = 0;
  Step failing = Step::Write;
  /// What FreeBytes says of the folder meanwhile; unset: what the budget has left. Set, it is a disk that
  /// something else fills after the space was checked.
  std::optional<uint64_t> reportedFree;
};
/// Arms `fault`, replacing an armed one (its count starts at 0); nullopt disarms.
void SetDiskFullFault(std::optional<DiskFullFault> fault);

/// Removes the temporary files that writers of other, ended processes left under `folder` (a process
/// killed between Open and Commit leaves one: "<target>.tmp<pid>_<n>"). Files of running processes and
/// every other file are left alone. Returns how many were removed. Any thread.
size_t RemoveStaleTemporaries(const std::string& folder);

/// Replaces `path` atomically with `bytes`, creating missing parent folders.
/// Returns an empty string on success, else the error text.
[[nodiscard]] std::string WriteAtomic(const std::string& path, std::span<const uint8_t> bytes);
[[nodiscard]] std::string WriteAtomic(const std::string& path, std::string_view text);

}  // namespace velmar::FileUtil
