// TileMap: the world map's grid of cells — walkability, islands, zones, terrain, teleports, the conversions
// between map pixels, cells and world positions, and the path finding over the grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Type.h"
#include "engine/core/Vector.h"
#include "engine/scene/ScriptBehaviour.h"
#include "host/map/Cell.h"
#include "host/map/OpenHeap.h"
#include "host/map/PathSearchGrid.h"
#include "host/map/TeleportInfo.h"

namespace game {

class ByteArray;

/// Map pixels: origin at the top-left of the map picture, y downwards. Cells: 20 × 20 map pixels, row 0 at the
/// top. World: the plane of the component's right and forward axes, world rows counting up from the bottom.
/// Main thread only; one search at a time (the searches share the cells' search state and the scratch path).
///
/// Grid queries never throw on ordinary input: points outside the grid give false, 0, nullopt or INVALID_VEC2.
/// The per-cell setters throw std::out_of_range for a cell outside the grid instead of writing anywhere.
///
/// A script component (scripts attach it, enable it and reach it as one), though it has no per-frame work.
class TileMap : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(TileMap, velmar::ScriptBehaviour)

 public:
  /// World z maps to pixel y without flipping or halving (teleport check only). Shared by all maps.
  static inline bool is3D = false;
  /// Bound on the raw path length (cells plus the end point) of one search.
  static constexpr uint16_t MAX_TMP_PATH_NUM = 1024;
  /// Side of one grid cell in map pixels, whatever cell size the map grid data declares.
  static constexpr uint16_t MIN_SCENE_BLOCK_SZIE = 20;
  /// "No position", returned by the searches for a valid point.
  static constexpr velmar::Vector2 INVALID_VEC2{-1, -1};

  /// Largest grid side: keeps every pixel coordinate of a cell well inside int32 and exact in a float's range.
  static constexpr int32_t kMaxGridSide = 1 << 20;
  /// Largest grid (8192 × 8192 cells): keeps every path cost of a search inside int32.
  static constexpr int64_t kMaxGridCells = int64_t(1) << 26;

  TileMap() = default;

  // ---------------------------------------------------------------------------------------------------------
  // Size and scale

  /// Number of cell rows (0 until a grid exists).
  [[nodiscard]] int32_t Rows() const noexcept { return rows_; }
  /// Number of cell columns (0 until a grid exists).
  [[nodiscard]] int32_t Columns() const noexcept { return columns_; }
  /// Scripts may write the sizes, but only the grid's own: the sizes bound every cell access, so a different
  /// value throws std::invalid_argument rather than letting later queries read outside the grid.
  void SetRows(int32_t rows);
  void SetColumns(int32_t columns);

  /// World units covered by one cell along the right axis (read and write).
  float TileWidth = 0;
  /// World units covered by one cell along the forward axis (read and write).
  float TileHeight = 0;

  /// Width of the grid in world units.
  [[nodiscard]] float Width() const noexcept { return TileWidth * float(columns_); }
  /// Height of the grid in world units.
  [[nodiscard]] float Height() const noexcept { return TileHeight * float(rows_); }
  /// Map pixels per world unit.
  [[nodiscard]] int32_t meterScale() const noexcept { return meterScale_; }
  /// Height of the whole map picture in pixels.
  [[nodiscard]] int32_t mapHeightPixel() const noexcept { return mapHeightPixel_; }

  /// Where the map lies when the component is on no scene object (tests, tools): position and unit
  /// right/forward axes in world space (default: origin, +x, +z). Attached, the transform decides.
  void SetPlacement(velmar::Vector3 position, velmar::Vector3 right, velmar::Vector3 forward) noexcept;

  // ---------------------------------------------------------------------------------------------------------
  // Set-up (each success replaces the whole grid)

