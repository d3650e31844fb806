// Cell: one square of the world map's grid — its walkability, island, zone flags, terrain and block id.
#pragma once

#include <cstdint>

namespace game {

/// One grid square, owned by its `TileMap`: the attributes only, 8 bytes, so that a 1024 × 1024 map is 8 MB and
/// the straight-walk test's line samples stay close together.
///
/// The column and row are not stored: a cell's linear index in its grid (row × Columns + column) names it. The
/// state of the path search (`F`, `G`, the predecessor, opened/closed) lives apart, in the map's
/// `PathSearchGrid`: a search touches a few cells' state densely packed, and the attributes stay unchanged by it.
class Cell {
 public:
  /// Linear index of the top-left cell of the largest fully walkable square block holding this cell; -1 none.
  int32_t firstTile = -1;

  constexpr Cell() noexcept = default;

  /// Island number: equal positive numbers are mutually reachable, 0 blocked, -1 unknown.
  [[nodiscard]] constexpr int32_t islandIdx() const noexcept { return int32_t(islandAndFlags_ & kIslandMask) - 1; }
  /// Sets the island number; `idx` must lie in -1 … 255.
  constexpr void SetIslandIdx(int32_t idx) noexcept {
    islandAndFlags_ = uint16_t((islandAndFlags_ & ~kIslandMask) | (uint16_t(idx + 1) & kIslandMask));
  }

  [[nodiscard]] constexpr bool transparent() const noexcept { return Flag(kTransparent); }
  [[nodiscard]] constexpr bool isSafety() const noexcept { return Flag(kSafety); }
  /// Temporary block; no operation sets it today, but every validity test honours it.
  [[nodiscard]] constexpr bool dynamic() const noexcept { return Flag(kDynamic); }
  constexpr void SetTransparent(bool on) noexcept { SetFlag(kTransparent, on); }
  constexpr void SetSafety(bool on) noexcept { SetFlag(kSafety, on); }
  constexpr void SetDynamic(bool on) noexcept { SetFlag(kDynamic, on); }

  /// Non-zero: units may stand here. Kept as given (scripts may pass any byte; only zero/non-zero matters).
  /// Written only through TileMap, which keeps its search grid's copy of it current.
  uint8_t walkable = 0;
  /// Terrain class (0 or 1 from map grid data; any byte through the per-cell setter).
  uint8_t terrainType = 0;

 private:
  static constexpr uint16_t kIslandMask = 0x01FF;  // island + 1, so 0 … 256 stands for -1 … 255
  static constexpr uint16_t kDynamic = 1u << 9;
  static constexpr uint16_t kTransparent = 1u << 10;
  static constexpr uint16_t kSafety = 1u << 11;

  [[nodiscard]] constexpr bool Flag(uint16_t bit) const noexcept { return (islandAndFlags_ & bit) != 0; }
  constexpr void SetFlag(uint16_t bit, bool on) noexcept {
    islandAndFlags_ = on ? uint16_t(islandAndFlags_ | bit) : uint16_t(islandAndFlags_ & ~bit);
  }

  uint16_t islandAndFlags_ = 0;  // island + 1 in bits 0-8, flags above; 0 means island -1
};

static_assert(sizeof(Cell) == 8, "Cell should stay compact: large maps hold a million of them");

}  // namespace game
