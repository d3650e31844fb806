#include "host/res/DownloadRequest.h"

#include "host/res/XferCaching.h"

namespace game {

DownloadRequest::DownloadRequest(AssetPriority priority, bool containDownloadedFiles) noexcept
    : RequestBase(priority), containDownloaded(containDownloadedFiles) {}

DownloadRequest::~DownloadRequest() = default;

int64_t DownloadRequest::loadSize() const noexcept {
  int64_t size = _baseLoadSize;
  if (_currentLoadXfer.Get() && static_cast<size_t>(_loadCount) < requestList.size()) {
    size += static_cast<int64_t>(static_cast<float>(requestList[static_cast<size_t>(_loadCount)]->size) *
                                 _currentLoadXfer->progress());
  }
  return size;
}

void DownloadRequest::BeginLoad(Callback cb) {
  if (!EnterLoading()) return;
  callback = std::move(cb);
}

void DownloadRequest::EndLoad() {
  if (!_isLoading) return;
  velmar::Ref<DownloadRequest> keep(this);
  _isLoading = false;
  Callback cb = std::move(callback);
  callback = nullptr;
  if (cb) cb(*this);
}

void DownloadRequest::AddNewRequest(const std::shared_ptr<ResInfo>& entry) {
  if (entry->localCached()) {
    if (containDownloaded && allDownloaded.insert(entry).second) {
      _baseLoadSize += entry->size;
      _maxSize += entry->size;
    }
    return;
  }
  if (!allRequestList.insert(entry.get()).second) return;
  requestList.push_back(entry);
  _maxSize += entry->size;
}

void DownloadRequest::LoadNextBegin(velmar::Ref<XferCaching> download) { _currentLoadXfer = std::move(download); }

void DownloadRequest::LoadNextOver(const std::optional<std::string>& error) {
  _currentLoadXfer = nullptr;
  if (!error && maxCount() > 0 && static_cast<size_t>(_loadCount) < requestList.size()) {
    _baseLoadSize += requestList[static_cast<size_t>(_loadCount)]->size;
    ++_loadCount;
  }
  _error = error;
}

void DownloadRequest::Dispose() {
  Abort();
  EndLoad();
  if (velmar::Ref<XferCaching> running = std::move(_currentLoadXfer); running.Get()) {
    running->Dispose();
    if (static_cast<size_t>(_loadCount) < requestList.size())
      requestList[static_cast<size_t>(_loadCount)]->isDownloadOrLoad = false;
  }
  requestList.clear();
  allRequestList.clear();
  allDownloaded.clear();
}

std::string DownloadRequest::ToString() const {
  std::string text;
  for (auto& e : requestList) {
    text += e->url;
    text += ' ';
  }
  return text;
}

}  // namespace game
