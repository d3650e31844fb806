// OpenHeap: the open list of the map's path search — a binary min-heap of cells ordered by their `F`.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace game {

/// Holds (F, cell) pairs, so that the sifts compare keys inside the heap's own few kilobytes rather than in
/// cell records spread over the grid. A cell whose `F` drops while it waits keeps its slot (`LowerKey`): the
/// path search depends on that exact order, so the heap is never re-ordered behind its back. To find a waiting
/// cell's slot, the heap writes every cell's slot into the caller's array as it moves the cell.
/// Its operations are inline: the path search runs them millions of times a second.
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
  void InsertHeap(int32_t cell, int32_t f, std::size_t position) {
    assert(position <= items_.size() && "OpenHeap: insert position beyond the end");
    assert(slots_ != nullptr && "OpenHeap: Clear names the slot array before the first insert");
    if (position == items_.size()) items_.push_back({f, cell});
    Entry* heap = items_.data();
    // The climbing cell is written once, where it stops; each parent it passes moves down a level.
    while (position > 0) {
      const std::size_t parent = (position - 1) / 2;
      // Equal keys stop the climb: the older cell stays on top.
      if (!(f < heap[parent].F)) break;
      heap[position] = heap[parent];
      Slot(heap[position].cell) = int32_t(position);
      position = parent;
    }
    heap[position] = {f, cell};
    Slot(cell) = int32_t(position);
  }
  /// Gives the cell in `slot` the key `f` where it stands, without moving it.
  void LowerKey(std::size_t slot, int32_t f) noexcept { items_[slot].F = f; }

  /// Takes the root (least key) and returns it, or {0, -1} when the heap is empty. The hole left at the root
  /// sinks along the smaller child — the right one on a tie — and the last slot is re-inserted where it ends.
  Entry popHeap() {
    if (items_.empty()) return {0, -1};
    Entry* heap = items_.data();
    const Entry root = heap[0];
    const std::size_t count = items_.size();
    std::size_t hole = 0;
    while (2 * hole + 2 < count) {
      const std::size_t left = 2 * hole + 1;
      // The right child unless the left one is strictly smaller, computed rather than branched on: which child
      // wins is a coin toss to the branch predictor.
      const std::size_t child = left + std::size_t(heap[left + 1].F <= heap[left].F);
      heap[hole] = heap[child];
      Slot(heap[hole].cell) = int32_t(hole);
      hole = child;
    }
    const Entry last = items_.back();
    items_.pop_back();
    if (hole != count - 1) InsertHeap(last.cell, last.F, hole);
    return root;
  }

 private:
  std::vector<Entry> items_;
  int32_t& Slot(int32_t cell) noexcept { return slots_[cell]; }

  int32_t* slots_ = nullptr;
};

}  // namespace game
