/*
 * Keeps one quad showing a picture chosen by path. BeginLoad drops the picture held so far and
 * starts a request; OnFetched then puts the texture on the material and reveals the quad. The
 * asset is held with ResetCollect(false) from its arrival until Release hands it back with
 * ResetCollect(true).
 */
#include "host/map/WebpBackLayer.h"

#include "host/base/Log.h"
#include "host/map/TileQuad.h"
#include "host/map/WebPMapLoader.h"
#include "host/res/ResLoader.h"

namespace game {

using velmar::Ref;

WebpBackLayer::WebpBackLayer(WebPMapLoader& owner, float meshw, float meshh, velmar::Transform* parent)
    : loader(&owner) {
  TileQuad q = MakeTileQuad(owner.cellSource, meshw, meshh, parent);
  sceneObject = std::move(q.sceneObject);
  transform = q.transform;
  material = std::move(q.material);
  SetActive(false);
}

WebpBackLayer::~WebpBackLayer() = default;

void WebpBackLayer::SetActive(bool on) {
  active = on;
  if (sceneObject) sceneObject->SetActive(on);
}

void WebpBackLayer::SetPosition(velmar::Vector3 pos) { transform->SetPosition(pos); }

void WebpBackLayer::Release() {
  if (asset) asset->ResetCollect(true);
  asset = nullptr;
  if (request) {
    request->Abort();
    request = nullptr;
  }
}

void WebpBackLayer::BeginLoad(const std::optional<std::string>& p) {
  // Asking again for the same path neither restarts a running fetch nor drops the picture; two
  // empty paths also compare equal.
  if (p == path) return;
  path = p;
  Release();
  if (!p) {
    SetActive(false);
    return;
  }
  request = ResLoader::CreateAssetRequest(loader->loaderPriority, *p);
  ResLoader::BeginAssetRequest(request, [this](AssetRequest& r) { OnFetched(r); });
}

void WebpBackLayer::OnFetched(AssetRequest& r) {
  // Empties the member, so a later Release does not abort a finished request, while the local
  // reference keeps it alive until this handler returns.
  Ref<AssetRequest> done = std::move(request);
  if (const auto& error = r.error(); error) {
    Log::logWarning("tile load error:" + *error);
    return;
  }
  asset = r.mainAsset();
  if (asset) asset->ResetCollect(false);
  // A hidden quad appears only once its fetch has succeeded.
  if (!active) SetActive(true);
  material->SetTexture("_MainTex", asset ? Ref<velmar::Texture>(asset->texture()) : nullptr);
}

void WebpBackLayer::EndLoad() {
  Release();
  // Forgotten too, so that showing the same picture again fetches it again.
  path.reset();
}

void WebpBackLayer::Dispose() {
  EndLoad();
  if (material) material->SetTexture("_MainTex", nullptr);
  if (sceneObject) velmar::SceneObject::Destroy(sceneObject.Get());
  sceneObject = nullptr;
  transform = nullptr;
}

}  // namespace game