  /// Builds the grid from map grid data: two signed 16-bit cell sizes (pixels), then one 2-byte record per cell,
  /// rows from the top, columns from the left. Integers are big-endian unless `littleEndian` (the byte order of
  /// the buffer the data comes from). Columns/rows are the map size over the cell size, rounded up. Runs the
  /// block merge. Sizes below one cell log "错误的大小定义!"; data shorter than the grid needs logs an error;
  /// both leave the old grid. Returns the number of bytes consumed (4 after the header alone, 0 if even that
  /// is missing), so a buffer reading from `data` can advance past them.
  std::size_t SetTileData(int32_t mapWidth, int32_t mapHeight, int32_t meterSize, std::span<const uint8_t> data,
                          bool littleEndian = false);
  /// The same, reading from `byteArray`'s read side at its read position with its integer byte order, and
  /// moving its read position past the bytes consumed. Throws ByteArrayError (NoReader) without a read side.
  void SetTileData(int32_t mapWidth, int32_t mapHeight, int32_t meterSize, ByteArray& byteArray);
  /// A grid of `rows` × `columns` walkable cells of unknown island and no block, cells of 1 × 1 world units.
  /// No block merge. Throws std::length_error beyond kMaxGridSide cells a side or kMaxGridCells cells.
  void Init(int32_t rows, int32_t columns);
  /// `Init` with the cell counts of a map of `mapWidth` × `mapHeight` pixels and cells of `cellWidth` ×
  /// `cellHeight` pixels (rounded up); cell world sizes are the pixel sizes over `meterSize`, not doubled.
  void InitByPixel(int32_t mapWidth, int32_t mapHeight, float cellWidth, float cellHeight, int32_t meterSize);

  // ---------------------------------------------------------------------------------------------------------
  // Per-cell setters (cell coordinates; throw std::out_of_range outside the grid)

  void SetTileCollision(int32_t x, int32_t y, uint8_t walkable);
  /// Sets the island; returns whether it agrees with walkability (non-zero island on a walkable cell, island 0
  /// on a blocked one).
  bool SetTileIslandIdx(int32_t x, int32_t y, uint8_t islandIdx);
  void setTileTransparent(int32_t x, int32_t y, bool value);
  void setTileTerrain(int32_t x, int32_t y, uint8_t value);
  void setTileSafty(int32_t x, int32_t y, bool value);

  // Whole-grid setters: element row × Columns + column goes to cell (column, row), stopping at the end of the
  // array (an absent array is an empty one). None of them runs the block merge.

  void SetTileCollisionInfo(std::span<const uint8_t> walkableArray);
  /// Applies every element; true only if every one agreed with walkability.
  bool SetTileIslandIdxInfo(std::span<const uint8_t> islandIdxArray);
  void SetTileTransparentInfo(std::span<const bool> transparentArray);
  void SetTileTerrainInfo(std::span<const uint8_t> terrainArray);
  void SetTileSaftyInfo(std::span<const bool> saftyArray);
  /// The five setters above in that order; returns the island result.
  bool SetTileInfo(std::span<const uint8_t> walkableArray, std::span<const uint8_t> islandIdxArray,
                   std::span<const bool> transparentArray, std::span<const uint8_t> terrainArray,
                   std::span<const bool> saftyArray);

  /// Labels aligned square blocks of walkable cells with the index of their top-left cell, 2 × 2 blocks first
  /// (from level `usMaxBlockIdx`: side 2^(level+1)), doubling while a pass finds at least four. Only assigns ids.
  /// A start level whose block side would not fit 16 bits does nothing.
  void MergeTiles(uint16_t usMaxBlockIdx);

  // ---------------------------------------------------------------------------------------------------------
  // Queries (cell coordinates unless named otherwise)

  [[nodiscard]] bool CheckPointInMap(int16_t x, int16_t y) const noexcept;
  /// Inside the grid, walkable and not temporarily blocked.
  [[nodiscard]] bool IsValidGrid(int32_t x, int32_t y) const noexcept;
  /// `IsValidGrid` of the cell holding the map pixel.
  [[nodiscard]] bool IsWalkablePositionPixel(int32_t pixelX, int32_t pixelY) const noexcept;
  [[nodiscard]] bool IsTransparentGrid(int32_t x, int32_t y) const noexcept;
  [[nodiscard]] bool IsSaftyGrid(int32_t x, int32_t y) const noexcept;
  /// Transparency of the cell under a world position.
  [[nodiscard]] bool IsWorldPosTransparent(velmar::Vector3 vec) const noexcept;
  /// Safe zone of the cell under a world position.
  [[nodiscard]] bool IsWorldPosSafty(velmar::Vector3 vec) const noexcept;
  /// Terrain class of the cell under a world position; 0 outside the grid.
  [[nodiscard]] uint8_t getTerrainType(velmar::Vector3 vec) const noexcept;
  /// The cell itself. Throws std::out_of_range outside the grid. The reference lives until the grid is replaced.
  [[nodiscard]] const Cell& GetCell(int32_t x, int32_t y) const;

