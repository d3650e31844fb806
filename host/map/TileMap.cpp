// The grid side of TileMap: set-up from map grid data or arrays, per-cell attributes, the block merge,
// the coordinate conversions and the teleport check. Path finding lives in TileMapSearch.cpp.
#include "host/map/TileMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "host/base/ByteArray.h"

namespace game {

namespace {

constexpr const char* kBadSize = "错误的大小定义!";
constexpr const char* kShortData = "地图格子数据不完整!";

/// Reads the map grid data; integers in the byte order of the buffer the data came from.
class GridDataReader {
 public:
  GridDataReader(std::span<const uint8_t> data, bool littleEndian) noexcept : data_(data), little_(littleEndian) {}

  [[nodiscard]] std::size_t remaining() const noexcept { return data_.size() - pos_; }
  [[nodiscard]] std::size_t position() const noexcept { return pos_; }

  /// The caller checks `remaining()` first.
  int16_t ReadInt16() noexcept {
    uint8_t b0 = data_[pos_], b1 = data_[pos_ + 1];
    pos_ += 2;
    return int16_t(little_ ? (b0 | (b1 << 8)) : ((b0 << 8) | b1));
  }
  uint8_t ReadByte() noexcept { return data_[pos_++]; }

 private:
  std::span<const uint8_t> data_;
  bool little_;
  std::size_t pos_ = 0;
};

/// Cells along one side: map pixels over cell pixels, rounded up, in float as the map tools compute it.
/// Returns 0 below one cell (or not a finite number), -1 beyond the largest grid side.
int32_t CellCount(float mapPixels, float cellPixels) noexcept {
  const float n = std::ceil(mapPixels / cellPixels);
  if (!std::isfinite(n) || !(n >= 1.0f)) return 0;  // a zero cell size is no size either
  if (n > float(TileMap::kMaxGridSide)) return -1;
  return int32_t(n);
}

}  // namespace

int32_t TileMap::TruncateClamped(double v) noexcept {
  constexpr double kLimit = double(1 << 30);
  if (v > -kLimit && v < kLimit) return int32_t(v);
  return v >= kLimit ? (1 << 30) : -(1 << 30);
}

// -------------------------------------------------------------------------------------------------------------
// Size and placement

void TileMap::SetRows(int32_t rows) {
  if (rows != rows_) {
    throw std::invalid_argument("TileMap.Rows: the grid has " + std::to_string(rows_) + " rows, not " +
                                std::to_string(rows) + "; use Init to make a new grid");
  }
}

void TileMap::SetColumns(int32_t columns) {
  if (columns != columns_) {
    throw std::invalid_argument("TileMap.Columns: the grid has " + std::to_string(columns_) + " columns, not " +
                                std::to_string(columns) + "; use Init to make a new grid");
  }
}

void TileMap::SetPlacement(velmar::Vector3 position, velmar::Vector3 right, velmar::Vector3 forward) noexcept {
  position_ = position;
  right_ = right;
  forward_ = forward;
}

// -------------------------------------------------------------------------------------------------------------
// Set-up

void TileMap::AllocateGrid(int32_t rows, int32_t columns) {
  if (rows > kMaxGridSide || columns > kMaxGridSide || int64_t(rows) * columns > kMaxGridCells) {
    throw std::length_error("TileMap: a grid of " + std::to_string(rows) + " x " + std::to_string(columns) +
                            " cells is too large");
  }
  std::vector<Cell> cells(std::size_t(rows) * std::size_t(columns));
  tiles_ = std::move(cells);
  rows_ = rows;
  columns_ = columns;
}

std::size_t TileMap::SetTileData(int32_t mapWidth, int32_t mapHeight, int32_t meterSize, std::span<const uint8_t> data,
                                 bool littleEndian) {
  GridDataReader reader(data, littleEndian);
  if (reader.remaining() < 4) {
    velmar::Log::Error(kShortData);
    return 0;
  }
  const int16_t cellWidth = reader.ReadInt16();
  const int16_t cellHeight = reader.ReadInt16();
  const int32_t columns = CellCount(float(mapWidth), float(cellWidth));
  const int32_t rows = CellCount(float(mapHeight), float(cellHeight));

  meterScale_ = meterSize;
  mapHeightPixel_ = mapHeight;
  if (columns == 0 || rows == 0) {
    velmar::Log::Error(kBadSize);
    return reader.position();
  }
  // Checked before allocating: the sizes come from outside, and a short record list must not leave half a grid.
  const uint64_t cellCount = columns < 0 || rows < 0 ? UINT64_MAX : uint64_t(rows) * uint64_t(columns);
  if (cellCount > uint64_t(kMaxGridCells) || reader.remaining() / 2 < cellCount) {
    velmar::Log::Error(kShortData);
    return reader.position();
  }

  AllocateGrid(rows, columns);
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < columns; ++x) {
      Cell& cell = tiles_[std::size_t(IndexOf(x, y))];
      const uint8_t flags = reader.ReadByte();
      const uint8_t island = reader.ReadByte();
      cell.SetTransparent((flags & 0x01) != 0);
      cell.SetSafety((flags & 0x02) != 0);
      cell.terrainType = uint8_t((flags >> 2) & 0x01);
      cell.SetIslandIdx(island);
      cell.walkable = island != 0 ? 1 : 0;
    }
  }
  TileWidth = float(cellWidth) / float(meterSize);
  TileHeight = (float(cellHeight) / float(meterSize)) * 2.0f;
  MergeTiles(0);
  return reader.position();
}

