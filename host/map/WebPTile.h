// WebPTile: one quad of the map background's pool. Placed at a tile position it shows its part of the small
// map at once, then fetches its WebP file, has it decoded on the worker and uploads it into its own texture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "host/map/WebPLoader.h"
#include "host/res/Asset.h"
#include "host/res/AssetRequest.h"

namespace game {

class WebPMapLoader;

/// Main thread. Owned by its WebPMapLoader, which outlives it.
class WebPTile {
 public:
  /// A quad of world size meshw × meshh under `parent`, with a decode slot and a texture of the loader's
  /// cellSize: RGBA32 when the loader hasAlpha, else RGB24 (the decoder's layout, uploaded as it comes), no
  /// mipmaps, clamped at the edges (a tile's border pixels must not sample the opposite border).
  WebPTile(WebPMapLoader& loader, float meshw, float meshh, velmar::Transform* parent);
  ~WebPTile();
  WebPTile(const WebPTile&) = delete;
  WebPTile& operator=(const WebPTile&) = delete;

  /// Puts the quad on tile (col, row) of the map; valid from now on.
  void SetPosition(int32_t col, int32_t row);
  /// Shows `tex` with that texture offset and scale on "_MainTex".
  void SetTexture(const velmar::Ref<velmar::Texture>& tex, float offsetX, float offsetY, float scaleX, float scaleY);
  /// Fetches the tile asset at `path` (ignored while a fetch runs).
  void BeginLoad(const std::string& path);
  /// Shows an asset already fetched for this map (in the loader's assetList): decodes it again, no fetch.
  void OnLoad(const velmar::Ref<Asset>& asset);
  /// Starts the decode of the asset's bytes and the upload routine.
  void LoadWebp();
  /// One step of the upload routine (the loader calls it once per frame while uploadRoutine is set): once the
  /// decode is done, uploads the picture and ends the routine.
  void StepUpload();
  /// Stops every piece of work in flight; no longer valid.
  void EndLoad();
  /// EndLoad, then lets go of the quad and the texture.
  void Dispose();

  /// No upload routine runs.
  [[nodiscard]] bool loaded() const noexcept { return !uploadRoutine; }

  bool valid = false;
  int32_t col = 0;
  int32_t row = 0;
  float width;
  float height;
  velmar::Ref<velmar::SceneObject> sceneObject;
  velmar::Transform* transform = nullptr;
  velmar::Ref<velmar::Material> material;
  velmar::Ref<AssetRequest> request;
  WebPMapLoader* loader;
  std::unique_ptr<WebPLoader> webpLoader;
  /// The upload routine runs. It is a flag that the loader's late update polls (StepUpload) rather than a
  /// coroutine: a coroutine frame and its handle would be two allocations per placed tile and re-window.
  bool uploadRoutine = false;
  velmar::Ref<velmar::Texture2D> texture;
  velmar::Ref<Asset> asset;
  /// The resource path of the tile placed here last (its key in the loader's assetList); the string keeps its
  /// capacity from one position to the next.
  std::string path;

 private:
  void OnFetched(AssetRequest& r);
  void UploadPixels();
};

}  // namespace game
