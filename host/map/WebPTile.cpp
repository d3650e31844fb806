#include "host/map/WebPTile.h"

#include <cassert>

#include "host/base/Log.h"
#include "host/map/TileQuad.h"
#include "host/map/WebPMapLoader.h"
#include "host/res/ResLoader.h"

namespace game {

using velmar::Ref;

WebPTile::WebPTile(WebPMapLoader& owner, float meshw, float meshh, velmar::Transform* parent)
    : width(meshw), height(meshh), loader(&owner) {
  TileQuad q = MakeTileQuad(owner.cellSource, meshw, meshh, parent);
  sceneObject = std::move(q.sceneObject);
  transform = q.transform;
  material = std::move(q.material);
  webpLoader = std::make_unique<WebPLoader>(owner.cellSize, owner.hasAlpha);
  texture = velmar::MakeRef<velmar::Texture2D>(
      owner.cellSize, owner.cellSize, owner.hasAlpha ? velmar::TextureFormat::RGBA32 : velmar::TextureFormat::RGB24,
      false);
  texture->SetWrapMode(velmar::TextureWrapMode::Clamp);
  path.reserve(64);
  const Ref<velmar::Shader>& shader = owner.hasAlpha ? owner.alphaShader : owner.normalShader;
  if (shader) material->SetShader(shader);
}

WebPTile::~WebPTile() = default;

void WebPTile::SetPosition(int32_t c, int32_t r) {
  col = c;
  row = r;
  transform->SetPosition({(float(c) + 0.5f) * width, 0, loader->mapHeightInMeter - (float(r) + 0.5f) * height});
  valid = true;
}

void WebPTile::SetTexture(const Ref<velmar::Texture>& tex, float offsetX, float offsetY, float scaleX, float scaleY) {
  SetMainTexture(*material, tex, {offsetX, offsetY}, {scaleX, scaleY});
}

void WebPTile::BeginLoad(const std::string& p) {
  if (request) return;
  request = ResLoader::CreateAssetRequest(loader->loaderPriority, p);
  // The request is aborted (its callback dropped) before the tile goes, so `this` outlives the callback.
  ResLoader::BeginAssetRequest(request, [this](AssetRequest& r) { OnFetched(r); });
}

void WebPTile::OnFetched(AssetRequest& r) {
  Ref<AssetRequest> done = std::move(request);
  if (const auto& error = r.error(); error) {
    Log::logWarning("tile load error:" + *error);
    return;
  }
  // A fetch that ends after UnLoad belongs to no map: pinning it would keep it until the next UnLoad.
  if (loader->mapHeight < 0) return;
  asset = r.mainAsset();
  loader->RegisteAsset(true, *this, asset);
}

void WebPTile::OnLoad(const Ref<Asset>& a) {
  asset = a;
  loader->RegisteAsset(false, *this, asset);
}

void WebPTile::LoadWebp() {
  if (!asset || uploadRoutine) return;
  webpLoader->BeginLoad(asset->bytes());
  uploadRoutine = true;
}

void WebPTile::StepUpload() {
  if (!uploadRoutine || !webpLoader->isDone()) return;
  uploadRoutine = false;
  UploadPixels();
}

void WebPTile::UploadPixels() {
  if (webpLoader->result() != WebPLoader::Result::Decoded) {
    // The tile keeps its part of the small map.
    Log::logWarning(std::string(webpLoader->result() == WebPLoader::Result::WrongSize ? "tile size error:"
                                                                                       : "tile decode error:") +
                    path);
    return;
  }
  // The stored tiles hold their rows bottom-up, so the decoder's first row is the texture's bottom row; the
  // texture has the decoder's layout (RGB24 or RGBA32), so the buffer goes up as it is.
  [[maybe_unused]] bool ok = texture->LoadRawTextureData(webpLoader->bytes());
  assert(ok && "tile texture and decode buffer disagree in size");
  texture->Apply();
  SetTexture(texture, 0, 0, 1, 1);
}

void WebPTile::EndLoad() {
  asset = nullptr;
  if (request) {
    request->Abort();
    request = nullptr;
  }
  uploadRoutine = false;
  webpLoader->EndLoad();
  valid = false;
}

void WebPTile::Dispose() {
  EndLoad();
  if (material) material->SetTexture("_MainTex", nullptr);
  if (sceneObject) velmar::SceneObject::Destroy(sceneObject.Get());
  sceneObject = nullptr;
  transform = nullptr;
  if (texture) velmar::SceneObject::Destroy(texture.Get());
  texture = nullptr;
}

}  // namespace game
