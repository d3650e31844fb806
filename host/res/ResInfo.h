// ResInfo: one entry of the resource catalogue — a bundle's path, the hash that
// names its content, its size on the CDN, its dependencies and its two flags
// (downloaded, raw). Entries are shared by the catalogue, requests and assets.
//
// An entry's texts are views. Entries read from a catalogue point into the text
// block of that catalogue, which every shared_ptr to one of its entries keeps
// alive; so a catalogue of 100,000 entries costs a handful of allocations, not
// several per entry. Make() gives a standalone entry that owns its texts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class ResInfo {
 public:
  /// Flag byte ("tag") of the catalogue file: bit 0 downloaded, bit 1 raw.
  static constexpr uint8_t kTagDownloaded = 1;
  static constexpr uint8_t kTagRaw = 2;

  ResInfo() = default;
  /// An entry over texts the caller keeps alive for as long as the entry is used:
  /// `tagPos` is the file offset of its flag byte (0 when it was not read from the
  /// cache catalogue), `tag` its flags.
  ResInfo(std::string_view url, std::string_view hashCode, int32_t size, std::span<const std::string_view> dependencies,
          int32_t tagPos, uint8_t tag) noexcept;

  /// A standalone entry that owns copies of its texts.
  [[nodiscard]] static std::shared_ptr<ResInfo> Make(std::string_view url, std::string_view hashCode, int32_t size,
                                                     const std::vector<std::string>& dependencies, int32_t tagPos,
                                                     uint8_t tag);

  bool raw = false;           ///< plain data, stored uncompressed on the CDN, rather than an LZMA-packed bundle
  std::string_view hashCode;  ///< identifies the current content; part of the CDN file name
  int32_t size = 0;           ///< bytes of the file as served by the CDN
  /// The bundle path (lower case, ending ".ab"): the entry's key in a ResInfoMap,
  /// so it must not change while the entry is in one.
  std::string_view url;
  std::span<const std::string_view> dependencies;  ///< bundles to load first
  bool downloaded = false;                         ///< the file is in the cache folder
  bool isDownloadOrLoad = false;                   ///< a download or load of the file is running
  int32_t tagPos = 0;                              ///< offset of the flag byte in the cache catalogue file
  bool getBuildinHashCode = false;                 ///< _isBuildin has been computed
  bool _isBuildin = false;                         ///< cached answer of isBuildin()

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

}  // namespace game
