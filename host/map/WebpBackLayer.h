// WebpBackLayer: the large picture behind transparent map tiles that follows the target; one of two variants
// per map, fetched through the resource loader.
#pragma once

#include <optional>
#include <string>

#include "engine/assets/Material.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/scene/SceneObject.h"
#include "host/res/Asset.h"
#include "host/res/AssetRequest.h"

namespace game {

class WebPMapLoader;

/// Main thread. Owned by its WebPMapLoader, which outlives it.
class WebpBackLayer {
 public:
  /// A hidden quad of world size meshw × meshh under `parent`.
  WebpBackLayer(WebPMapLoader& loader, float meshw, float meshh, velmar::Transform* parent);
  ~WebpBackLayer();
  WebpBackLayer(const WebpBackLayer&) = delete;
  WebpBackLayer& operator=(const WebpBackLayer&) = delete;

  void SetPosition(velmar::Vector3 pos);
  /// Shows the picture at `path` (fetched first); null hides the layer. The picture held before is released.
  void BeginLoad(const std::optional<std::string>& path);
  /// Releases the picture and stops a fetch.
  void EndLoad();
  /// EndLoad, then lets go of the quad.
  void Dispose();

  velmar::Ref<velmar::SceneObject> sceneObject;
  velmar::Transform* transform = nullptr;
  velmar::Ref<velmar::Material> material;
  velmar::Ref<AssetRequest> request;
  WebPMapLoader* loader;
  velmar::Ref<Asset> asset;
  std::optional<std::string> path;
  bool active = false;

 private:
  void SetActive(bool on);
  void Release();
  void OnFetched(AssetRequest& r);
};

}  // namespace game
