// ResLoader: the resource service. Its state is static and survives reloads of
// the boot scene — the catalogue and its queries, the asset table, the twelve
// load lanes, the pre-download lane and the twelve download-request lanes — while
// the component instance on the boot scene object (`handle`) runs every loading
// routine, so that they all stop when it is cleared or destroyed. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/loop/Routine.h"
#include "engine/scene/ScriptBehaviour.h"
#include "host/res/Asset.h"
#include "host/res/AssetPriority.h"
#include "host/res/AssetRequest.h"
#include "host/res/DownloadRequest.h"
#include "host/res/ResInfoMap.h"

namespace game {

class ResLoader final : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(ResLoader, velmar::ScriptBehaviour)

 public:
  /// Completion of a catalogue load: null on success, else the error text.
  using ConfigCallback = std::function<void(const std::optional<std::string>& error)>;
  /// Download progress (0 … 1) of a catalogue update, once per frame while it downloads.
  using ProgressCallback = std::function<void(float progress)>;
  /// Completion of a text fetch: (null, text) on success, (error, null) on failure.
  using TextCallback =
      std::function<void(const std::optional<std::string>& error, const std::optional<std::string>& text)>;

  // ---- catalogue ----------------------------------------------------------------------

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

  /// Loads the catalogue: from the cache only (`onlyLocal`), or by asking the CDN
  /// for the current version and applying a diff or the full catalogue when it is
  /// newer (all requests are cancelled and unloadable assets dropped first). Sets
  /// isRemote = !onlyLocal. `callback` runs exactly once; `updateCallback` may be null.
  static void LoadConfig(bool onlyLocal, ConfigCallback callback, ProgressCallback updateCallback);
  /// Fetches `url` unchanged and calls back with its body as UTF-8 text.
  static void LoadTextFromFullUrl(std::string url, TextCallback callback);

  // ---- requests -----------------------------------------------------------------------

  /// A load request for all of `abList` at once (multiLoad). Paths are normalised.
  [[nodiscard]] static velmar::Ref<AssetRequest> CreateAssetsRequest(
      AssetPriority priority, const std::vector<std::optional<std::string>>* abList);
  /// A load request for one path; its items load one after another.
  [[nodiscard]] static velmar::Ref<AssetRequest> CreateAssetRequest(AssetPriority priority,
                                                                    const std::optional<std::string>& path);
  /// A download request for `abList` and their dependencies; with `containDownloaded`
  /// files already in place count into its sizes.
  [[nodiscard]] static velmar::Ref<DownloadRequest> CreateDownloadRequest(
      AssetPriority priority, const std::vector<std::optional<std::string>>* abList, bool containDownloaded);
  /// Starts a load request; false only when it is loading already. A request with
  /// nothing left to load, or that failed while it was built, calls back at once.
  static bool BeginAssetRequest(const velmar::Ref<AssetRequest>& request, AssetRequest::Callback callback);
  /// Starts a download request; always true.
  static bool BeginDownloadRequest(const velmar::Ref<DownloadRequest>& request, DownloadRequest::Callback callback);

  // ---- assets and memory --------------------------------------------------------------

  /// Every asset, by bundle path, from its creation by a request until it is
  /// released or swept.
  static inline std::unordered_map<std::string, velmar::Ref<Asset>> assets;
  /// Run a full clean-up, catalogue included, when the loader is next created.
  static inline bool clearAllAssetsOnLoad = false;
  /// A clean-up is running.
  [[nodiscard]] static bool isCleaning() noexcept { return isCleaning_; }

  /// The asset of GetNewPathExt(path) brought in by an earlier request (its idle
  /// timer restarts), or null. Loads nothing.
  [[nodiscard]] static velmar::Ref<Asset> LoadAsset(const std::optional<std::string>& path);
  /// Releases the asset of GetNewPathExt(path): false (error logged) when there is none.
  static bool ReleaseAsset(const std::optional<std::string>& path);
  /// Removes `asset` from the table and unloads it, whatever depends on it.
  static bool ReleaseAsset(Asset& asset);
  /// One info line per asset.
  static void PrintAllAssets();
  /// Timed collection: releases every asset idle for `timeDelta` real-time seconds;
  /// with `triggerGC` repeats while that frees something, then runs the memory routine.
  static void ClearMemory(float timeDelta, bool triggerGC);
  /// Starts the memory routine on the loader.
  static void ClearMemoryInternal(bool unloadRes);
  /// Stops every routine of the loader, optionally drops the catalogue, closes the
  /// download marks and starts the clean-up routine (ClearAllAssets).
  static void ClearAll(bool clearConfig, bool clearAssets);