void TileMap::SetTileData(int32_t mapWidth, int32_t mapHeight, int32_t meterSize, ByteArray& byteArray) {
  ByteArrayStream* source = byteArray.readStream();
  if (!source) throw ByteArrayError(ByteArrayErrorKind::NoReader, "ByteArray has no reader");
  const int64_t start = byteArray.ReadPosition();
  std::size_t consumed;
  if (source->IsMemory()) {
    // The map data is large; read it where it lies.
    std::span<const uint8_t> all = source->Buffer();
    const std::size_t at = std::min(all.size(), std::size_t(start));
    consumed = SetTileData(mapWidth, mapHeight, meterSize, all.subspan(at), byteArray.useLittleEndian);
  } else {
    const int64_t left = std::max<int64_t>(0, byteArray.ReadLength() - start);
    const ByteArray::Bytes bytes = byteArray.ReadBytes(int32_t(std::min<int64_t>(left, INT32_MAX)));
    consumed = SetTileData(mapWidth, mapHeight, meterSize, bytes, byteArray.useLittleEndian);
  }
  byteArray.SetReadPosition(start + int64_t(consumed));
}

void TileMap::Init(int32_t rows, int32_t columns) {
  if (rows < 1 || columns < 1) {
    velmar::Log::Error(kBadSize);
    return;
  }
  AllocateGrid(rows, columns);
  for (Cell& cell : tiles_) cell.walkable = 1;
  TileWidth = 1;
  TileHeight = 1;
}

void TileMap::InitByPixel(int32_t mapWidth, int32_t mapHeight, float cellWidth, float cellHeight, int32_t meterSize) {
  meterScale_ = meterSize;
  mapHeightPixel_ = mapHeight;
  const int32_t columns = CellCount(float(mapWidth), cellWidth);
  const int32_t rows = CellCount(float(mapHeight), cellHeight);
  if (columns == 0 || rows == 0) {
    velmar::Log::Error(kBadSize);
    return;
  }
  if (columns < 0 || rows < 0) {
    throw std::length_error("TileMap.InitByPixel: a map of " + std::to_string(mapWidth) + " x " +
                            std::to_string(mapHeight) + " pixels gives too many cells");
  }
  Init(rows, columns);
  TileWidth = cellWidth / float(meterSize);
  TileHeight = cellHeight / float(meterSize);
}

// -------------------------------------------------------------------------------------------------------------
// Per-cell and whole-grid setters

Cell& TileMap::CheckedCell(int32_t x, int32_t y) {
  if (!InGrid(x, y)) {
    throw std::out_of_range("TileMap: cell (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") is outside the grid of " + std::to_string(columns_) + " x " + std::to_string(rows_));
  }
  return tiles_[std::size_t(IndexOf(x, y))];
}

const Cell& TileMap::GetCell(int32_t x, int32_t y) const { return const_cast<TileMap*>(this)->CheckedCell(x, y); }

void TileMap::SetTileCollision(int32_t x, int32_t y, uint8_t walkable) { CheckedCell(x, y).walkable = walkable; }

bool TileMap::SetTileIslandIdx(int32_t x, int32_t y, uint8_t islandIdx) {
  Cell& cell = CheckedCell(x, y);
  cell.SetIslandIdx(islandIdx);
  return islandIdx != 0 ? cell.walkable == 1 : cell.walkable == 0;
}

void TileMap::setTileTransparent(int32_t x, int32_t y, bool value) { CheckedCell(x, y).SetTransparent(value); }

void TileMap::setTileTerrain(int32_t x, int32_t y, uint8_t value) { CheckedCell(x, y).terrainType = value; }

void TileMap::setTileSafty(int32_t x, int32_t y, bool value) { CheckedCell(x, y).SetSafety(value); }

