// ResLoader: the static resource service. This file holds its catalogue state and
// the queries over it; loading lanes and requests join it later. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/res/ResInfoMap.h"

namespace game {

class ResLoader {
 public:
  /// Name of the catalogue file in the cache and built-in folders and on the CDN.
  static constexpr std::string_view assetbundlePathConfigName = "assetbundleconfiglist.ab";
  /// A release build.
  static constexpr bool isPublish = true;

  /// The catalogue; empty (null) while none is loaded. Replaced whole by a load or
  /// an update, never edited entry by entry except for the entries' flags.
  static inline std::optional<ResInfoMap> assetbundlePathDictionary;
  /// The catalogue was (being) fetched from the CDN, so downloads are allowed.
  static inline bool isRemote = false;

  /// Version of the loaded catalogue; −1 after a reset.
  [[nodiscard]] static int32_t assetbundleVersion() noexcept { return assetbundleVersion_; }
  static void SetAssetbundleVersion(int32_t v) noexcept { assetbundleVersion_ = v; }

  /// The bundle path (catalogue key) of a resource path: cut before the first ".",
  /// lower-cased (ASCII letters only), ".ab" appended. "ui/LoadingView.prefab" gives
  /// "ui/loadingview.ab"; "a.b/c" gives "a.ab". A script's null maps to null in the
  /// wrapper, before this is called.
  [[nodiscard]] static std::string GetNewPathExt(std::string_view path);

  /// The catalogue holds GetNewPathExt(path); false without a catalogue.
  [[nodiscard]] static bool Exist(std::string_view path);
  /// The catalogue holds GetNewPathExt(path) and its entry is downloaded or built in;
  /// false without a catalogue.
  [[nodiscard]] static bool IsDownloaded(std::string_view path);
  /// The entry of GetNewPathExt(path), or null (also without a catalogue).
  [[nodiscard]] static std::shared_ptr<ResInfo> GetResInfo(std::string_view path);

  /// Every catalogue key in the catalogue's iteration order; null without a catalogue.
  [[nodiscard]] static std::optional<std::vector<std::string>> GetAllAssetBundleNameList();
  /// The keys that begin with one of `prefixes` (case-sensitive), grouped by the
  /// first prefix each matches, groups in prefix order; a key matching none is
  /// left out. Null when `prefixes` is null or there is no catalogue.
  [[nodiscard]] static std::optional<std::vector<std::string>> GetAssetBundleNameList(
      const std::vector<std::string>* prefixes);

  /// Drops the catalogue and sets the version to −1.
  static void ClearConfigStatus() noexcept;

  /// Returns every static field to its state at process start (tests).
  static void ResetForTests() noexcept;

 private:
  static inline int32_t assetbundleVersion_ = -1;
};

}  // namespace game
