// ResLoader: the asset table — lookup, release, timed collection, and the full
// clean-up that cancels every request and drops every asset that may go.
#include "host/res/ResLoader.h"

#include <malloc.h>

#include "host/base/Log.h"
#include "host/res/AssetCaching.h"

namespace game {

velmar::Ref<Asset> ResLoader::LoadAsset(const std::optional<std::string>& path) {
  if (!path) return nullptr;
  auto it = assets.find(GetNewPathExt(*path));
  if (it == assets.end()) return nullptr;
  it->second->ResetCollect(it->second->autoCollect);
  return it->second;
}

bool ResLoader::ReleaseAsset(const std::optional<std::string>& path) {
  const std::string key = path ? GetNewPathExt(*path) : std::string();
  auto it = path ? assets.find(key) : assets.end();
  if (it == assets.end()) {
    Log::logError("无法释放资源：" + key + " 该资源不存在");
    return false;
  }
  velmar::Ref<Asset> asset = it->second;
  return ReleaseAsset(*asset);
}

bool ResLoader::ReleaseAsset(Asset& asset) {
  velmar::Ref<Asset> keep(&asset);
  // Only this asset: a newer one may stand under the same path.
  if (auto it = assets.find(asset.path()); it != assets.end() && it->second.Get() == &asset) assets.erase(it);
  asset.Unload();
  return true;
}

void ResLoader::PrintAllAssets() {
  for (const auto& [key, asset] : assets) Log::log("[" + key + ", " + asset->ToString() + "]");
}

void ResLoader::ClearMemory(float timeDelta, bool triggerGC) {
  if (isCleaning_) return;
  for (;;) {
    // Collect first, release after: releasing changes the table being walked.
    std::vector<velmar::Ref<Asset>> due;
    for (const auto& [key, asset] : assets) {
      if (asset->Collect(timeDelta)) due.push_back(asset);
    }
    for (auto& asset : due) (void)ReleaseAsset(*asset);
    if (!triggerGC) return;
    if (due.empty()) {
      ClearMemoryInternal(true);
      return;
    }
  }
}

void ResLoader::ClearMemoryInternal(bool unloadRes) {
  if (handle_) handle_->StartCoroutine(handle_->MemoryRoutine(unloadRes));
}

velmar::Routine ResLoader::MemoryRoutine(bool /*unloadRes*/) {
  // Engine objects go with their last reference, so there are no unused
  // resources left to sweep; the frame boundary is kept so that callers see the
  // same timing either way. Then the allocator gives free memory back.
  co_await velmar::NextFrame{};
  malloc_trim(0);
}

void ResLoader::ClearAll(bool clearConfig, bool clearAssets) {
  isCleaning_ = true;
  if (handle_) handle_->StopAllCoroutines();
  if (clearConfig) ClearConfigStatus();
  AssetCaching::OnTeardown();
  if (handle_) {
    handle_->StartCoroutine(handle_->ClearAllAssets(clearAssets));
    return;
  }
  // No loader to run the routine: the sweep itself needs none.
  DisposeAllRequests();
  isCleaning_ = false;
}

void ResLoader::DisposeAllRequests() {
  // Each lane is emptied before its requests are disposed, so that a lane check
  // run meanwhile finds nothing to start.
  for (size_t lane = 0; lane < loadQueueList.size(); ++lane) {
    auto waiting = std::move(loadQueueList[lane]);
    loadQueueList[lane].clear();
    for (auto& r : waiting) r->Dispose();
    if (velmar::Ref<AssetRequest> r = std::move(loadingRequestList[lane]); r.Get()) r->Dispose();
    loadingRequestList[lane] = nullptr;
  }
  {
    auto waiting = std::move(downloadQueue);
    downloadQueue.clear();
    for (auto& r : waiting) r->Dispose();
    if (velmar::Ref<AssetRequest> r = std::move(downloadingRequest); r.Get()) r->Dispose();
    downloadingRequest = nullptr;
  }
  for (size_t lane = 0; lane < downloadList.size(); ++lane) {
    auto waiting = std::move(downloadList[lane]);
    downloadList[lane].clear();
    for (auto& r : waiting) r->Dispose();
    if (velmar::Ref<DownloadRequest> r = std::move(downloadRequestList[lane]); r.Get()) r->Dispose();
    downloadRequestList[lane] = nullptr;
  }
}

velmar::Routine ResLoader::ClearAllAssets(bool clearAssets) {
  DisposeAllRequests();
  if (clearAssets) {
    std::vector<velmar::Ref<Asset>> kept;
    for (const auto& [key, asset] : assets) {
      if (asset->unloadAble()) {
        asset->Unload();
      } else {
        kept.push_back(asset);
      }
    }
    // Unloading one asset can free the assets it depended on: repeat until a walk frees nothing.
    for (bool freed = true; freed;) {
      freed = false;
      for (size_t i = kept.size(); i-- > 0;) {
        if (!kept[i]->unloadAble()) continue;
        kept[i]->Unload();
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
        freed = true;
      }
    }
    assets.clear();
    for (auto& asset : kept) {
      assets.emplace(asset->path(), asset);
      if (!asset->operatingRequests.empty()) Log::logWarning("资源引用错误，请检查逻辑" + asset->path());
    }
  }
  co_await StartCoroutine(MemoryRoutine(true));
  isCleaning_ = false;
}

}  // namespace game