namespace {

/// Visits the grid in row order and hands element row × columns + column to `apply(x, y, element)`, stopping at
/// the end of the array.
template <typename T, typename Apply>
void ApplyInRowOrder(int32_t rows, int32_t columns, std::span<const T> values, Apply&& apply) {
  std::size_t index = 0;
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < columns; ++x, ++index) {
      if (index >= values.size()) return;
      apply(x, y, values[index]);
    }
  }
}

}  // namespace

void TileMap::SetTileCollisionInfo(std::span<const uint8_t> walkableArray) {
  ApplyInRowOrder(rows_, columns_, walkableArray,
                  [this](int32_t x, int32_t y, uint8_t v) { SetTileCollision(x, y, v); });
}

bool TileMap::SetTileIslandIdxInfo(std::span<const uint8_t> islandIdxArray) {
  bool allAgree = true;
  ApplyInRowOrder(rows_, columns_, islandIdxArray, [&](int32_t x, int32_t y, uint8_t v) {
    // Every element is applied, even after a disagreement.
    if (!SetTileIslandIdx(x, y, v)) allAgree = false;
  });
  return allAgree;
}

void TileMap::SetTileTransparentInfo(std::span<const bool> transparentArray) {
  ApplyInRowOrder(rows_, columns_, transparentArray,
                  [this](int32_t x, int32_t y, bool v) { setTileTransparent(x, y, v); });
}

void TileMap::SetTileTerrainInfo(std::span<const uint8_t> terrainArray) {
  ApplyInRowOrder(rows_, columns_, terrainArray, [this](int32_t x, int32_t y, uint8_t v) { setTileTerrain(x, y, v); });
}

void TileMap::SetTileSaftyInfo(std::span<const bool> saftyArray) {
  ApplyInRowOrder(rows_, columns_, saftyArray, [this](int32_t x, int32_t y, bool v) { setTileSafty(x, y, v); });
}

bool TileMap::SetTileInfo(std::span<const uint8_t> walkableArray, std::span<const uint8_t> islandIdxArray,
                          std::span<const bool> transparentArray, std::span<const uint8_t> terrainArray,
                          std::span<const bool> saftyArray) {
  SetTileCollisionInfo(walkableArray);
  const bool islandsAgree = SetTileIslandIdxInfo(islandIdxArray);
  SetTileTransparentInfo(transparentArray);
  SetTileTerrainInfo(terrainArray);
  SetTileSaftyInfo(saftyArray);
  return islandsAgree;
}

// -------------------------------------------------------------------------------------------------------------
// Block merge

void TileMap::MergeTiles(uint16_t usMaxBlockIdx) {
  // The block side is a 16-bit value: level + 1 must stay below 16.
  for (uint32_t level = usMaxBlockIdx; level + 1 < 16; ++level) {
    const int32_t size = int32_t(uint16_t(1u << (level + 1)));
    const int32_t blocksX = columns_ / size;
    const int32_t blocksY = rows_ / size;
    if (blocksY <= 0) return;
    int32_t count = 0;
    for (int32_t r = 0; r < blocksY; ++r) {
      for (int32_t c = 0; c < blocksX; ++c) {
        const int32_t top = r * size;
        const int32_t left = c * size;
        bool allWalkable = true;
        for (int32_t y = top; y < top + size && allWalkable; ++y) {
          const Cell* row = &tiles_[std::size_t(IndexOf(left, y))];
          for (int32_t x = 0; x < size; ++x) {
            if (row[x].walkable == 0) {
              allWalkable = false;
              break;
            }
          }
        }
        if (!allWalkable) continue;
        const int32_t id = top * columns_ + left;
        for (int32_t y = top; y < top + size; ++y) {
          Cell* row = &tiles_[std::size_t(IndexOf(left, y))];
          for (int32_t x = 0; x < size; ++x) row[x].firstTile = id;
        }
        ++count;
      }
    }
    // A larger side is only worth trying while this one still found several blocks.
    if (count <= 3) return;
  }
}

// -------------------------------------------------------------------------------------------------------------
// Queries

bool TileMap::CheckPointInMap(int16_t x, int16_t y) const noexcept { return InGrid(x, y); }

bool TileMap::IsValidGrid(int32_t x, int32_t y) const noexcept {
  if (!InGrid(x, y)) return false;
  const Cell& cell = tiles_[std::size_t(IndexOf(x, y))];
  return cell.walkable != 0 && !cell.dynamic();
}

bool TileMap::IsWalkablePositionPixel(int32_t pixelX, int32_t pixelY) const noexcept {
  return IsValidGrid(PixelX2TileX(pixelX), PixelY2TileY(pixelY));
}

bool TileMap::IsTransparentGrid(int32_t x, int32_t y) const noexcept {
  return InGrid(x, y) && tiles_[std::size_t(IndexOf(x, y))].transparent();
}

bool TileMap::IsSaftyGrid(int32_t x, int32_t y) const noexcept {
  return InGrid(x, y) && tiles_[std::size_t(IndexOf(x, y))].isSafety();
}