  // ---------------------------------------------------------------------------------------------------------
  // Coordinate conversions

  /// Cell column of a map pixel column (truncating toward zero, so -19 … -1 give 0).
  [[nodiscard]] static constexpr int32_t PixelX2TileX(int32_t pixelX) noexcept { return pixelX / MIN_SCENE_BLOCK_SZIE; }
  [[nodiscard]] static constexpr int32_t PixelY2TileY(int32_t pixelY) noexcept { return pixelY / MIN_SCENE_BLOCK_SZIE; }
  [[nodiscard]] static velmar::Vector2 Pixel2Tile(int32_t pixelX, int32_t pixelY) noexcept;
  /// Pixel of a cell column: its centre (20·x + 10 for x ≥ 0) or its left edge (20·x).
  [[nodiscard]] static int32_t TileX2PixelX(int32_t tileX, bool center) noexcept;
  [[nodiscard]] static int32_t TileY2PixelY(int32_t tileY, bool center) noexcept;
  [[nodiscard]] static velmar::Vector2 Tile2Pixel(int32_t tileX, int32_t tileY, bool center) noexcept;
  /// World position of cell coordinates (x along right, y along forward, in cells).
  [[nodiscard]] velmar::Vector3 Tile2World(float x, float y) const noexcept;
  /// Cell coordinates of a world position relative to the map, truncated toward zero when `setToInt`.
  /// Rows count up from the bottom: grid row = Rows − y − 1.
  [[nodiscard]] velmar::Vector2 World2Tile(velmar::Vector3 vec, bool setToInt) const noexcept;

  // ---------------------------------------------------------------------------------------------------------
  // Teleports

  /// Replaces the teleport points (positions in map pixels) and their trigger radius in pixels.
  /// Throws std::invalid_argument when there are fewer ids than positions.
  void SetTeleportInfos(int32_t validDistance, std::span<const velmar::Vector2> teleportPosList,
                        std::span<const int32_t> teleportIdList);
  /// Id of the first teleport strictly within range of the world position (absolute x and z); 0 for none.
  [[nodiscard]] int32_t CheckTeleport(velmar::Vector3 posWorld) const noexcept;
  [[nodiscard]] std::span<const TeleportInfo> tpInfos() const noexcept { return tpInfos_; }
  [[nodiscard]] int32_t teleportValidDistance() const noexcept { return teleportValidDistance_; }

  // ---------------------------------------------------------------------------------------------------------
  // Path finding (map pixels)

  /// Whether the straight line between the centres of the two points' cells crosses only walkable cells.
  /// The start cell's own walkability is not consulted.
  [[nodiscard]] bool TestWalkStraight(int32_t startX, int32_t startY, int32_t endX, int32_t endY) const noexcept;
  /// Whether the two points can reach each other (by island numbers, or by a path search when they are unknown).
  [[nodiscard]] bool IsConnectedPixel(int32_t startX, int32_t startY, int32_t endX, int32_t endY);
  /// Waypoints from the start (excluded) to the exact end pixel (included), smoothed; nullopt when there is no
  /// path or it would need MAX_TMP_PATH_NUM or more raw points.
  [[nodiscard]] std::optional<std::vector<velmar::Vector2>> GetPathInPixel(int32_t startX, int32_t startY, int32_t endX,
                                                                           int32_t endY);
  /// A valid target near the end point: the end itself, the farthest good point toward it (with `checkBlock`),
  /// or the centre of the first valid cell in rings around it; INVALID_VEC2 when none.
  [[nodiscard]] velmar::Vector2 SearchValidGrid(int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                                                bool checkBlock, bool checkConnected);
  /// The end when it is valid and connected, else the farthest good point toward it; INVALID_VEC2 when none.
  [[nodiscard]] velmar::Vector2 SearchValidGridForJoystick(int32_t startX, int32_t startY, int32_t endX, int32_t endY);
  /// The current point if its cell is valid, else a point on the boundary of its cell in a valid cell, toward
  /// the target where possible; INVALID_VEC2 when no neighbouring candidate is valid.
  [[nodiscard]] velmar::Vector2 SearchValidNabor(velmar::Vector2 curPosPixel, velmar::Vector2 toPosPixel) const;
  /// Bisection from the start toward the end for the farthest good point (valid cell, and a straight walk from
  /// `checkBlockPos` unless it is INVALID_VEC2), to within 20 pixels. Returns (x, y, 0); the start on failure.
  [[nodiscard]] velmar::Vector3 SearchValidGridInternal(int32_t startX, int32_t startY, int32_t endPosX,
                                                        int32_t endPosY, velmar::Vector2 checkBlockPos) const;
  /// Smooths the first `tmpPathNum` entries of the scratch path for a walk from (startX, startY).
  [[nodiscard]] std::vector<velmar::Vector2> OptimizePath(int32_t startX, int32_t startY, uint16_t tmpPathNum);

