// Cell: one square of the world map's grid — its walkability, island, zone flags, block id and the
// state of the path search that last visited it.
#pragma once

#include <cstdint>

namespace game {

/// One grid square, owned by its `TileMap`. Kept at 24 bytes so a 1024 × 1024 map stays cache friendly.
///
/// The column and row are not stored: a cell's linear index in its grid (row × Columns + column) names it.
/// The search fields (`F`, `G`, `father`, opened/closed) are only meaningful while `searchStamp()` equals
/// the stamp of the grid's current search; a cell with an older stamp is in its reset state. That keeps
/// the reset of every cell at the start of a search free of any per-cell work.
class Cell {
 public:
  static constexpr int32_t kNoFather = -1;

  // --- search state (valid only for the current search stamp) ---
  /// Total estimated cost: cost from the start plus the distance estimate.
  int32_t F = 0;
  /// Cost from the start cell.
  int32_t G = 0;
  /// Linear index of the predecessor on the best known path; `kNoFather` for none.
  int32_t father = kNoFather;

  // --- attributes ---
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

  /// Stamp of the search that last touched this cell (0: never touched).
  [[nodiscard]] constexpr uint32_t searchStamp() const noexcept { return search_ >> 2; }
  [[nodiscard]] constexpr bool opened(uint32_t stamp) const noexcept { return search_ == ((stamp << 2) | kOpened); }
  [[nodiscard]] constexpr bool closed(uint32_t stamp) const noexcept {
    return (search_ >> 2) == stamp && (search_ & kClosed) != 0;
  }
  /// Brings the search fields into the reset state of search `stamp` if they belong to an older one.
  constexpr void Touch(uint32_t stamp) noexcept {
    if ((search_ >> 2) == stamp) return;
    search_ = stamp << 2;
    F = 0;
    G = 0;
    father = kNoFather;
  }
  /// The cell must have been touched by search `stamp`.
  constexpr void MarkOpened() noexcept { search_ |= kOpened; }
  constexpr void MarkClosed() noexcept { search_ = (search_ & ~kOpened) | kClosed; }
  /// Forgets every search (used when the stamp counter wraps).
  constexpr void ClearSearch() noexcept { search_ = 0; }

  /// Largest stamp that fits beside the two state bits.
  static constexpr uint32_t kMaxStamp = (1u << 30) - 1;

 private:
  static constexpr uint16_t kIslandMask = 0x01FF;  // island + 1, so 0 … 256 stands for -1 … 255
  static constexpr uint16_t kDynamic = 1u << 9;
  static constexpr uint16_t kTransparent = 1u << 10;
  static constexpr uint16_t kSafety = 1u << 11;
  static constexpr uint32_t kOpened = 1u;
  static constexpr uint32_t kClosed = 2u;

  [[nodiscard]] constexpr bool Flag(uint16_t bit) const noexcept { return (islandAndFlags_ & bit) != 0; }
  constexpr void SetFlag(uint16_t bit, bool on) noexcept {
    islandAndFlags_ = on ? uint16_t(islandAndFlags_ | bit) : uint16_t(islandAndFlags_ & ~bit);
  }

  // stamp << 2 | closed << 1 | opened. A closed cell is no longer "opened" (it has left the heap).
  uint32_t search_ = 0;

 public:
  // Declared here rather than with the other attributes so that the cell packs into 24 bytes.
  /// Non-zero: units may stand here. Kept as given (scripts may pass any byte; only zero/non-zero matters).
  uint8_t walkable = 0;
  /// Terrain class (0 or 1 from map grid data; any byte through the per-cell setter).
  uint8_t terrainType = 0;

 private:
  uint16_t islandAndFlags_ = 0;  // island + 1 in bits 0-8, flags above; 0 means island -1
};

static_assert(sizeof(Cell) == 24, "Cell should stay compact: large maps hold a million of them");

}  // namespace game