const Cell* TileMap::CellAtWorld(velmar::Vector3 vec) const noexcept {
  const velmar::Vector2 t = World2Tile(vec, true);
  const int64_t x = TruncateClamped(t.x);
  const int64_t y = int64_t(rows_) - TruncateClamped(t.y) - 1;  // world rows count up from the bottom
  if (!InGrid(x, y)) return nullptr;
  return &tiles_[std::size_t(y * columns_ + x)];
}

bool TileMap::IsWorldPosTransparent(velmar::Vector3 vec) const noexcept {
  const Cell* cell = CellAtWorld(vec);
  return cell != nullptr && cell->transparent();
}

bool TileMap::IsWorldPosSafty(velmar::Vector3 vec) const noexcept {
  const Cell* cell = CellAtWorld(vec);
  return cell != nullptr && cell->isSafety();
}

uint8_t TileMap::getTerrainType(velmar::Vector3 vec) const noexcept {
  const Cell* cell = CellAtWorld(vec);
  return cell != nullptr ? cell->terrainType : 0;
}

// -------------------------------------------------------------------------------------------------------------
// Conversions

velmar::Vector2 TileMap::Pixel2Tile(int32_t pixelX, int32_t pixelY) noexcept {
  return {float(PixelX2TileX(pixelX)), float(PixelY2TileY(pixelY))};
}

int32_t TileMap::TileX2PixelX(int32_t tileX, bool center) noexcept {
  // Rounded through +0.5 and truncated, as the map tools do: exact for every cell of a grid, and the same
  // (toward zero) for the negative columns the searches may probe.
  const double side = MIN_SCENE_BLOCK_SZIE;
  return TruncateClamped(center ? (tileX + 0.5) * side + 0.5 : tileX * side + 0.5);
}

int32_t TileMap::TileY2PixelY(int32_t tileY, bool center) noexcept { return TileX2PixelX(tileY, center); }

velmar::Vector2 TileMap::Tile2Pixel(int32_t tileX, int32_t tileY, bool center) noexcept {
  return {float(TileX2PixelX(tileX, center)), float(TileY2PixelY(tileY, center))};
}

TileMap::Placement TileMap::CurrentPlacement() const noexcept {
  if (const velmar::Transform* t = transform()) return {t->position(), t->right(), t->forward()};
  return {position_, right_, forward_};
}

velmar::Vector3 TileMap::Tile2World(float x, float y) const noexcept {
  const Placement p = CurrentPlacement();
  return p.position + p.right * x * TileWidth + p.forward * y * TileHeight;
}

velmar::Vector2 TileMap::World2Tile(velmar::Vector3 vec, bool setToInt) const noexcept {
  const Placement p = CurrentPlacement();
  const velmar::Vector3 d = vec - p.position;
  float tx = velmar::Vector3::Dot(d / TileWidth, p.right);
  float ty = velmar::Vector3::Dot(d / TileHeight, p.forward);
  if (setToInt) {
    tx = std::trunc(tx);
    ty = std::trunc(ty);
  }
  return {tx, ty};
}

// -------------------------------------------------------------------------------------------------------------
// Teleports

void TileMap::SetTeleportInfos(int32_t validDistance, std::span<const velmar::Vector2> teleportPosList,
                               std::span<const int32_t> teleportIdList) {
  if (teleportIdList.size() < teleportPosList.size()) {
    throw std::invalid_argument("TileMap.SetTeleportInfos: " + std::to_string(teleportPosList.size()) +
                                " teleport positions but only " + std::to_string(teleportIdList.size()) + " ids");
  }
  teleportValidDistance_ = validDistance;
  std::vector<TeleportInfo> infos(teleportPosList.size());
  for (std::size_t i = 0; i < infos.size(); ++i) infos[i] = {teleportPosList[i], teleportIdList[i]};
  tpInfos_ = std::move(infos);
}

int32_t TileMap::CheckTeleport(velmar::Vector3 posWorld) const noexcept {
  if (tpInfos_.empty()) return 0;
  const float scale = float(meterScale_);
  const int32_t pixelX = TruncateClamped(posWorld.x * scale + 0.5f);
  const int32_t pixelY = is3D ? TruncateClamped(posWorld.z * scale + 0.5f)
                              : TruncateClamped(float(mapHeightPixel_) - posWorld.z * scale * 0.5f + 0.5f);
  const velmar::Vector2 here{float(pixelX), float(pixelY)};
  const float range = float(teleportValidDistance_);
  for (const TeleportInfo& tp : tpInfos_) {
    if (velmar::Vector2::Distance(here, tp.pos) < range) return tp.id;
  }
  return 0;
}

}  // namespace game