  /// Last destination returned by `SearchValidGridForJoystick`.
  [[nodiscard]] velmar::Vector2 lastForwardDesc() const noexcept { return lastForwardDesc_; }

 private:
  friend struct TileMapTestPeer;

  [[nodiscard]] bool InGrid(int64_t x, int64_t y) const noexcept {
    return x >= 0 && y >= 0 && x < columns_ && y < rows_;
  }
  [[nodiscard]] int32_t IndexOf(int32_t x, int32_t y) const noexcept { return y * columns_ + x; }
  [[nodiscard]] Cell& CheckedCell(int32_t x, int32_t y);
  /// The cell under a world position, or null outside the grid.
  [[nodiscard]] const Cell* CellAtWorld(velmar::Vector3 vec) const noexcept;
  void AllocateGrid(int32_t rows, int32_t columns);
  /// Truncates toward zero into int32, clamping to ±2^30 (NaN to the negative end): far outside any grid, and
  /// safe to add a grid size to.
  [[nodiscard]] static int32_t TruncateClamped(double v) noexcept;
  /// The cell search itself (after the quick rejections): fills the scratch path, returns its length or 0.
  [[nodiscard]] uint16_t SearchRawPath(int32_t startCell, int32_t endCell, int32_t endX, int32_t endY);
  struct PixelPoint {
    int32_t x, y;
  };
  /// SearchValidGridInternal on exact pixels; `blockPos` null for no straight-walk condition.
  [[nodiscard]] PixelPoint Bisect(PixelPoint start, PixelPoint end, const PixelPoint* blockPos) const noexcept;
  [[nodiscard]] bool IsGood(PixelPoint p, const PixelPoint* blockPos) const noexcept;

  int32_t rows_ = 0;
  int32_t columns_ = 0;
  int32_t meterScale_ = 0;
  int32_t mapHeightPixel_ = 0;
  // Raw path points of the last search, reused by every search; only ever grows (entries past the current path
  // are stale). Empty until the first initialisation.
  std::vector<velmar::Vector2> m_astTmpPathPostions;
  // tiles_[y * columns_ + x] is cell (x, y); rows_ × columns_ cells, or none before the first grid.
  std::vector<Cell> tiles_;
  // Side of the largest block MergeTiles labelled since the grid was made: a cell with block id T lies within
  // that many cells right of and below cell T, which lets the search skip reading most cells' ids.
  int32_t maxBlockSide_ = 0;
  std::vector<TeleportInfo> tpInfos_;
  int32_t teleportValidDistance_ = 70;
  velmar::Vector2 lastForwardDesc_;

  struct Placement {
    velmar::Vector3 position, right, forward;
  };
  /// The transform's placement when attached, else the one given to SetPlacement.
  [[nodiscard]] Placement CurrentPlacement() const noexcept;
  velmar::Vector3 position_ = velmar::Vector3::zero();
  velmar::Vector3 right_ = velmar::Vector3::right();
  velmar::Vector3 forward_ = velmar::Vector3::forward();

  // The path search's state of every cell, built at the first search after the grid was replaced.
  PathSearchGrid search_;
  OpenHeap openHeap_;
  std::vector<uint8_t> removedScratch_;  // OptimizePath's marks of dropped waypoints
};

}  // namespace game
