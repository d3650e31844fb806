// OpenHeap: the open list of the map's path search — a binary min-heap of cells ordered by their `F`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace game {

/// Holds (F, cell) pairs, so that the sifts compare keys inside the heap's own few kilobytes rather than in
/// cell records spread over the grid. A cell whose `F` drops while it waits keeps its slot (`LowerKey`): the
/// path search depends on that exact order, so the heap is never re-ordered behind its back. To find a waiting
/// cell's slot, the heap writes every cell's slot into the caller's array as it moves the cell.
class OpenHeap {
 public:
  struct Entry {
    int32_t F;
    int32_t cell;  ///< -1 in the entry popHeap returns for an empty heap
  };

  /// Empties the heap and names the array (indexed by cell) that receives the slot of every cell it holds.
  /// Its storage is kept for the next search.
  void Clear(int32_t* slots) noexcept {
    items_.clear();
    slots_ = slots;
  }
  [[nodiscard]] bool empty() const noexcept { return items_.empty(); }
  [[nodiscard]] std::size_t size() const noexcept { return items_.size(); }
  /// The heap's slots in storage order (children of slot p at 2p+1 and 2p+2).
  [[nodiscard]] std::span<const Entry> items() const noexcept { return items_; }
  /// Key of the cell in `slot`.
  [[nodiscard]] int32_t KeyAt(std::size_t slot) const noexcept { return items_[slot].F; }

  /// Puts `cell` with key `f` at `position` (overwriting that slot, or appending when `position` is the size)
  /// and lets it climb while its key is strictly less than its parent's.
  void InsertHeap(int32_t cell, int32_t f, std::size_t position);
  /// Gives the cell in `slot` the key `f` where it stands, without moving it.
  void LowerKey(std::size_t slot, int32_t f) noexcept { items_[slot].F = f; }

  /// Takes the root (least key) and returns it, or {0, -1} when the heap is empty. The hole left at the root
  /// sinks along the smaller child — the right one on a tie — and the last slot is re-inserted where it ends.
  Entry popHeap();

 private:
  std::vector<Entry> items_;
  int32_t* slots_ = nullptr;
};

}  // namespace game
