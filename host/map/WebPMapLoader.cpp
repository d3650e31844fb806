/*
 * Covers the map around a target with a fixed pool of tile quads, which are moved and given new
 * pictures rather than created anew. Init builds the pool and must run before Load, which sets the
 * map's measures and its small picture. LateUpdate then steps the tiles' uploads, places the back
 * layer and calls Rewindow once the target has moved far enough. With singleWebpLoad set,
 * RegisteAsset and NextSingleLoad share loadingTile and waitingList so that tiles decode one after
 * another.
 */
#include "host/map/WebPMapLoader.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

#include "engine/core/Format.h"
#include "host/base/Log.h"
#include "host/map/WebpLoaderThread.h"
#include "host/res/ResLoader.h"

namespace game {

using velmar::Ref;
using velmar::Vector3;

namespace {

// Rounds to the nearest integer, halves to even (the centre tile of a target exactly between two tiles).
int32_t RoundHalfEven(float v) { return int32_t(std::nearbyint(v)); }

// How far the window's centre c must move so that c ± half stays within 0 … n - 1. With n = 10 and
// half = 2, c = 9 gives -2 (tiles 5 to 9) and c = 0 gives 2 (tiles 0 to 4). The upper edge is
// tested first, so on a map narrower than the window the lower end goes negative, and callers skip
// those cells.
int32_t Shift(int32_t n, int32_t c, int32_t half) {
  if (half >= n - c) return n - c - half - 1;
  if (c < half) return half - c;
  return 0;
}

int32_t CeilDiv(float a, float b) { return int32_t(std::ceil(a / b)); }

// The tile path of (id, col, row) written into `out`, whose capacity carries over from the tile's last
// position, so that a re-window formats its paths without allocating. Formats with more than plain "{0}",
// "{1}", "{2}" items (alignment, number formats, braces) take the general formatter.
void FormatTilePath(std::string& out, std::string_view format, int32_t id, int32_t col, int32_t row) {
  const int32_t args[3] = {id, col, row};
  out.clear();
  for (size_t i = 0; i < format.size(); ++i) {
    const char ch = format[i];
    if (ch == '{' && i + 2 < format.size() && format[i + 1] >= '0' && format[i + 1] <= '2' && format[i + 2] == '}') {
      char digits[16];
      // An int32_t needs at most 11 characters, so the buffer always suffices.
      auto [end, ec] = std::to_chars(digits, digits + sizeof digits, args[format[i + 1] - '0']);
      out.append(digits, end);
      i += 2;
    } else if (ch == '{' || ch == '}') {
      // Starts over from the whole format, replacing what was written so far.
      out = velmar::Format(format, id, col, row);
      return;
    } else {
      out.push_back(ch);
    }
  }
}

}  // namespace

// A tile is f wide and 2f deep, and rows count down from the map's top edge. With f = 2 and a map
// 40 deep, x = 5 gives column 2 (x 4 to 6) and z = 30 gives row 2 (z 28 to 32).
TileWindow ComputeTileWindow(Vector3 p, float f, float mapHeightInMeter, int32_t cols, int32_t rows, int32_t xSize,
                             int32_t ySize) noexcept {
  TileWindow w{};
  w.cx = RoundHalfEven(p.x / f - 0.5f);
  w.cy = RoundHalfEven((mapHeightInMeter - p.z) / (2 * f) - 0.5f);
  w.sx = Shift(cols, w.cx, xSize);
  w.sy = Shift(rows, w.cy, ySize);
  return w;
}

WebPMapLoader::WebPMapLoader() = default;

WebPMapLoader::~WebPMapLoader() { DisposeAll(); }

void WebPMapLoader::Awake() { WebpLoaderThread::Init(); }

void WebPMapLoader::OnDestroy() {
  WebpLoaderThread::Destroy();
  DisposeAll();
}

// Runs from OnDestroy and again from the destructor; disposed_ makes the second call do nothing.
// UnLoad goes first because loadingTile and waitingList point into the pool.
void WebPMapLoader::DisposeAll() {
  if (disposed_) return;
  disposed_ = true;
  UnLoad();
  for (auto& t : tiles) t->Dispose();
  tiles.clear();
  if (root) velmar::SceneObject::Destroy(root.Get());
  root = nullptr;
  if (backLayer) backLayer->Dispose();
  backLayer.reset();
}

void WebPMapLoader::Init(int32_t cellSizeValue, int32_t _xSize, int32_t _ySize, velmar::Transform* targetValue,
                         float meterScaleValue) {
  assert(tiles.empty() && "WebPMapLoader::Init: the pool exists already");
  assert(cellSizeValue > 0 && _xSize >= 0 && _ySize >= 0 && meterScaleValue > 0 && "WebPMapLoader::Init: bad sizes");
  cacheCamera = velmar::Camera::main();
  root = velmar::SceneObject::Create("mapFloor");
  cellSize = cellSizeValue;
  xSize = _xSize;
  ySize = _ySize;
  target = velmar::Ref<velmar::Transform>(targetValue);
  meterScale = meterScaleValue;
  // One tile for each window cell: half sizes 2 and 3 give 5 × 7 = 35.
  const size_t count = size_t(2 * xSize + 1) * size_t(2 * ySize + 1);
  const float w = float(cellSize) / meterScale;
  tiles.reserve(count);
  for (size_t i = 0; i < count; ++i) tiles.push_back(std::make_unique<WebPTile>(*this, w, w * 2, root->transform()));
  // Everything a re-window touches is sized here once.
  unused.reserve(count);
  loadedIndex.reserve(count);
  nextLoadPathList.reserve(count);
  waitingList.reserve(count * 2);
  if (hasAlpha) {
    backLayer = std::make_unique<WebpBackLayer>(*this, backLayerWidth / meterScale, backLayerHeight / meterScale * 2,
                                                root->transform());
  }
}

// Works from its arguments, not from the loaded map, so it can be asked before Load. width and
// height are half sizes, like xSize and ySize. Before Init only the small map's path is returned;
// without a target the window lies around the origin.
std::vector<std::string> WebPMapLoader::GetTileRes(int32_t mapId, int32_t width, int32_t height, int32_t mapW,
                                                   int32_t mapH) const {
  std::vector<std::string> paths;
  paths.push_back(velmar::Format(smallMapPath, mapId));
  if (cellSize <= 0) return paths;
  const int32_t c = CeilDiv(float(mapW), float(cellSize));
  const int32_t r = CeilDiv(float(mapH), float(cellSize));
  const Vector3 p = target ? target->position() : Vector3{};
  const TileWindow win =
      ComputeTileWindow(p, float(cellSize) / meterScale, float(mapH) / meterScale * 2, c, r, width, height);
  for (int32_t i = win.sx - width; i <= win.sx + width; ++i) {
    for (int32_t j = win.sy - height; j <= win.sy + height; ++j) {
      const int32_t col = win.cx + i;
      const int32_t row = win.cy + j;
      if (col < 0 || col >= c || row < 0 || row >= r) continue;
      paths.push_back(velmar::Format(tilePath, mapId, col, row));
    }
  }
  return paths;
}

void WebPMapLoader::Load(int32_t mapId, int32_t mapW, int32_t mapH) {
  assert(cellSize > 0 && "WebPMapLoader::Load before Init");
  id = mapId;
  mapHeight = float(mapH);
  mapHeightInMeter = float(mapH) / meterScale * 2;
  mapWidth = float(mapW);
  mapWidthInMeter = float(mapW) / meterScale;
  // Comes before the new asset is taken: if the same one is returned, the ResetCollect(false)
  // below has the last word.
  if (smallMapAsset) smallMapAsset->ResetCollect(true);
  const std::string smallPath = velmar::Format(smallMapPath, mapId);
  smallMapAsset = ResLoader::LoadAsset(smallPath);
  smallMapTexture = nullptr;
  if (smallMapAsset) {
    smallMapAsset->ResetCollect(false);
    smallMapTexture = Ref<velmar::Texture2D>(smallMapAsset->texture());
  } else {
    // Tiles then show nothing until their own picture arrives.
    Log::logWarning("small map not loaded:" + smallPath);
  }
  cols = CeilDiv(float(mapW), float(cellSize));
  rows = CeilDiv(float(mapH), float(cellSize));
  // The share of the small map that one tile covers: 256 of 1024 pixels is 0.25.
  xScale = float(cellSize) / float(mapW);
  yScale = float(cellSize) / float(mapH);
  // A place far off the map, so that the LateUpdate below re-windows at once.
  lastPosition = {-1000, 0, -1000};
  for (auto& t : tiles) t->EndLoad();
  LateUpdate();
}

void WebPMapLoader::UnLoad() {
  // A negative height marks "no map" and stops LateUpdate after the upload step.
  mapHeight = -1;
  smallMapTexture = nullptr;
  if (smallMapAsset) smallMapAsset->ResetCollect(true);
  smallMapAsset = nullptr;
  for (auto& [path, asset] : assetList) asset->ResetCollect(true);
  assetList.clear();
  loadingTile = nullptr;
  waitingList.clear();
  waitingHead = 0;
  if (backLayer) backLayer->EndLoad();
}

// Holds the asset under the tile's path, so Rewindow can reuse it without another fetch until
// UnLoad empties the list. In single mode a tile waits its turn while another holds loadingTile.
void WebPMapLoader::RegisteAsset(bool check, WebPTile& tile, const Ref<Asset>& asset) {
  if (check && asset && !assetList.contains(tile.path)) {
    asset->ResetCollect(false);
    assetList.emplace(tile.path, asset);
  }
  if (singleWebpLoad) {
    if (loadingTile != nullptr) {
      waitingList.push_back(&tile);
      return;
    }
    loadingTile = &tile;
  }
  tile.LoadWebp();
}

WebPTile* WebPMapLoader::TakeUnused() {
  if (unusedHead >= unused.size()) return nullptr;
  return unused[unusedHead++];
}

// Returns (x, z). With 1280 × 720 pixels and an orthographic size of 5, halfDepth is 10, so on a
// map 100 deep z stays within 10 to 90.
velmar::Vector2 WebPMapLoader::ClampToView(Vector3 q) const {
  velmar::Camera* cam = cacheCamera != nullptr ? cacheCamera : velmar::Camera::main();
  if (cam == nullptr || cam->orthographicSize() <= 0) return {q.x, q.z};
  const float pixelsPerUnit = float(cam->pixelHeight() / 2) / cam->orthographicSize();
  const float halfWidth = float(cam->pixelWidth() / 2) / pixelsPerUnit;
  const float halfDepth = float(cam->pixelHeight()) / pixelsPerUnit;
  float x = q.x;
  if (q.x < halfWidth) {
    x = halfWidth;
  } else if (q.x + halfWidth > mapWidthInMeter) {
    x = mapWidthInMeter - halfWidth;
  }
  float z = q.z;
  if (q.z < halfDepth) {
    z = halfDepth;
  } else if (q.z + halfDepth > mapHeightInMeter) {
    z = mapHeightInMeter - halfDepth;
  }
  return {x, z};
}

void WebPMapLoader::UpdateBackLayer(Vector3 p) {
  const float d = backLayerChangeHeight;
  if (d < 0) {
    backLayer->BeginLoad(std::nullopt);
    return;
  }
  // A threshold of 0 always gives variant 1; a positive one gives 2 up to and including that z,
  // and 1 beyond it. The target's own z decides, without backLayerOffset.
  const int32_t variant = d > 0 && !(p.z > d) ? 2 : 1;
  const Vector3 q = p + backLayerOffset;
  const velmar::Vector2 xz = ClampToView(q);
  backLayer->SetPosition({xz.x, q.y, xz.y});
  backLayer->BeginLoad(velmar::Format(backLayerPath, id, variant));
}

void WebPMapLoader::LateUpdate() {
  // The tiles' upload routines: each uploads its picture in the first frame its decode is done. They run
  // after UnLoad too (tiles keep their place until the next Load), as a started routine would.
  for (auto& t : tiles) t->StepUpload();
  if (mapHeight < 0 || !target) return;
  const Vector3 p = target->position();
  if (backLayer) UpdateBackLayer(p);
  const float f = float(cellSize) / meterScale;
  // Half a tile in each direction, a tile being twice as deep as wide: for f = 2, more than 1 in x
  // or 2 in z.
  if (std::abs(lastPosition.x - p.x) > f * 0.5f || std::abs(lastPosition.z - p.z) > f) Rewindow(p);
  if (singleWebpLoad) NextSingleLoad();
}

void WebPMapLoader::Rewindow(Vector3 p) {
  ++rewindowCount_;
  const float f = float(cellSize) / meterScale;
  const TileWindow w = ComputeTileWindow(p, f, mapHeightInMeter, cols, rows, xSize, ySize);
  lastPosition = p;
  const int32_t colLo = w.cx + w.sx - xSize;
  const int32_t colHi = w.cx + w.sx + xSize;
  const int32_t rowLo = w.cy + w.sy - ySize;
  const int32_t rowHi = w.cy + w.sy + ySize;
  unused.clear();
  unusedHead = 0;
  for (auto& t : tiles) {
    if (t->valid && t->col >= colLo && t->col <= colHi && t->row >= rowLo && t->row <= rowHi) {
      // One number for each map cell: column 3, row 2 of a map 10 columns wide is 23.
      loadedIndex.push_back(t->col + t->row * cols);
    } else {
      t->EndLoad();
      unused.push_back(t.get());
    }
  }
  for (int32_t i = w.sx - xSize; i <= w.sx + xSize; ++i) {
    for (int32_t j = w.sy - ySize; j <= w.sy + ySize; ++j) {
      const int32_t col = w.cx + i;
      const int32_t row = w.cy + j;
      if (col < 0 || col >= cols || row < 0 || row >= rows) continue;
      if (std::find(loadedIndex.begin(), loadedIndex.end(), col + row * cols) != loadedIndex.end()) continue;
      // Each tile kept above fills one cell of the window, and the pool has as many tiles as the
      // window has cells, so enough are left over.
      WebPTile* tile = TakeUnused();
      assert(tile != nullptr && "WebPMapLoader: the pool covers the whole window");
      if (tile == nullptr) break;
      FormatTilePath(tile->path, tilePath, id, col, row);
      tile->SetPosition(col, row);
      // The small map's v runs upwards while rows run downwards: with a height of 1024 and cells
      // of 256, row 0 starts at 0.75 and row 3 at 0.
      tile->SetTexture(smallMapTexture, float(col) * xScale, (mapHeight - float(row + 1) * float(cellSize)) / mapHeight,
                       xScale, yScale);
      if (auto it = assetList.find(tile->path); it != assetList.end()) {
        tile->OnLoad(it->second);
      } else {
        if (multiLoad) nextLoadPathList.emplace_back(tile->path);
        tile->BeginLoad(tile->path);
      }
    }
  }
  // Tiles left over, as at a map smaller than the window, are parked outside the grid.
  while (WebPTile* tile = TakeUnused()) {
    tile->SetPosition(-10, -10);
    tile->EndLoad();
  }
  if (multiLoad && !nextLoadPathList.empty()) {
    Ref<AssetRequest> batch = ResLoader::CreateAssetsRequest(loaderPriority, &nextLoadPathList);
    // The per-tile fetches deliver the assets; the batch only lets the resource system fetch them together.
    ResLoader::BeginAssetRequest(batch, [](AssetRequest&) {});
  }
  nextLoadPathList.clear();
  // Only appended to above, so it must be empty before the next re-window.
  loadedIndex.clear();
}

// Hands the single decode slot on once its tile has loaded. If no waiting tile still has an asset,
// loadingTile stays null and the next RegisteAsset decodes at once.
void WebPMapLoader::NextSingleLoad() {
  if (loadingTile == nullptr || !loadingTile->loaded()) return;
  loadingTile = nullptr;
  while (waitingHead < waitingList.size()) {
    WebPTile* next = waitingList[waitingHead++];
    if (!next->asset) continue;  // recycled while it waited
    loadingTile = next;
    next->LoadWebp();
    break;
  }
  // Entries are passed over by index and dropped together once all are used, which keeps the
  // list's storage.
  if (waitingHead >= waitingList.size()) {
    waitingList.clear();
    waitingHead = 0;
  }
}

}  // namespace game
