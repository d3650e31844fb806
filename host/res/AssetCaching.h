// AssetCaching: the static service over the cache folder — the catalogue file
// "assetbundleconfiglist.ab" (reader, writer, diff merge, in-place download marks),
// the version file "version.txt" and the LZMA decoding of downloaded catalogues.
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/res/ResInfoMap.h"

namespace game {

class AssetCaching {
 public:
  /// Format version of the catalogue file.
  static constexpr int32_t version = 2;
  static constexpr std::string_view kConfigFileName = "assetbundleconfiglist.ab";
  static constexpr std::string_view kVersionFileName = "version.txt";

  /// The cache folder (the application's persistent data folder).
  [[nodiscard]] static const std::filesystem::path& persistentDataPath() noexcept;
  /// Set once at start from the application's persistent data folder; tests point it
  /// at a temporary folder. Closes the mark handle of the previous folder.
  static void SetPersistentDataPath(std::filesystem::path path);

  /// Parses a catalogue (the cache file, or a decoded CDN or built-in one). Null
  /// for another format version (no message) or damaged data (a warning). With
  /// `oldCheck`, entries whose path and hash are unchanged and that were downloaded
  /// stay downloaded, and their new flag is written into `bytes` at their tagPos, so
  /// that `bytes` can be stored as the new cache file with the marks kept. Entries
  /// whose path would leave the cache folder are dropped with a warning. The
  /// entries' texts live in a copy of `bytes` that the entries share, so the
  /// caller's bytes need not outlive the result.
  [[nodiscard]] static std::optional<ResInfoMap> ReadABConfigData(std::span<uint8_t> bytes, const ResInfoMap* oldCheck);

  /// Applies a catalogue diff to `oldCheck` (the catalogue itself), stores the
  /// result as the cache catalogue file, and on success replaces `oldCheck` by the
  /// stored catalogue reread (so every entry has its true tagPos) and returns null.
  /// On failure returns the error text ("merge error:" + reason) and leaves
  /// `oldCheck` and the cache file as they were. A changed record whose path the
  /// catalogue lacks is added as new, with a warning.
  [[nodiscard]] static std::optional<std::string> ReadABConfigDataWithDiff(std::optional<ResInfoMap>& oldCheck,
                                                                           std::span<const uint8_t> bytes);

  /// Stores `buildFiles` as the cache catalogue file (replaced whole, crash-safe)
  /// and returns the stored bytes; null with `error` = "merge error:" + reason on
  /// failure. Closes the mark handle first: it would point at the replaced file.
  [[nodiscard]] static std::optional<std::vector<uint8_t>> WriteMD5ConfigFile(const ResInfoMap& buildFiles,
                                                                              std::string& error);

  /// Rewrites the flag byte at `offset` of the cache catalogue file in place (the
  /// download mark) and flushes it. Failures are logged and otherwise ignored; an
  /// offset inside the file header or past its end is refused, as it could only
  /// corrupt the file.
  static void SetFileDownloaded(int32_t offset, uint8_t value);
  /// Opens the mark handle (the existing cache catalogue file, never created) if it
  /// is closed; a failure is logged.
  static void OnInit();
  /// Closes the mark handle if it is open. Call before the file is replaced or reread.
  static void OnTeardown() noexcept;
  /// True while the mark handle is open.
  [[nodiscard]] static bool IsMarkHandleOpen() noexcept;

  /// The number in "version.txt"; 0 when it is unparsable, and 0 with a warning
  /// when the file cannot be read.
  [[nodiscard]] static int32_t GetVersion();
  /// Replaces "version.txt" (crash-safe) with the decimal text of `v`, UTF-8 with a
  /// byte-order mark; a failure is logged.
  static void SetVersion(int32_t v);

  /// Decodes a stream of the host's LZMA layout into `out`; returns the error text
  /// on failure.
  [[nodiscard]] static std::optional<std::string> DecompressLZMA(std::span<const uint8_t> bytes,
                                                                 std::vector<uint8_t>& out);

  /// Closes the mark handle and forgets the cache folder (tests).
  static void ResetForTests() noexcept;
};

}  // namespace game
