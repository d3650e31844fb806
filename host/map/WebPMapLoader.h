// WebPMapLoader: the map background streamed around a followed transform — a fixed pool of tile quads under
// "mapFloor" that keeps a window of WebP tiles filled (small-map part first, then fetch, decode on the worker,
// upload), and for transparent tiles a back layer that follows the target.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/render/Camera.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"
#include "host/map/WebPTile.h"
#include "host/map/WebpBackLayer.h"
#include "host/res/Asset.h"
#include "host/res/AssetPriority.h"

namespace game {

/// Map placement: ground plane y = 0, the map's bottom-left corner at the world origin, map x along world x
/// and the map's vertical along world z; meterScale map pixels per world unit across, a map pixel spanning
/// 2 / meterScale world units in z. Tile row 0 is the top row of the map picture. Main thread only.
class WebPMapLoader : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(WebPMapLoader, velmar::ScriptBehaviour)

 public:
  WebPMapLoader();
  ~WebPMapLoader() override;

  /// Takes the main camera, creates "mapFloor" and the pool of (2·xSize + 1) × (2·ySize + 1) tiles of
  /// cellSize map pixels, and the back layer when hasAlpha. Set hasAlpha, cellSource and the shaders first.
  void Init(int32_t cellSize, int32_t _xSize, int32_t _ySize, velmar::Transform* target, float meterScale);
  /// The paths the scripts load before Load: the small map, then the tiles of a window of half-size
  /// width × height around the target (columns outer, rows inner, positions outside the map skipped).
  [[nodiscard]] std::vector<std::string> GetTileRes(int32_t id, int32_t width, int32_t height, int32_t mapWidth,
                                                    int32_t mapHeight) const;
  /// Shows map `id` of mapWidth × mapHeight pixels; its small map must be loaded already.
  void Load(int32_t id, int32_t mapWidth, int32_t mapHeight);
  /// Leaves the map: window work stops, every pinned asset is let go, the back layer's picture released.
  void UnLoad();

  // Script-visible settings.
  std::string tilePath = "raw/tiles/{0}/{1}_{2}.bytes";
  std::string smallMapPath = "map/smallMap/{0}.jpg";
  std::string backLayerPath = "map/backLayer/{0}_{1}.jpg";
  velmar::Ref<velmar::VelmarObject> cellSource;
  AssetPriority loaderPriority = AssetPriority::BelowNormal3;
  bool singleWebpLoad = false;
  bool multiLoad = false;
  bool hasAlpha = false;
  float backLayerChangeHeight = -1;
  float backLayerWidth = 2048;
  float backLayerHeight = 1024;
  velmar::Vector3 backLayerOffset{};
  velmar::Ref<velmar::Shader> alphaShader;
  velmar::Ref<velmar::Shader> normalShader;

  // State, in the order of the component's description.
  int32_t xSize = 0;
  int32_t ySize = 0;
  /// Tiles freed by a re-window, handed out in order (a queue over a vector reserved at Init).
  std::vector<WebPTile*> unused;
  size_t unusedHead = 0;
  /// During a re-window, column + row × cols of the tiles that stay (a vector reserved at Init).
  std::vector<int32_t> loadedIndex;
  std::vector<std::optional<std::string>> nextLoadPathList;
  velmar::Vector3 lastPosition{-1000, 0, -1000};
  velmar::Ref<velmar::Transform> target;
  float meterScale = 1;
  velmar::Ref<Asset> smallMapAsset;
  velmar::Ref<velmar::Texture2D> smallMapTexture;
  int32_t cols = 0;
  int32_t rows = 0;
  velmar::Ref<velmar::SceneObject> root;
  std::vector<std::unique_ptr<WebPTile>> tiles;
  int32_t id = 0;
  float xScale = 0;
  float yScale = 0;
  std::unordered_map<std::string, velmar::Ref<Asset>> assetList;
  int32_t cellSize = 0;
  float mapHeight = -1;
  float mapHeightInMeter = 0;
  float mapWidth = 0;
  float mapWidthInMeter = 0;
  WebPTile* loadingTile = nullptr;
  std::vector<WebPTile*> waitingList;  // a queue: taken from waitingHead
  size_t waitingHead = 0;
  std::unique_ptr<WebpBackLayer> backLayer;
  velmar::Camera* cacheCamera = nullptr;

  /// Pins `asset` into assetList (with `check`, when its path is new), then decodes it on `tile` — or queues
  /// the tile behind the one decoding, with singleWebpLoad.
  void RegisteAsset(bool check, WebPTile& tile, const velmar::Ref<Asset>& asset);
  /// Steps the tiles' upload routines, then re-windows around the target when it moved far enough (the late
  /// update).
  void LateUpdate() override;
  /// Number of re-windows so far (tools and benchmarks).
  [[nodiscard]] int64_t rewindowCount() const noexcept { return rewindowCount_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Rewindow(velmar::Vector3 p);
  void UpdateBackLayer(velmar::Vector3 p);
  [[nodiscard]] velmar::Vector2 ClampToView(velmar::Vector3 q) const;
  [[nodiscard]] WebPTile* TakeUnused();
  void NextSingleLoad();
  void DisposeAll();

  int64_t rewindowCount_ = 0;
  bool disposed_ = false;
};

/// The centre tile of a window around world position `p` and the window's shift inside the map.
struct TileWindow {
  int32_t cx, cy, sx, sy;
};
/// cx = round(p.x / f − 0.5), cy = round((mapHeightInMeter − p.z) / (2f) − 0.5), halves to even; the shift keeps
/// columns cx + sx − xSize … cx + sx + xSize (and rows likewise) inside cols × rows.
[[nodiscard]] TileWindow ComputeTileWindow(velmar::Vector3 p, float f, float mapHeightInMeter, int32_t cols,
                                           int32_t rows, int32_t xSize, int32_t ySize) noexcept;

}  // namespace game
