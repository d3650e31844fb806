// ResLoader: building requests from bundle paths and beginning them.
#include "host/res/ResLoader.h"

#include <unordered_set>

#include "engine/platform/FileUtil.h"
#include "host/res/AssetCaching.h"

namespace game {

namespace {

// For a path that is absent or empty, before any lookup.
constexpr std::string_view kBadPath = "资源路径不合法";
// A prefix, followed by the converted key that the catalogue does not know.
constexpr std::string_view kMissingPath = "资源路径不存在：";
// Given to requests that need files while the catalogue was loaded in cache-only mode.
constexpr std::string_view kNotRemote = "并没有从网络获取配置表，无法下载资源。";

// A batch that cannot fit is refused before its first byte: failing half-way leaves the player waiting for
// nothing and the disk full for whatever runs next. The catalogue knows the bytes as served, which the
// decoded files only exceed, so the figure is what the batch needs at least.
std::optional<std::string> CheckFreeSpace(int64_t needed) {
  if (needed <= 0) return std::nullopt;
  const std::optional<uint64_t> free = velmar::FileUtil::FreeBytes(AssetCaching::persistentDataPath().string());
  // Unknown free space lets the batch through, and an exact fit is enough: with 500 bytes needed,
  // 500 free passes and 499 is refused.
  if (!free || *free >= static_cast<uint64_t>(needed)) return std::nullopt;
  return "存储空间不足：需要" + std::to_string(needed) + "字节，剩余" + std::to_string(*free) + "字节";
}

// Cached files cost nothing: with one missing file of 300 bytes and one cached file of 200, the
// result is 300.
int64_t BytesToDownload(const DownloadRequest& request) {
  int64_t needed = 0;
  for (const auto& info : request.requestList) {
    if (!info->localCached()) needed += info->size;
  }
  return needed;
}

// Counts by catalogue entry, not by asset: two assets sharing one missing entry of 300 bytes add
// 300, not 600.
int64_t BytesToDownload(const AssetRequest& request) {
  int64_t needed = 0;
  std::unordered_set<const ResInfo*> seen;
  for (const auto& asset : request.requestList) {
    const std::shared_ptr<ResInfo>& info = asset->info();
    // The order matters: an asset without an entry is skipped before it is dereferenced, and a
    // cached one never enters the set.
    if (info && !info->localCached() && seen.insert(info.get()).second) needed += info->size;
  }
  return needed;
}

size_t Lane(AssetPriority p) noexcept {
  const auto lane = static_cast<size_t>(p);
  // One comparison covers both ends, since a negative value turns into a very large size_t.
  assert(lane < static_cast<size_t>(kAssetPriorityCount) && "AssetPriority out of range");
  return lane;
}

}  // namespace

// For several paths whose items are loaded side by side. A null list gives an empty request.
velmar::Ref<AssetRequest> ResLoader::CreateAssetsRequest(AssetPriority priority,
                                                         const std::vector<std::optional<std::string>>* abList) {
  return CreateAssetRequestInternal(priority, true, abList);
}

// Wraps the path in a list of one so that both kinds are built by the same code; here the items
// load one after another. An absent path is passed along and ends up as the request's
// noAssetError.
velmar::Ref<AssetRequest> ResLoader::CreateAssetRequest(AssetPriority priority,
                                                        const std::optional<std::string>& path) {
  const std::vector<std::optional<std::string>> one{path};
  return CreateAssetRequestInternal(priority, false, &one);
}

// Always returns a request, never null. The first bad or unknown path stops the building and is
// noted in noAssetError, which BeginAssetRequest answers by calling back at once without loading
// anything.
velmar::Ref<AssetRequest> ResLoader::CreateAssetRequestInternal(AssetPriority priority, bool multiLoad,
                                                                const std::vector<std::optional<std::string>>* abList) {
  auto request = velmar::MakeRef<AssetRequest>(priority, multiLoad);
  if (!abList) return request;
  for (const auto& path : *abList) {
    if (!path || path->empty()) {
      request->noAssetError = std::string(kBadPath);
      break;
    }
    // The table and the catalogue are searched by this converted form, the same one LoadAsset and
    // ReleaseAsset use.
    std::string key = GetNewPathExt(*path);
    velmar::Ref<Asset> asset = CreateRequestAsset(*request, key);
    request->SetMainAsset(asset);
    if (!asset) {
      request->noAssetError = std::string(kMissingPath) + key;
      break;
    }
  }
  return request;
}

// Walks the dependencies depth first and lists an asset after everything it needs: if A needs B
// and B needs C, the request gets C, B, A. Returns null when the catalogue lacks the path or a
// dependency of a new asset. The dependencies must form no cycle, because the recursion ends only
// where there are none left to follow.
velmar::Ref<Asset> ResLoader::CreateRequestAsset(AssetRequest& request, const std::string& path) {
  if (auto it = assets.find(path); it != assets.end()) {
    velmar::Ref<Asset> asset = it->second;
    // The same reset as in LoadAsset: being asked for again starts the asset's timed collection
    // afresh.
    asset->ResetCollect(asset->autoCollect);
    // A copy: the recursion may add assets to the table (never to this asset's links).
    std::vector<std::string> deps(asset->info()->dependencies.begin(), asset->info()->dependencies.end());
    for (const auto& dep : deps) (void)CreateRequestAsset(request, dep);
    // An asset from the table is listed too, as being in the table does not mean that it has been
    // loaded.
    request.AddNewRequest(asset);
    return asset;
  }
  std::shared_ptr<ResInfo> info = assetbundlePathDictionary ? assetbundlePathDictionary->find(path) : nullptr;
  if (!info) return nullptr;
  auto asset = velmar::MakeRef<Asset>(info);
  assets.emplace(path, asset);
  for (std::string_view depView : info->dependencies) {
    velmar::Ref<Asset> dep = CreateRequestAsset(request, std::string(depView));
    if (!dep) return nullptr;
    // The link is kept on both sides: the asset knows what it depends on, and the dependency knows
    // who uses it.
    asset->linkedAssetBundleList.push_back(dep);
    dep->linkedAssetList.push_back(asset);
  }
  request.AddNewRequest(asset);
  return asset;
}

// Works on catalogue entries alone: no Asset is created and the table is left as it is, so the
// files are fetched but not loaded.
velmar::Ref<DownloadRequest> ResLoader::CreateDownloadRequest(AssetPriority priority,
                                                              const std::vector<std::optional<std::string>>* abList,
                                                              bool containDownloaded) {
  auto request = velmar::MakeRef<DownloadRequest>(priority, containDownloaded);
  if (!abList) return request;
  for (const auto& path : *abList) {
    if (!path || path->empty()) {
      request->LoadNextOver(std::string(kBadPath));
      break;
    }
    std::string key = GetNewPathExt(*path);
    if (!CreateRequestInfo(*request, key)) {
      request->noAssetError = std::string(kMissingPath) + key;
      break;
    }
  }
  return request;
}

// Lists the files of a path's dependencies before its own. On false, entries found before the gap
// remain in the request, but the caller then sets noAssetError, which keeps BeginDownloadRequest
// from starting it.
bool ResLoader::CreateRequestInfo(DownloadRequest& request, const std::string& path) {
  if (!assetbundlePathDictionary) return false;
  std::shared_ptr<ResInfo> info = assetbundlePathDictionary->find(path);
  if (!info) return false;
  for (std::string_view dep : info->dependencies) {
    if (!CreateRequestInfo(request, std::string(dep))) return false;
  }
  request.AddNewRequest(info);
  return true;
}

// Returns false only for a request that is already loading. Failures still return true, because
// they reach the caller through the request. One with missing files first goes through the
// pre-download queue, and PreDownload moves it to its load lane later; one with all files present
// goes to the lane directly.
bool ResLoader::BeginAssetRequest(const velmar::Ref<AssetRequest>& request, AssetRequest::Callback callback) {
  assert(request.Get() && "BeginAssetRequest needs a request");
  if (request->isLoading()) return false;
  // Nothing left to load, or a path that failed while building: the callback runs inside this
  // call, and no queue is touched.
  if (request->loadCount() == request->maxCount() || request->noAssetError) {
    // The parameter refers to the caller's own reference, which the callback might drop; the copy
    // keeps the request alive until the callback returns.
    velmar::Ref<AssetRequest> keep = request;
    if (callback) callback(*keep);
    return true;
  }
  // Has to come before queueing, since the lane checks throw out a request that has no callback.
  request->BeginLoad(std::move(callback));
  if (request->hasDownloadAsset()) {
    if (!isRemote) {
      request->LoadNextOver(0, std::string(kNotRemote));
      request->EndLoad();
    } else if (auto noSpace = CheckFreeSpace(BytesToDownload(*request))) {
      // The request is refused as a whole before any transfer, and ends like a failed one.
      request->LoadNextOver(0, noSpace);
      request->EndLoad();
    } else {
      downloadQueue.push_back(request);
      DownloadNewAssetCheck();
    }
    return true;
  }
  // Queue first, then check: the check starts the request at once if its lane is free, otherwise
  // it waits its turn.
  loadQueueList[Lane(request->priority())].push_back(request);
  LoadNewAssetCheck(static_cast<int32_t>(request->priority()));
  return true;
}

// Has the same stages as BeginAssetRequest, but the files are the goal, so there is no load lane
// to follow.
bool ResLoader::BeginDownloadRequest(const velmar::Ref<DownloadRequest>& request, DownloadRequest::Callback callback) {
  assert(request.Get() && "BeginDownloadRequest needs a request");
  if (request->isLoading()) {
    // Only warns: the running request goes on, and this callback is never called.
    request->BeginLoad(std::move(callback));
    return true;
  }
  if (request->loadCount() == request->maxCount() || request->noAssetError) {
    velmar::Ref<DownloadRequest> keep = request;
    if (callback) callback(*keep);
    return true;
  }
  request->BeginLoad(std::move(callback));
  if (!isRemote) {
    request->LoadNextOver(std::string(kNotRemote));
    request->EndLoad();
  } else if (auto noSpace = CheckFreeSpace(BytesToDownload(*request))) {
    request->LoadNextOver(noSpace);
    request->EndLoad();
  } else {
    // Each priority has its own queue and slot, so downloads of different priorities can run at
    // the same time, while those of one priority take turns.
    downloadList[Lane(request->priority())].push_back(request);
    DownloadNewCheck(static_cast<int32_t>(request->priority()));
  }
  return true;
}

}  // namespace game
