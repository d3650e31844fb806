// ResInfo: one entry of the resource catalogue — a bundle's path, the hash that
// names its content, its size on the CDN, its dependencies and its two flags
// (downloaded, raw). Entries are shared by the catalogue, requests and assets.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game {

class ResInfo {
 public:
  /// Flag byte ("tag") of the catalogue file: bit 0 downloaded, bit 1 raw.
  static constexpr uint8_t kTagDownloaded = 1;
  static constexpr uint8_t kTagRaw = 2;

  ResInfo() = default;
  /// An entry as read from a catalogue: `tagPos` is the file offset of its flag
  /// byte (0 when it was not read from the cache catalogue), `tag` its flags.
  ResInfo(std::string url, std::string hashCode, int32_t size, std::vector<std::string> dependencies, int32_t tagPos,
          uint8_t tag);

  bool raw = false;      ///< plain data, stored uncompressed on the CDN, rather than an LZMA-packed bundle
  std::string hashCode;  ///< identifies the current content; part of the CDN file name
  int32_t size = 0;      ///< bytes of the file as served by the CDN
  std::string url;       ///< the bundle path and catalogue key (lower case, ending ".ab")
  std::vector<std::string> dependencies;  ///< bundles to load first
  bool downloaded = false;                ///< the file is in the cache folder
  bool isDownloadOrLoad = false;          ///< a download or load of the file is running
  int32_t tagPos = 0;                     ///< offset of the flag byte in the cache catalogue file
  bool getBuildinHashCode = false;        ///< _isBuildin has been computed
  bool _isBuildin = false;                ///< cached answer of isBuildin()

  /// Downloaded, or shipped in the installer in exactly this version.
  [[nodiscard]] bool localCached() { return downloaded || isBuildin(); }
  /// True when the built-in package index holds a hash for `url` equal to
  /// `hashCode`. Computed once and kept for the life of the entry.
  [[nodiscard]] bool isBuildin();

  [[nodiscard]] uint8_t GetNewTag() const noexcept {
    return static_cast<uint8_t>((downloaded ? kTagDownloaded : 0) | (raw ? kTagRaw : 0));
  }
  void UpdateTag(uint8_t tag) noexcept {
    downloaded = (tag & kTagDownloaded) != 0;
    raw = (tag & kTagRaw) != 0;
  }
  void Update(bool isDownloaded) noexcept { downloaded = isDownloaded; }

  /// Same path, raw flag, size, hash and dependencies (same order).
  [[nodiscard]] static bool IsSame(const ResInfo& a, const ResInfo& b) noexcept;

  /// Answers "which hash does the installer ship for this bundle path" (nullopt:
  /// not built in). The view need only live until the caller compared it.
  using BuildinHashLookup = std::optional<std::string_view> (*)(std::string_view url);
  /// Installed by the built-in package manager; until then no entry is built in.
  /// Null restores that.
  static void SetBuildinHashLookup(BuildinHashLookup lookup) noexcept;
};

/// The catalogue: bundle path → entry. Iteration order carries no meaning.
using ResInfoMap = std::unordered_map<std::string, std::shared_ptr<ResInfo>>;

}  // namespace game
