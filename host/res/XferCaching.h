// XferCaching: one fetch of one bundle file — download it from the CDN and store
// it in the cache, read it from the cache or the built-in folder (whole, as
// bytes, or opened as a resource bundle), or download, store and then read. A
// wait object: a routine waits on it with `co_await velmar::WaitFor(fetch)`, and
// every state change happens inside the once-per-frame keepWaiting() poll. It
// ends with a result (the bytes in GetXferObject(), or `bundle`) or an error text.
// Main thread only. A download streams into its partial file on the network
// thread and is hashed and stored by the writer thread as it arrives
// (DownloadStore); an interrupted one resumes where it stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleCreateRequest.h"
#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"
#include "engine/loop/AsyncOperation.h"
#include "engine/net/WebRequest.h"
#include "host/res/AssetDecompressType.h"
#include "host/res/AssetPriority.h"

namespace game {

class DownloadStore;

enum class CachingStatus : int32_t { Download = 0, Caching = 1, Read = 2, Completed = 3 };

class XferCaching final : public velmar::VelmarObject {
  VELMAR_OBJECT(XferCaching, velmar::VelmarObject)

 public:
  /// Starts the fetch: with a `hashCode`, the download of GetUrl(fileName,
  /// hashCode); else with `readOperation`, the read; else nothing (complete at
  /// once). A `fileName` that would leave the cache or built-in folder starts
  /// nothing and completes with an error. Prefer the factories.
  /// A download checks for `size` bytes (unchecked when ≤ 0) and stores them as
  /// `decompressType` says.
  XferCaching(AssetPriority priority, std::string fileName, std::optional<std::string> hashCode, bool readOperation,
              bool buildinRead, bool useXferLoad, int32_t size = 0,
              AssetDecompressType decompressType = AssetDecompressType::None);
  /// Disposes the fetch if the owner did not.
  ~XferCaching() override;

  /// Downloads `fileName` under its hashed CDN name and stores it in the cache.
  /// The download must have `size` bytes (unchecked when ≤ 0) and the lower-case
  /// hex MD5 `hashCode`; `decompressType` says how it is stored.
  [[nodiscard]] static velmar::Ref<XferCaching> Download(AssetPriority priority, std::string fileName,
                                                         std::string hashCode, int32_t size,
                                                         AssetDecompressType decompressType);
  /// Reads `fileName` from the cache folder: whole as bytes with `useXferLoad`,
  /// else opened as a resource bundle.
  [[nodiscard]] static velmar::Ref<XferCaching> LoadFromCache(AssetPriority priority, std::string fileName,
                                                              bool useXferLoad);
  /// As LoadFromCache, from the built-in folder.
  [[nodiscard]] static velmar::Ref<XferCaching> LoadFromBuildin(AssetPriority priority, std::string fileName,
                                                                bool useXferLoad);
  /// Download, then read from the cache.
  [[nodiscard]] static velmar::Ref<XferCaching> LoadFromDownload(AssetPriority priority, std::string fileName,
                                                                 std::string hashCode, int32_t size,
                                                                 bool assetBundleUseXfer,
                                                                 AssetDecompressType decompressType);

  /// The wait-object poll: advances the fetch by at most one state; true while it
  /// has not completed. False once disposed.
  [[nodiscard]] bool keepWaiting();
  /// 0 … 1; 1 once completed.
  [[nodiscard]] float progress() const noexcept;
  /// The fetch starts with a download.
  [[nodiscard]] bool willDownload() const noexcept { return hashCode.has_value(); }
  /// The running or finished web request (its data() holds a whole-file read);
  /// null when there is none. Owned by the fetch: valid until Dispose.
  [[nodiscard]] velmar::WebRequest* GetXferObject() const noexcept { return webRequest.Get(); }
  /// Cancels a running fetch ("canceled"), waits for a running bundle open,
  /// takes a waiting store job off the writer queue, unloads a bundle the reader
  /// did not take (with everything loaded from it) and releases the request.
  /// A reader that keeps `bundle` must clear it first. A second call does nothing.
  void Dispose();

  [[nodiscard]] CachingStatus status() const noexcept { return status_; }
  /// The failure text, or null.
  [[nodiscard]] const std::optional<std::string>& error() const noexcept { return error_; }
  [[nodiscard]] bool disposed() const noexcept { return disposed_; }
  [[nodiscard]] bool useXferLoad() const noexcept { return useXferLoad_; }
  [[nodiscard]] AssetPriority priority() const noexcept { return priority_; }

  /// The opened bundle after a bundle read (null when the file did not open).
  /// A reader that keeps it takes it and clears this field before Dispose.
  velmar::Ref<velmar::AssetBundle> bundle;

  /// How the download is stored.
  const AssetDecompressType decompressType;
  /// Expected byte count of the download; ≤ 0 means unchecked.
  const int32_t size;
  const bool readOperation;
  /// Non-null: download first; the hash selects the CDN file and checks its bytes.
  const std::optional<std::string> hashCode;
  /// The bundle path.
  const std::string fileName;
  /// Read from the built-in folder instead of the cache folder.
  const bool buildinRead;

 private:
  void LoadAssetInternal();
  void StartRequest(const std::string& url);
  void StartDownload();
  void PollDownload();
  void PollCaching();
  void PollRead();
  void Fail(std::string text);

  velmar::Ref<velmar::WebRequest> webRequest;
  velmar::Ref<velmar::AssetBundleCreateRequest> abRequest;
  // The streamed store of the download; it plays the part of the store job.
  std::shared_ptr<DownloadStore> writer;
  std::string downloadUrl_;  // of the finished download, for error texts

  bool useXferLoad_;
  bool disposed_ = false;
  std::optional<std::string> error_;
  AssetPriority priority_;
  CachingStatus status_ = CachingStatus::Completed;
};

}  // namespace game
