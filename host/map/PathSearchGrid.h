// PathSearchGrid: the path search's own copy of the map grid — per cell its search state (opened, closed,
// blocked, and the search that last touched it), its predecessor and its slot in the open list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/map/Cell.h"

namespace game {

/// Owned by a `TileMap`. The grid is framed by a border of blocked cells, so that the eight neighbours of any
/// cell of the map exist and expanding a cell needs no test for the map's edges. Cells are named by their index
/// in this framed grid: (y + 1) × stride() + (x + 1).
///
/// A cell's search fields count only while the stamp in its state equals the current search's; an older stamp
/// is the reset state. That keeps the reset of every cell at the start of a search free of per-cell work.
/// Its `F` and `G` are not stored here: `F` sits beside the cell in the open list while it waits there (the
/// heap compares keys without leaving its own memory), and `G` is always `F` less the distance estimate.
class PathSearchGrid {
 public:
  // A cell's state is one number, ordered so that the search tells its cases apart by two comparisons:
  // below Touched(stamp) the cell is fresh (reset state, from an older search or none), Touched(stamp) + kOpened
  // waits in the open list, Touched(stamp) + kClosed is closed, and kBlocked (not walkable, or the frame) is
  // above every stamp of every search.
  static constexpr uint32_t kOpened = 1;
  static constexpr uint32_t kClosed = 2;
  static constexpr uint32_t kBlocked = ~uint32_t(0);
  static constexpr int kStampShift = 2;
  /// Largest stamp: its closed state stays below kBlocked.
  static constexpr uint32_t kMaxStamp = (kBlocked >> kStampShift) - 1;
  [[nodiscard]] static constexpr uint32_t Touched(uint32_t stamp) noexcept { return stamp << kStampShift; }

  /// False until `Build`, and again after `Invalidate`.
  [[nodiscard]] bool built() const noexcept { return built_; }
  /// The grid must be rebuilt before the next search (the map's cells were replaced).
  void Invalidate() noexcept { built_ = false; }
  /// Sizes the grid to `rows` × `columns` map cells and copies their walkability; forgets every search.
  void Build(std::span<const Cell> cells, int32_t rows, int32_t columns);
  /// Keeps the copy of one cell's walkability current (no-op before the first build).
  void SetWalkable(int32_t x, int32_t y, bool walkable) noexcept {
    if (!built_) return;
    uint32_t& s = state_[std::size_t(Index(x, y))];
    if (walkable != (s != kBlocked)) s = walkable ? 0 : kBlocked;
  }

  [[nodiscard]] int32_t stride() const noexcept { return stride_; }
  [[nodiscard]] int32_t Index(int32_t x, int32_t y) const noexcept { return (y + 1) * stride_ + (x + 1); }
  [[nodiscard]] int32_t X(int32_t index) const noexcept { return index % stride_ - 1; }
  [[nodiscard]] int32_t Y(int32_t index) const noexcept { return index / stride_ - 1; }

  /// The stamp of a new search. Once in half a billion searches the counter wraps: every old stamp is then
  /// forgotten, so that none can pass for a new one.
  [[nodiscard]] uint32_t NextStamp() noexcept;
  [[nodiscard]] uint32_t stamp() const noexcept { return stamp_; }
  void SetStampForTests(uint32_t stamp) noexcept { stamp_ = stamp; }

  [[nodiscard]] uint32_t* state() noexcept { return state_.data(); }
  [[nodiscard]] int32_t* father() noexcept { return father_.data(); }
  [[nodiscard]] int32_t* slots() noexcept { return slots_.data(); }

 private:
  bool built_ = false;
  int32_t stride_ = 0;
  uint32_t stamp_ = 0;
  // Touched(stamp) + kOpened or + kClosed for cells of a search, kBlocked, or 0 (never touched). A closed cell is
  // no longer "opened" (it left the heap).
  std::vector<uint32_t> state_;
  // Predecessor on the best known path (framed index); meaningful for cells touched by the current search.
  std::vector<int32_t> father_;
  // Slot in the open list of a cell that waits there.
  std::vector<int32_t> slots_;
};

}  // namespace game
