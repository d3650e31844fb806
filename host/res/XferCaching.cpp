#include "host/res/XferCaching.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "host/res/AssetCaching.h"
#include "host/res/AssetWriterThread.h"
#include "host/res/DownloadStore.h"
#include "host/res/SafeResPath.h"

namespace game {

namespace {

// Web requests read only absolute local paths.
std::string AbsolutePath(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return (ec ? path : absolute).string();
}

// A file:// URL that names `path` exactly. The URL reader decodes %XX escapes,
// so a '%' in the path (say a bundle named "a%2e%2e") is escaped first: otherwise
// the name would decode into another path, possibly outside the cache folder.
std::string FileUrl(const std::filesystem::path& path) {
  const std::string text = AbsolutePath(path);
  std::string url = "file://";
  url.reserve(url.size() + text.size());
  for (char c : text) {
    if (c == '%') {
      url += "%25";
    } else {
      url += c;
    }
  }
  return url;
}

}  // namespace

XferCaching::XferCaching(AssetPriority priority, std::string fileName_, std::optional<std::string> hashCode_,
                         bool readOperation_, bool buildinRead_, bool useXferLoad, int32_t size_,
                         AssetDecompressType decompressType_)
    : decompressType(decompressType_),
      size(size_),
      readOperation(readOperation_),
      hashCode(std::move(hashCode_)),
      fileName(std::move(fileName_)),
      buildinRead(buildinRead_),
      useXferLoad_(useXferLoad),
      priority_(priority) {
  if (!IsSafeResPath(fileName)) {
    // A catalogue path is outside input: it never becomes a URL or a file name.
    error_ = "不安全的资源路径，已拒绝: " + PrintableResPath(fileName);
    return;
  }
  if (hashCode) {
    status_ = CachingStatus::Download;
    StartDownload();
  } else if (readOperation) {
    status_ = CachingStatus::Read;
    LoadAssetInternal();
  }
}

XferCaching::~XferCaching() { Dispose(); }

velmar::Ref<XferCaching> XferCaching::Download(AssetPriority priority, std::string fileName, std::string hashCode,
                                               int32_t size, AssetDecompressType decompressType) {
  return velmar::MakeRef<XferCaching>(priority, std::move(fileName), std::move(hashCode), false, false, false, size,
                                      decompressType);
}

velmar::Ref<XferCaching> XferCaching::LoadFromCache(AssetPriority priority, std::string fileName, bool useXferLoad) {
  return velmar::MakeRef<XferCaching>(priority, std::move(fileName), std::nullopt, true, false, useXferLoad);
}

velmar::Ref<XferCaching> XferCaching::LoadFromBuildin(AssetPriority priority, std::string fileName, bool useXferLoad) {
  return velmar::MakeRef<XferCaching>(priority, std::move(fileName), std::nullopt, true, true, useXferLoad);
}

velmar::Ref<XferCaching> XferCaching::LoadFromDownload(AssetPriority priority, std::string fileName,
                                                       std::string hashCode, int32_t size, bool assetBundleUseXfer,
                                                       AssetDecompressType decompressType) {
  return velmar::MakeRef<XferCaching>(priority, std::move(fileName), std::move(hashCode), true, false,
                                      assetBundleUseXfer, size, decompressType);
}

void XferCaching::StartRequest(const std::string& url) {
  webRequest = velmar::WebRequest::Get(url);
  webRequest->SetPriority(AssetCaching::ConvertVelmarPriority(priority_));
  webRequest->Send();
}

void XferCaching::StartDownload() {
  if (AssetCaching::persistentDataPath().empty()) {
    Fail("AssetWriter the cache folder is not set");
    return;
  }
  writer = DownloadStore::Create(decompressType, fileName, *hashCode, size);
  webRequest = velmar::WebRequest::Get(AssetCaching::GetUrl(fileName, *hashCode));
  webRequest->SetPriority(AssetCaching::ConvertVelmarPriority(priority_));
  for (std::string& line : writer->RequestHeaders()) webRequest->AddHeader(std::move(line));
  webRequest->SetBodySink(writer);
  webRequest->Send();
}

void XferCaching::LoadAssetInternal() {
  const std::filesystem::path& folder =
      buildinRead ? AssetCaching::streamingAssetsPath() : AssetCaching::persistentDataPath();
  const std::filesystem::path file = folder / fileName;
  if (useXferLoad_) {
    // The built-in folder is read by its location as it stands (a plain path is
    // taken literally); the cache through a file:// URL.
    StartRequest(buildinRead ? AbsolutePath(file) : FileUrl(file));
    return;
  }
  abRequest = velmar::AssetBundle::LoadFromFileAsync(file.string(), static_cast<int32_t>(priority_));
}

void XferCaching::Fail(std::string text) {
  error_ = std::move(text);
  status_ = CachingStatus::Completed;
}

bool XferCaching::keepWaiting() {
  if (disposed_) return false;
  switch (status_) {
    case CachingStatus::Read:
      PollRead();
      break;
    case CachingStatus::Caching:
      PollCaching();
      break;
    case CachingStatus::Download:
      PollDownload();
      break;
    case CachingStatus::Completed:
      break;
  }
  return status_ != CachingStatus::Completed;
}

void XferCaching::PollRead() {
  if (useXferLoad_) {
    if (!webRequest->isDone()) return;
    if (!webRequest->error().empty()) error_ = webRequest->error();
    status_ = CachingStatus::Completed;
    return;
  }
  if (!abRequest->isDone()) return;
  bundle = abRequest->assetBundle();
  abRequest = nullptr;
  status_ = CachingStatus::Completed;
}

void XferCaching::PollCaching() {
  if (!writer->isDone()) return;
  if (webRequest) {
    webRequest->Dispose();
    webRequest = nullptr;
  }
  if (const std::optional<std::string>& e = writer->error()) {
    // A file that is not the one its hash names is reported with its URL.
    Fail(e->starts_with("AssetWriter ") ? *e : *e + " url:" + downloadUrl_);
  } else if (readOperation) {
    LoadAssetInternal();
    status_ = CachingStatus::Read;
  } else {
    status_ = CachingStatus::Completed;
  }
  writer = nullptr;
}

void XferCaching::PollDownload() {
  if (!webRequest->isDone()) return;
  std::string e = webRequest->error();
  const std::string& url = webRequest->url();
  // The whole file: what an earlier attempt left plus what this one received.
  const auto received = static_cast<uint64_t>(writer->fileBytes());
  if (e.empty() && size > 0 && received != static_cast<uint64_t>(size)) {
    e = "文件下载不完整 local:" + std::to_string(size) + "  server:" + std::to_string(received) + " url:" + url;
  }
  if (!e.empty()) {
    // The store cleans up on its own (keeping a part it can resume).
    writer = nullptr;
    Fail(e + " url:" + url);
    return;
  }
  downloadUrl_ = url;
  // The bytes are in the partial file already; the writer thread checks and renames it.
  status_ = CachingStatus::Caching;
}

float XferCaching::progress() const noexcept {
  if (status_ == CachingStatus::Completed) return 1.0f;
  if (hashCode) {
    if (!webRequest) return 1.0f;
    if (status_ != CachingStatus::Download || size <= 0 || !writer) return webRequest->progress();
    const double got = static_cast<double>(writer->baseOffset()) + static_cast<double>(webRequest->downloadedBytes());
    return static_cast<float>(std::min(1.0, got / static_cast<double>(size)));
  }
  if (useXferLoad_) return webRequest ? webRequest->progress() : 0.0f;
  return abRequest ? abRequest->progress() : 0.0f;
}

void XferCaching::Dispose() {
  if (disposed_) return;
  if (status_ != CachingStatus::Completed) {
    status_ = CachingStatus::Completed;
    error_ = "canceled";
  }
  if (abRequest) {
    abRequest->WaitForCompletion();
    bundle = abRequest->assetBundle();
    abRequest = nullptr;
  }
  if (writer) {
    // Cancelled mid-download: the part received stays for a later resume.
    writer->Abandon();
    writer = nullptr;
  }
  if (bundle) {
    bundle->Unload(true);
    bundle = nullptr;
  }
  if (webRequest) {
    webRequest->Dispose();
    webRequest = nullptr;
  }
  disposed_ = true;
}

}  // namespace game
