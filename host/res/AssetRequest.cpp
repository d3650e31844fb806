#include "host/res/AssetRequest.h"

#include <algorithm>

#include "host/base/Log.h"
#include "host/res/XferCaching.h"

namespace game {

AssetRequest::AssetRequest(AssetPriority prority, bool multiLoad) noexcept
    : RequestBase(prority), multiLoad_(multiLoad) {}

AssetRequest::~AssetRequest() {
  // A request dropped while loading must not stay listed in its assets.
  LetGoOfAssets();
}

int64_t AssetRequest::loadSize() const noexcept {
  int64_t size = _baseLoadSize;
  for (size_t i = 0; i < xferList.size() && i < requestList.size(); ++i) {
    if (xferList[i].Get()) {
      size += static_cast<int64_t>(static_cast<float>(requestList[i]->info()->size) * xferList[i]->progress());
    }
  }
  return size;
}

void AssetRequest::BeginLoad(Callback cb) {
  if (!EnterLoading()) return;
  callback = std::move(cb);
  for (auto& asset : allRequestListCopy) asset->operatingRequests.push_back(this);
}

void AssetRequest::LetGoOfAssets() noexcept {
  for (auto& asset : allRequestListCopy) {
    auto& ops = asset->operatingRequests;
    if (auto it = std::find(ops.begin(), ops.end(), this); it != ops.end()) ops.erase(it);
  }
}

void AssetRequest::EndLoad() {
  if (!_isLoading) return;
  velmar::Ref<AssetRequest> keep(this);  // the callback may drop the last other reference
  LetGoOfAssets();
  Callback cb = std::move(callback);
  callback = nullptr;
  if (cb) cb(*this);
  _isLoading = false;
}

void AssetRequest::AddNewRequest(const velmar::Ref<Asset>& asset) {
  if (!touched_.insert(asset.Get()).second) return;
  allRequestListCopy.push_back(asset);
  if (asset->loaded()) return;
  requestList.push_back(asset);
  xferList.emplace_back();
  _maxSize += asset->info()->size;
  if (!asset->info()->localCached()) hasDownloadAsset_ = true;
}

void AssetRequest::LoadNextBegin(int32_t index, velmar::Ref<XferCaching> read) {
  if (index < 0 || static_cast<size_t>(index) >= xferList.size()) {
    Log::logError("index:" + std::to_string(index) + ToString());
    return;
  }
  xferList[static_cast<size_t>(index)] = std::move(read);
}

void AssetRequest::LoadNextOver(int32_t index, const std::optional<std::string>& error) {
  // Items of a request disposed meanwhile are gone; the routine that still ends
  // one must not touch a missing slot.
  if (index < 0 || static_cast<size_t>(index) >= requestList.size()) return;
  const auto i = static_cast<size_t>(index);
  xferList[i] = nullptr;
  if (!error) {
    _baseLoadSize += requestList[i]->info()->size;
    ++_loadCount;
    return;
  }
  if (this->error()) return;
  velmar::Ref<Asset> asset = requestList[i];
  // A copy: nothing runs here that changes the list, but the requests are borrowed.
  std::vector<velmar::Ref<AssetRequest>> working;
  working.reserve(asset->operatingRequests.size() + 1);
  for (AssetRequest* r : asset->operatingRequests) working.emplace_back(r);
  if (std::find(asset->operatingRequests.begin(), asset->operatingRequests.end(), this) ==
      asset->operatingRequests.end())
    working.emplace_back(this);
  for (auto& r : working) {
    if (!r->error()) r->_error = error;
  }
}

void AssetRequest::Dispose() {
  Abort();
  EndLoad();
  for (size_t i = 0; i < xferList.size(); ++i) {
    if (velmar::Ref<XferCaching> read = std::move(xferList[i]); read.Get()) {
      read->Dispose();
      if (i < requestList.size()) requestList[i]->info()->isDownloadOrLoad = false;
    }
  }
  LetGoOfAssets();
  requestList.clear();
  xferList.clear();
  allRequestListCopy.clear();
  touched_.clear();
}

std::string AssetRequest::ToString() const {
  std::string text;
  for (auto& a : requestList) {
    text += a->path();
    text += ' ';
  }
  return text;
}

}  // namespace game
