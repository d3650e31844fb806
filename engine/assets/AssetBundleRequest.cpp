#include "engine/assets/AssetBundleRequest.h"

#include <utility>

namespace velmar {

void AssetBundleRequest::Execute() {
  if (all_) {
    loaded_ = bundle_->LoadAll(*type_, [this](float p) { SetProgress(p); });
    return;
  }
  if (Ref<VelmarObject> o = bundle_->LoadAsset(name_, *type_); o.Get()) loaded_.push_back(std::move(o));
}

void AssetBundleRequest::Publish() {
  allAssets_ = std::move(loaded_);
  asset_ = allAssets_.empty() ? nullptr : allAssets_.front();
}

}  // namespace velmar
