#include "host/res/XferCaching.h"

#include <filesystem>
#include <utility>

#include "host/res/AssetCaching.h"
#include "host/res/AssetWriter.h"
#include "host/res/Md5.h"
#include "host/res/SafeResPath.h"

namespace game {

// Bytes handed to an I/O worker for hashing, and the digest it leaves. The
// worker writes `digest` before its operation completes; the main thread reads
// it only once the operation is done.
struct XferCaching::HashJob {
  std::vector<uint8_t> bytes;
  std::string digest;
};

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
                         bool readOperation_, bool buildinRead_, bool useXferLoad)
    : readOperation(readOperation_),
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
    StartRequest(AssetCaching::GetUrl(fileName, *hashCode));
  } else if (readOperation) {
    status_ = CachingStatus::Read;
    LoadAssetInternal();
  }
}

XferCaching::~XferCaching() { Dispose(); }

velmar::Ref<XferCaching> XferCaching::Download(AssetPriority priority, std::string fileName, std::string hashCode,
                                               int32_t size, AssetDecompressType decompressType) {
  auto x = velmar::MakeRef<XferCaching>(priority, std::move(fileName), std::move(hashCode), false, false, false);
  x->decompressType = decompressType;
  x->size = size;
  return x;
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
  auto x =
      velmar::MakeRef<XferCaching>(priority, std::move(fileName), std::move(hashCode), true, false, assetBundleUseXfer);
  x->decompressType = decompressType;
  x->size = size;
  return x;
}

void XferCaching::StartRequest(const std::string& url) {
  webRequest = velmar::WebRequest::Get(url);
  webRequest->SetPriority(AssetCaching::ConvertVelmarPriority(priority_));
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
    Fail(*e);
  } else if (readOperation) {
    LoadAssetInternal();
    status_ = CachingStatus::Read;
  } else {
    status_ = CachingStatus::Completed;
  }
  writer->Close();
  writer = nullptr;
}

void XferCaching::PollDownload() {
  if (hashOperation_) {
    if (!hashOperation_->isDone()) return;
    std::shared_ptr<HashJob> job = std::move(hashJob_);
    hashOperation_ = nullptr;
    Verified(std::move(job->bytes), job->digest);
    return;
  }
  if (!webRequest->isDone()) return;
  std::string e = webRequest->error();
  const std::string& url = webRequest->url();
  const uint64_t received = webRequest->downloadedBytes();
  if (e.empty() && size > 0 && received != static_cast<uint64_t>(size)) {
    e = "文件下载不完整 local:" + std::to_string(size) + "  server:" + std::to_string(received) + " url:" + url;
  }
  if (!e.empty()) {
    Fail(e + " url:" + url);
    return;
  }
  downloadUrl_ = url;
  Verify(webRequest->TakeData());
}

void XferCaching::Verify(std::vector<uint8_t> bytes) {
  if (bytes.size() < kHashOffMainThreadBytes) {
    const std::string digest = Md5::Hex(bytes);
    Verified(std::move(bytes), digest);
    return;
  }
  hashJob_ = std::make_shared<HashJob>();
  hashJob_->bytes = std::move(bytes);
  hashOperation_ =
      velmar::AsyncOperation::Run([job = hashJob_](velmar::AsyncOperation&) { job->digest = Md5::Hex(job->bytes); },
                                  static_cast<int32_t>(priority_));
}

void XferCaching::Verified(std::vector<uint8_t> bytes, const std::string& digest) {
  // Downloaded bytes become code and data the game runs on: a file that is not
  // the one the catalogue names is never stored.
  if (digest != *hashCode) {
    Fail("文件校验失败 hash:" + PrintableResPath(*hashCode) + " got:" + digest + " url:" + downloadUrl_);
    return;
  }
  writer = AssetWriter::Create(decompressType, std::move(bytes), fileName, true, priority_);
  status_ = CachingStatus::Caching;
}

float XferCaching::progress() const noexcept {
  if (status_ == CachingStatus::Completed) return 1.0f;
  if (hashCode) return webRequest ? webRequest->progress() : 1.0f;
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
    writer->Close();
    writer = nullptr;
  }
  // A hash still being computed finishes on its worker and is dropped there.
  hashOperation_ = nullptr;
  hashJob_ = nullptr;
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
