#include "host/fx/EffectBinder.h"

#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "host/base/Log.h"
#include "host/res/Asset.h"
#include "host/res/AssetPriority.h"
#include "host/res/ResLoader.h"

namespace game {

void EffectBinder::DeclareFields(velmar::FieldTable& t) {
  t.Add("effectT", &EffectBinder::effectT);
  t.Add("effectPath", &EffectBinder::effectPath);
}

void EffectBinder::Start() {
  const std::vector<std::optional<std::string>> paths(effectPath.begin(), effectPath.end());
  assetRequest = ResLoader::CreateAssetsRequest(AssetPriority::BelowNormal3, &paths);
  if (!assetRequest) return;
  // The request holds this binder only through the callback, which OnDestroy takes away by aborting.
  velmar::Ref<AssetRequest> request = assetRequest;
  ResLoader::BeginAssetRequest(request, [this](AssetRequest& r) { OnLoaded(r); });
}

void EffectBinder::OnLoaded(AssetRequest& request) {
  assetRequest = nullptr;
  if (request.error()) {
    Log::logWarning("加载绑定物件失败：" + *request.error());
    return;
  }
  const velmar::Ref<Asset>& asset = request.mainAsset();
  if (!asset) return;
  for (const velmar::Ref<velmar::Transform>& t : effectT) {
    // A listed transform gone since the template was made gets nothing (the rest still do).
    if (velmar::VelmarObject::IsNull(t.Get())) continue;
    asset->Instantiate(t.Get(), false);
  }
}

void EffectBinder::OnDestroy() {
  if (assetRequest) {
    assetRequest->Abort();
    assetRequest = nullptr;
  }
}

}  // namespace game
