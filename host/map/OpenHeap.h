// OpenHeap: the open list of the map's path search — a binary min-heap of cells ordered by their `F`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/map/Cell.h"

namespace game {

/// Holds linear cell indices; the keys are read from the grid at every comparison. A cell whose `F`
/// drops while it waits in the heap keeps its slot: the path search depends on that exact order, so
/// the heap is never re-ordered behind its back.
class OpenHeap {
 public:
  /// Empties the heap; its storage is kept for the next search.
  void Clear() noexcept { items_.clear(); }
  [[nodiscard]] bool empty() const noexcept { return items_.empty(); }
  [[nodiscard]] std::size_t size() const noexcept { return items_.size(); }
  /// The heap's slots in storage order (children of slot p at 2p+1 and 2p+2).
  [[nodiscard]] std::span<const int32_t> items() const noexcept { return items_; }

  /// Puts `cell` at `position` (overwriting that slot, or appending when `position` is the size) and lets it
  /// climb while its `F` is strictly less than its parent's. `cells` is the grid the indices refer to.
  void InsertHeap(const Cell* cells, int32_t cell, std::size_t position);

  /// Takes the root (least `F`) and returns it, or -1 when the heap is empty. The hole left at the root sinks
  /// along the smaller child — the right one on a tie — and the last slot is re-inserted where it ends.
  int32_t popHeap(const Cell* cells);

 private:
  std::vector<int32_t> items_;
};

}  // namespace game