  // ---- lanes ------------------------------------------------------------------------

  static constexpr int32_t maxQueueCount = kAssetPriorityCount;
  template <typename T>
  using Lanes = std::array<T, static_cast<size_t>(kAssetPriorityCount)>;

  /// Waiting load requests, one queue per lane.
  static inline Lanes<std::deque<velmar::Ref<AssetRequest>>> loadQueueList;
  /// The load request worked on in each lane, or null.
  static inline Lanes<velmar::Ref<AssetRequest>> loadingRequestList;
  /// Load requests waiting for their downloads, all lanes together.
  static inline std::deque<velmar::Ref<AssetRequest>> downloadQueue;
  /// The one load request whose files are being downloaded, or null.
  static inline velmar::Ref<AssetRequest> downloadingRequest;
  /// Waiting download requests, one queue per lane.
  static inline Lanes<std::deque<velmar::Ref<DownloadRequest>>> downloadList;
  /// The download request worked on in each lane, or null.
  static inline Lanes<velmar::Ref<DownloadRequest>> downloadRequestList;
  /// The component instance that runs the routines; null while there is none.
  [[nodiscard]] static ResLoader* handle() noexcept { return handle_; }

  /// Load lane check: starts the next waiting request of lane `index` if the lane is free.
  static void LoadNewAssetCheck(int32_t index);
  /// Pre-download lane check.
  static void DownloadNewAssetCheck();
  /// Download-request lane check for lane `index`.
  static void DownloadNewCheck(int32_t index);

  // ---- component -----------------------------------------------------------------

  /// Creation handler: starts the writer thread, becomes `handle`, and runs
  /// ClearAll(clearAllAssetsOnLoad, clearAllAssetsOnLoad).
  void Awake() override;
  /// Destruction handler: stops the writer thread and stops being `handle`.
  void OnDestroy() override;

  /// The program's end: stops the loader's routines, disposes every request and unloads every asset (which
  /// unlinks assets that depend on each other), so that nothing the loader held outlives the program.
  static void ReleaseAll() noexcept;
  /// Returns every static field to its state at process start (tests): requests
  /// are disposed, assets unloaded, the catalogue dropped.
  static void ResetForTests() noexcept;

 private:
  // Building requests.
  static velmar::Ref<AssetRequest> CreateAssetRequestInternal(AssetPriority priority, bool multiLoad,
                                                              const std::vector<std::optional<std::string>>* abList);
  static velmar::Ref<Asset> CreateRequestAsset(AssetRequest& request, const std::string& path);
  static bool CreateRequestInfo(DownloadRequest& request, const std::string& path);

  // Routines, all run on `handle`.
  velmar::Routine PreDownload(velmar::Ref<AssetRequest> request);
  velmar::Routine LoadRequest(velmar::Ref<AssetRequest> request);
  velmar::Routine LoadItem(velmar::Ref<AssetRequest> request, int32_t index, velmar::Ref<Asset> asset);
  velmar::Routine DownloadFiles(velmar::Ref<DownloadRequest> request);
  velmar::Routine ClearAllAssets(bool clearAssets);
  velmar::Routine MemoryRoutine(bool unloadRes);
  velmar::Routine UpdateConfigs(bool onlyFromCache, ConfigCallback callback, ProgressCallback updateCallback);
  velmar::Routine LoadFromFullUrl(std::string url, TextCallback callback);

  // Disposes every request of every lane and empties them.
  static void DisposeAllRequests();
  // Writes the entry's download mark from its flags.
  static void WriteMark(const ResInfo& info);

  static inline int32_t assetbundleVersion_ = -1;
  static inline bool isCleaning_ = false;
  static inline ResLoader* handle_ = nullptr;  // borrowed: cleared by OnDestroy
};

}  // namespace game
