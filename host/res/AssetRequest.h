// AssetRequest: a load request — bundles and their dependencies brought into
// memory (downloaded first when they are neither in the cache nor built in),
// with one callback when it is finished or has failed. Built by ResLoader from
// bundle paths, run by the load lanes. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"
#include "host/res/Asset.h"
#include "host/res/RequestBase.h"

namespace game {

class XferCaching;

class AssetRequest final : public RequestBase {
  VELMAR_OBJECT(AssetRequest, RequestBase)

 public:
  /// Called once with the finished request; the request still reads as loading inside it.
  using Callback = std::function<void(AssetRequest&)>;

  AssetRequest(AssetPriority prority, bool multiLoad) noexcept;
  ~AssetRequest() override;

  [[nodiscard]] int32_t maxCount() const noexcept override { return static_cast<int32_t>(requestList.size()); }
  /// Bytes of the finished items plus the read part of the items being read.
  [[nodiscard]] int64_t loadSize() const noexcept override;
  void Abort() override { callback = nullptr; }
  void Dispose() override;

  /// The asset of the last path given.
  [[nodiscard]] const velmar::Ref<Asset>& mainAsset() const noexcept { return mainAsset_; }
  /// Some item is neither downloaded nor built in.
  [[nodiscard]] bool hasDownloadAsset() const noexcept { return hasDownloadAsset_; }
  /// All items at once (true) or one after another.
  [[nodiscard]] bool multiLoad() const noexcept { return multiLoad_; }
  [[nodiscard]] bool hasCallback() const noexcept { return static_cast<bool>(callback); }

  /// Starts the run: clears the error, keeps `cb`, and holds every asset it
  /// touches (operatingRequests) so none is collected meanwhile. A request that is
  /// loading already only logs a warning.
  void BeginLoad(Callback cb);
  /// Ends the run: lets go of the assets, calls and drops the callback, then
  /// clears isLoading. Nothing when it is not loading.
  void EndLoad();
  void SetMainAsset(velmar::Ref<Asset> asset) noexcept { mainAsset_ = std::move(asset); }
  /// Adds `asset` once; a loaded one is only remembered, others become items.
  void AddNewRequest(const velmar::Ref<Asset>& asset);
  /// Puts the running read of item `index` into its slot.
  void LoadNextBegin(int32_t index, velmar::Ref<XferCaching> read);
  /// Item `index` is over: counted on success; on failure every request working
  /// on that asset that has no error yet (this one included) gets `error`.
  void LoadNextOver(int32_t index, const std::optional<std::string>& error);

  /// The bundle paths of the items, each followed by one space.
  [[nodiscard]] std::string ToString() const override;

  Callback callback;
  /// The items, dependencies before the assets that need them.
  std::vector<velmar::Ref<Asset>> requestList;
  /// Parallel to requestList: the running read of each item, else null.
  std::vector<velmar::Ref<XferCaching>> xferList;
  /// Every asset the request touches, loaded or not, without repeats.
  std::vector<velmar::Ref<Asset>> allRequestListCopy;

 private:
  void LetGoOfAssets() noexcept;

  std::unordered_set<const Asset*> touched_;  // the members of allRequestListCopy
  velmar::Ref<Asset> mainAsset_;
  bool hasDownloadAsset_ = false;
  bool multiLoad_;
};

}  // namespace game
