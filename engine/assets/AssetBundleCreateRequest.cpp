#include "engine/assets/AssetBundleCreateRequest.h"

#include <utility>

namespace velmar {

void AssetBundleCreateRequest::Execute() {
  if (fromMemory_) {
    opened_ = AssetBundle::LoadFromMemory(std::exchange(bytes_, {}), &openError_);
  } else {
    opened_ = AssetBundle::LoadFromFile(path_, &openError_);
  }
}

void AssetBundleCreateRequest::Publish() {
  bundle_ = std::move(opened_);
  error_ = std::move(openError_);
}

}  // namespace velmar
