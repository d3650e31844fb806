// AssetBundleRequest: the asynchronous loading of one object, or of all
// objects, of a bundle (AssetBundle::LoadAssetAsync / LoadAllAssetsAsync),
// run on an I/O worker.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/loop/AsyncOperation.h"

namespace velmar {

class AssetBundleRequest final : public AsyncOperation {
  VELMAR_OBJECT(AssetBundleRequest, AsyncOperation)

 public:
  AssetBundleRequest() = default;

  /// The loaded object once isDone (for a load of all objects, the first of
  /// them); null before, and when nothing loaded. Main thread.
  [[nodiscard]] const Ref<VelmarObject>& asset() const noexcept { return asset_; }
  /// Every object loaded, in table order, once isDone. Main thread.
  [[nodiscard]] const std::vector<Ref<VelmarObject>>& allAssets() const noexcept { return allAssets_; }

 protected:
  void Execute() override;
  void Publish() override;

 private:
  friend class AssetBundle;

  // Input, set before Start.
  Ref<AssetBundle> bundle_;
  std::string name_;
  const Type* type_ = nullptr;
  bool all_ = false;
  // Written by Execute (worker), read by Publish (main) after the hand-over.
  std::vector<Ref<VelmarObject>> loaded_;
  // Main thread.
  Ref<VelmarObject> asset_;
  std::vector<Ref<VelmarObject>> allAssets_;
};

}  // namespace velmar
