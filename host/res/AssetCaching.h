// AssetCaching: the static service over the three places bundles come from — the
// CDN (URLs of hashed bundle names), the cache folder (the catalogue file
// "assetbundleconfiglist.ab" with its reader, writer, diff merge and in-place
// download marks, the version file "version.txt", the stored bundles) and the
// built-in folder — plus the LZMA decoding of downloaded catalogues. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/net/ThreadPriority.h"
#include "host/res/AssetPriority.h"
#include "host/res/ResInfoMap.h"

namespace game {

class AssetCaching {
 public:
  /// Format version of the catalogue file.
  static constexpr int32_t version = 2;
  static constexpr std::string_view kConfigFileName = "assetbundleconfiglist.ab";
  static constexpr std::string_view kVersionFileName = "version.txt";

  /// Platform folder of the bundles on the CDN.
  static constexpr std::string_view platformStr = "android";

  /// The cache folder: the application's persistent data folder, read once on
  /// first use and kept.
  [[nodiscard]] static const std::filesystem::path& persistentDataPath();
  /// Replaces the cache folder (tests point it at a temporary folder; an empty
  /// path means "none", and nothing is then written). Closes the mark handle of
  /// the previous folder.
  static void SetPersistentDataPath(std::filesystem::path path);
  /// The built-in (streaming) folder of the installer, read once on first use
  /// and made absolute, because web requests read only absolute local paths.
  [[nodiscard]] static const std::filesystem::path& streamingAssetsPath();
  /// Replaces the built-in folder (tests).
  static void SetStreamingAssetsPath(std::filesystem::path path);

  /// The CDN folder of this platform's bundles: the CDN base URL (ending "/") +
  /// "assets/" + platformStr. Read from the configuration at each call.
  [[nodiscard]] static std::string remoteAssetBundleRoot();
  /// The CDN URL of bundle `url`: the root, "/", and the path with the hash
  /// inserted (AppendHash), or the path unchanged when `hashCode` is null.
  [[nodiscard]] static std::string GetUrl(std::string_view url, std::optional<std::string_view> hashCode);
  /// `url` without its last three characters (the ".ab") + "_" + `hash` + ".ab":
  /// "tsbytes/root.ab" with "abc" gives "tsbytes/root_abc.ab". A path shorter than
  /// three characters loses all of them.
  [[nodiscard]] static std::string AppendHash(std::string_view url, std::string_view hash);
  /// The file persistentDataPath/url exists. False for a path that would leave
  /// the cache folder.
  [[nodiscard]] static bool IsCached(std::string_view url);
  /// Deletes persistentDataPath/url if it exists; a path that would leave the
  /// cache folder is refused with a warning.
  static void DeleteFromCache(std::string_view url);
  /// The web request priority of a lane: Low1–Low3 low, BelowNormal1–3 below
  /// normal, Normal1–3 normal, High1–3 high.
  [[nodiscard]] static constexpr velmar::ThreadPriority ConvertVelmarPriority(AssetPriority priority) noexcept {
    const auto lane = static_cast<int32_t>(priority);
    if (lane <= static_cast<int32_t>(AssetPriority::Low3)) return velmar::ThreadPriority::Low;
    if (lane <= static_cast<int32_t>(AssetPriority::BelowNormal3)) return velmar::ThreadPriority::BelowNormal;
    if (lane <= static_cast<int32_t>(AssetPriority::Normal3)) return velmar::ThreadPriority::Normal;
    return velmar::ThreadPriority::High;
  }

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
  /// The number in the text of a version file: decimal int32 with an optional sign,
  /// after an optional UTF-8 byte-order mark, white space around allowed; 0 when
  /// the text is anything else.
  [[nodiscard]] static int32_t ParseVersion(std::string_view text) noexcept;
  /// Replaces "version.txt" (crash-safe) with the decimal text of `v`, UTF-8 with a
  /// byte-order mark; a failure is logged.
  static void SetVersion(int32_t v);

  /// Decodes a stream of the host's LZMA layout into `out`; returns the error text
  /// on failure.
  [[nodiscard]] static std::optional<std::string> DecompressLZMA(std::span<const uint8_t> bytes,
                                                                 std::vector<uint8_t>& out);

  /// Closes the mark handle and forgets both folders, so they are read from the
  /// application again (tests).
  static void ResetForTests() noexcept;
};

}  // namespace game
