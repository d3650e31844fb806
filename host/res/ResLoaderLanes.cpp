// ResLoader: the lanes and the routines that work on their requests — the
// pre-download of a load request's missing files, the load of its items, and the
// download of a download request's files.
#include "host/res/ResLoader.h"

#include <cassert>

#include "engine/assets/AssetBundleRequest.h"
#include "engine/net/WebRequest.h"
#include "host/base/Log.h"
#include "host/res/AssetCaching.h"
#include "host/res/XferCaching.h"

namespace game {

namespace {

// Used by a routine that waited for another one's download of the same entry. The entry records
// only whether the file arrived, not why it did not.
constexpr std::string_view kDownloadFailed = "download failed";
// For a read that ended without an error and yet brought no bundle.
constexpr std::string_view kFileMiss = "file miss";
// Start of the read error that is taken to mean the file is gone; other read errors leave the
// entry's download state alone.
constexpr std::string_view kCouldNotRead = "Couldn't read";

size_t LaneOf(int32_t index) noexcept {
  assert(index >= 0 && index < kAssetPriorityCount && "lane index out of range");
  return static_cast<size_t>(index);
}

// Marks an entry as being fetched or read for as long as the routine holds it.
// Routines are stopped by freeing their frames, so the mark must go with the
// frame: an entry left marked would keep every later request for it waiting.
class BusyMark {
 public:
  // The former value is not looked at, so a routine has to see the flag clear before it builds a
  // mark.
  explicit BusyMark(ResInfo& info) noexcept : info_(info) { info_.isDownloadOrLoad = true; }
  ~BusyMark() { info_.isDownloadOrLoad = false; }
  // A copy would clear the flag when it died, while the original still held the entry.
  BusyMark(const BusyMark&) = delete;
  BusyMark& operator=(const BusyMark&) = delete;

