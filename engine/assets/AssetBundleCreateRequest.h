// AssetBundleCreateRequest: the asynchronous opening of a bundle file
// (AssetBundle::LoadFromFileAsync), run on an I/O worker.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/loop/AsyncOperation.h"

namespace velmar {

class AssetBundleCreateRequest final : public AsyncOperation {
  VELMAR_OBJECT(AssetBundleCreateRequest, AsyncOperation)

 public:
  AssetBundleCreateRequest() = default;

  /// The opened bundle once isDone; null before, and when the file could not
  /// be opened. Main thread.
  [[nodiscard]] const Ref<AssetBundle>& assetBundle() const noexcept { return bundle_; }
  /// Why opening failed, once isDone; empty on success. Main thread.
  [[nodiscard]] const std::string& error() const noexcept { return error_; }

 protected:
  void Execute() override;
  void Publish() override;

 private:
  friend class AssetBundle;

  // Input, set before Start.
  std::string path_;
  std::vector<uint8_t> bytes_;
  bool fromMemory_ = false;
  // Written by Execute (worker), read by Publish (main) after the hand-over.
  Ref<AssetBundle> opened_;
  std::string openError_;
  // Main thread.
  Ref<AssetBundle> bundle_;
  std::string error_;
};

}  // namespace velmar
