// DownloadRequest: brings bundle files into the cache without loading them
// (the boot sequence fetches the start-up UI and the scripts this way). Built by
// ResLoader from bundle paths, run by the download-request lanes. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"
#include "host/res/RequestBase.h"
#include "host/res/ResInfo.h"

namespace game {

class XferCaching;

class DownloadRequest final : public RequestBase {
  VELMAR_OBJECT(DownloadRequest, RequestBase)

 public:
  /// Called once with the finished request (isLoading is already false then).
  using Callback = std::function<void(DownloadRequest&)>;

  DownloadRequest(AssetPriority priority, bool containDownloaded) noexcept;
  ~DownloadRequest() override;

  [[nodiscard]] int32_t maxCount() const noexcept override { return static_cast<int32_t>(requestList.size()); }
  [[nodiscard]] int64_t loadSize() const noexcept override;
  void Abort() override { callback = nullptr; }
  void Dispose() override;
  [[nodiscard]] bool hasCallback() const noexcept { return static_cast<bool>(callback); }

  /// Starts the run; a request that is loading already only logs a warning.
  void BeginLoad(Callback cb);
  /// Clears isLoading, then calls and drops the callback. Nothing when not loading.
  void EndLoad();
  /// Adds an entry to download once; a file already in place is only counted
  /// into the sizes when containDownloaded asks for it.
  void AddNewRequest(const std::shared_ptr<ResInfo>& entry);
  void LoadNextBegin(velmar::Ref<XferCaching> download);
  /// The current file is over: counted on success; the error (or null) becomes the request's.
  void LoadNextOver(const std::optional<std::string>& error);

  /// The bundle paths of the files, each followed by one space.
  [[nodiscard]] std::string ToString() const override;

  Callback callback;
  /// The entries to download, in order.
  std::vector<std::shared_ptr<ResInfo>> requestList;
  /// The same entries, for de-duplication.
  std::unordered_set<const ResInfo*> allRequestList;
  /// The running download, or null.
  velmar::Ref<XferCaching> _currentLoadXfer;
  /// Count files already in place into the sizes.
  const bool containDownloaded;
  /// Files already in place that were counted.
  std::unordered_set<std::shared_ptr<ResInfo>> allDownloaded;
};

}  // namespace game