 private:
  // Only a reference: the routines declare their shared_ptr to the entry before the mark, so the
  // entry outlives it in the frame.
  ResInfo& info_;
};

// Raw files are stored as served, all others are decoded from LZMA.
velmar::Ref<XferCaching> StartDownload(AssetPriority priority, const ResInfo& info) {
  return XferCaching::Download(priority, std::string(info.url), std::string(info.hashCode), info.size,
                               info.raw ? AssetDecompressType::None : AssetDecompressType::Lzma);
}

}  // namespace

void ResLoader::WriteMark(const ResInfo& info) { AssetCaching::SetFileDownloaded(info.tagPos, info.GetNewTag()); }

// ---- lane checks ------------------------------------------------------------------------

void ResLoader::LoadNewAssetCheck(int32_t index) {
  // Starts at most one load request per priority. It is called when a request is queued and again
  // when one ends, which keeps a lane moving without a timer.
  const size_t lane = LaneOf(index);
  // An occupied lane needs nothing here, because the running routine calls this check when it
  // ends.
  if (loadingRequestList[lane].Get() || !handle_) return;
  auto& queue = loadQueueList[lane];
  while (!queue.empty()) {
    velmar::Ref<AssetRequest> next = std::move(queue.front());
    queue.pop_front();
    if (!next->hasCallback()) {
      // Aborted while it waited: it leaves the lane without a callback, and lets
      // go of its assets so that they can be collected again.
      next->EndLoad();
      continue;
    }
    // The lane is taken before the routine starts, so that a check made while the routine runs
    // finds it occupied.
    loadingRequestList[lane] = next;
    handle_->StartCoroutine(handle_->LoadRequest(std::move(next)));
    return;
  }
}

void ResLoader::DownloadNewAssetCheck() {
  // One slot serves all priorities: pre-downloads run strictly one after another, in the order
  // they were queued, while loads have a slot per lane.
  if (downloadingRequest.Get() || !handle_) return;
  while (!downloadQueue.empty()) {
    velmar::Ref<AssetRequest> next = std::move(downloadQueue.front());
    downloadQueue.pop_front();
    if (!next->hasCallback()) {
      next->EndLoad();
      continue;
    }
    downloadingRequest = next;
    handle_->StartCoroutine(handle_->PreDownload(std::move(next)));
    return;
  }
}

void ResLoader::DownloadNewCheck(int32_t index) {
  const size_t lane = LaneOf(index);
  // These lanes belong to download requests alone and are independent of both the load lanes and
  // the pre-download slot.
  if (downloadRequestList[lane].Get() || !handle_) return;
  auto& queue = downloadList[lane];
  while (!queue.empty()) {
    velmar::Ref<DownloadRequest> next = std::move(queue.front());
    queue.pop_front();
    if (!next->hasCallback()) {
      next->EndLoad();
      continue;
    }
    downloadRequestList[lane] = next;
    handle_->StartCoroutine(handle_->DownloadFiles(std::move(next)));
    return;
  }
}

// ---- routines ---------------------------------------------------------------------------

velmar::Routine ResLoader::PreDownload(velmar::Ref<AssetRequest> request) {
  const AssetPriority priority = request->priority();
  // The list is read by position on every step: a request disposed meanwhile has none.
  for (size_t i = static_cast<size_t>(request->loadCount()); i < request->requestList.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    // Sharing ownership keeps the entry valid through the waits, even if the request is disposed
    // or the catalogue replaced meanwhile.
    std::shared_ptr<ResInfo> info = request->requestList[i]->info();
    // Built-in files are never fetched, and downloaded ones need no second transfer.
    if (info->isBuildin() || info->downloaded) continue;
    // Another routine holds the entry. Waiting for it avoids fetching the same file twice, and its
    // downloaded flag afterwards tells how that went.
    if (info->isDownloadOrLoad) {
      while (info->isDownloadOrLoad) co_await velmar::NextFrame{};
      if (!info->downloaded) {
        request->LoadNextOver(index, std::string(kDownloadFailed));
        break;
      }
      continue;
    }
    {
      // The inner block ends the mark as soon as this file is settled, before the request is
      // queued for loading, where LoadItem would wait on the flag.
      BusyMark busy(*info);
      velmar::Ref<XferCaching> fetch = StartDownload(priority, *info);
      co_await velmar::WaitFor(fetch);
      if (fetch->error()) {
        // Only failures are reported to the request here. A success leaves its count alone, since
        // LoadItem reports the same item once it is really loaded.
        request->LoadNextOver(index, fetch->error());
      } else {
        info->downloaded = true;
        WriteMark(*info);
      }
      fetch->Dispose();
    }
    if (request->error() || !request->hasCallback()) break;
  }

  if (request->error() || !request->hasCallback()) {
    request->EndLoad();
  } else {
    // Queued now but started only by the check at the end, after the pre-download slot has been
    // given up.
    loadQueueList[static_cast<size_t>(priority)].push_back(request);
  }
  // Guarded: a clean-up may have given the lane to a newer request meanwhile, and
  // two pre-downloads must never run at once.
  if (downloadingRequest.Get() == request.Get()) downloadingRequest = nullptr;
  // Both checks are needed: one starts the next pre-download, the other picks up the request just
  // queued for loading.
  DownloadNewAssetCheck();
  LoadNewAssetCheck(static_cast<int32_t>(priority));
}

// Runs the items side by side or one after another, then frees the lane and starts the next
// request. The one-by-one order relies on CreateRequestAsset listing dependencies before the
// assets that need them; otherwise LoadItem could wait for a dependency whose turn has not come.
velmar::Routine ResLoader::LoadRequest(velmar::Ref<AssetRequest> request) {
  const AssetPriority priority = request->priority();
  if (request->multiLoad()) {
    for (size_t i = static_cast<size_t>(request->loadCount()); i < request->requestList.size(); ++i) {
      // Not awaited, so all items are under way together.
      StartCoroutine(LoadItem(request, static_cast<int32_t>(i), request->requestList[i]));
    }
    // The items report to the request themselves, and this loop only watches its state. An error
    // or an abort ends the wait before the count is complete.
    while (request->loadCount() != request->maxCount() && !request->error() && request->hasCallback()) {
      co_await velmar::NextFrame{};
    }
  } else {
    for (size_t i = static_cast<size_t>(request->loadCount()); i < request->requestList.size(); ++i) {
      co_await StartCoroutine(LoadItem(request, static_cast<int32_t>(i), request->requestList[i]));
      if (request->error() || !request->hasCallback()) break;
    }
  }
  request->EndLoad();
  const size_t lane = static_cast<size_t>(priority);
  // The lane may belong to a newer request after a clean-up, and clearing it then would let two
  // loads run in one lane.
  if (loadingRequestList[lane].Get() == request.Get()) loadingRequestList[lane] = nullptr;
  LoadNewAssetCheck(static_cast<int32_t>(priority));
}

// Loads one asset in steps: wait for the entry and for the dependencies, read the file, hand the
// content to the asset. Each path to the end calls LoadNextOver once, which is what LoadRequest
// counts on when items run side by side.
velmar::Routine ResLoader::LoadItem(velmar::Ref<AssetRequest> request, int32_t index, velmar::Ref<Asset> asset) {
  std::shared_ptr<ResInfo> info = asset->info();
  while (info->isDownloadOrLoad) co_await velmar::NextFrame{};
  while (!asset->isDependencyReady() && !request->error()) co_await velmar::NextFrame{};
  // A failure elsewhere in the request ends the wait for dependencies, as they may never become
  // ready; the item passes on the same error.
  if (request->error()) {
    request->LoadNextOver(index, request->error());
    co_return;
  }
  // Tested after the waits because assets are shared through the table: another request may have
  // loaded this one in the meantime.
  if (asset->loaded()) {
    request->LoadNextOver(index, std::nullopt);
    co_return;
  }

  BusyMark busy(*info);
  const AssetPriority priority = request->priority();
  const std::string path(info->url);
  velmar::Ref<XferCaching> read = info->isBuildin() ? XferCaching::LoadFromBuildin(priority, path, info->raw)
                                                    : XferCaching::LoadFromCache(priority, path, info->raw);
  request->LoadNextBegin(index, read);
  co_await velmar::WaitFor(read);

  // The cache lost the file behind our back: forget the download so that the
  // next request fetches it again.
  auto fileLost = [&] {
    Log::logWarning("asset:" + path +
                    " already been deleted but still try to load from file. isRemote:" + (isRemote ? "True" : "False"));
    // Flag first, then the mark, so that the stored tag reflects the loss and the file counts as
    // missing from now on.
    info->downloaded = false;
    WriteMark(*info);
  };

  std::optional<std::string> error;
  if (read->error()) {
    error = read->error();
    // Only this kind of error means the file itself is gone. Any other leaves it marked as
    // downloaded, and a later request reads it again.
    if (error->starts_with(kCouldNotRead)) fileLost();
  } else if (info->raw) {
    velmar::WebRequest* whole = read->GetXferObject();
    asset->OnLoad(whole ? whole->TakeData() : std::vector<uint8_t>{});
  } else if (!read->bundle) {
    fileLost();
    error = std::string(kFileMiss);
  } else {
    // The bundle is moved out and the transfer's pointer cleared, so disposing the transfer below
    // finds no bundle to let go of.
    velmar::Ref<velmar::AssetBundle> bundle = std::move(read->bundle);
    read->bundle = nullptr;
    asset->OnLoad(bundle);
    // A scene bundle is complete with the bundle itself. Others load their assets as well, and the
    // asset receives a second OnLoad with the result.
    if (!bundle->isStreamedSceneAssetBundle()) {
      velmar::Ref<velmar::AssetBundleRequest> all =
          bundle->LoadAllAssetsAsync(velmar::VelmarObject::StaticType(), static_cast<int32_t>(priority));
      co_await velmar::WaitFor(all);
      asset->OnLoad(all->asset());
    }
    // Set after the last wait: a routine stopped half-way leaves the asset unmarked.
    asset->MarkLoaded();
  }
  request->LoadNextOver(index, error);
  read->Dispose();
}

// Uses the request's own count as its position, so each branch has to call LoadNextOver once per
// file; a branch that did not would meet the same file again. Unlike a pre-download, nothing is
// queued for loading afterwards.
velmar::Routine ResLoader::DownloadFiles(velmar::Ref<DownloadRequest> request) {
  const AssetPriority priority = request->priority();
  while (static_cast<size_t>(request->loadCount()) < request->requestList.size()) {
    std::shared_ptr<ResInfo> info = request->requestList[static_cast<size_t>(request->loadCount())];
    // A file already here is ticked off without a transfer.
    if (info->localCached()) {
      request->LoadNextOver(std::nullopt);
    } else if (info->isDownloadOrLoad) {
      while (info->isDownloadOrLoad) co_await velmar::NextFrame{};
      // The other routine's outcome is taken over, so one transfer serves both requests.
      request->LoadNextOver(info->downloaded ? std::nullopt : std::optional<std::string>(kDownloadFailed));
    } else {
      BusyMark busy(*info);
      velmar::Ref<XferCaching> fetch = StartDownload(priority, *info);
      request->LoadNextBegin(fetch);
      co_await velmar::WaitFor(fetch);
      if (fetch->error()) {
        request->LoadNextOver(fetch->error());
      } else {
        request->LoadNextOver(std::nullopt);
        info->downloaded = true;
        WriteMark(*info);
      }
      fetch->Dispose();
    }
    // Checked after each file, so an abort takes effect between files and those already fetched
    // stay marked as downloaded.
    if (request->error() || !request->hasCallback()) break;
  }
  request->EndLoad();
  const size_t lane = static_cast<size_t>(priority);
  // Cleared only if still held by this request, for the same reason as in LoadRequest; the check
  // after it then fills the lane.
  if (downloadRequestList[lane].Get() == request.Get()) downloadRequestList[lane] = nullptr;
  DownloadNewCheck(static_cast<int32_t>(priority));
}

}  // namespace game
