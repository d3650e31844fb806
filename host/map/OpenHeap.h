// OpenHeap: the open list of the map's path search — a binary min-heap of cells ordered by their `F`.
#pragma once

#include <algorithm>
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
    size_ = 0;
    slots_ = slots;
  }
  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
  [[nodiscard]] std::size_t size() const noexcept { return size_; }
  /// The heap's slots in storage order (children of slot p at 2p+1 and 2p+2).
  [[nodiscard]] std::span<const Entry> items() const noexcept { return {storage_.data(), size_}; }
  /// Key of the cell in `slot`.
  [[nodiscard]] int32_t KeyAt(std::size_t slot) const noexcept { return storage_[slot].F; }

  /// Puts `cell` with key `f` at `position` (overwriting that slot, or appending when `position` is the size)
  /// and lets it climb while its key is strictly less than its parent's.
  void InsertHeap(int32_t cell, int32_t f, std::size_t position) {
    assert(position <= size_ && "OpenHeap: insert position beyond the end");
    assert(slots_ != nullptr && "OpenHeap: Clear names the slot array before the first insert");
    if (position == size_) {
      if (size_ == storage_.size()) Grow();
      ++size_;
    }
    Entry* heap = storage_.data();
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
  void LowerKey(std::size_t slot, int32_t f) noexcept { storage_[slot].F = f; }

  /// Takes the root (least key) and returns it, or {0, -1} when the heap is empty. The hole left at the root
  /// sinks along the smaller child — the right one on a tie — and the last slot is re-inserted where it ends.
  Entry popHeap() {
    if (size_ == 0) return {0, -1};
    Entry* heap = storage_.data();
    const Entry root = heap[0];
    const std::size_t count = size_;
    std::size_t hole = 0;
    // Two levels a step while the hole's four grandchildren all exist: their keys load together with the
    // children's, so each step waits for one load and not two (the descent is a chain of dependent loads,
    // most of the search's time). The cells taken are those of two single steps.
    while (4 * hole + 6 < count) {
      const std::size_t left = 2 * hole + 1, grand = 4 * hole + 3;
      const bool right = heap[left + 1].F <= heap[left].F;
      const std::size_t underLeft = grand + std::size_t(heap[grand + 1].F <= heap[grand].F);
      const std::size_t underRight = grand + 2 + std::size_t(heap[grand + 3].F <= heap[grand + 2].F);
      const std::size_t child = left + std::size_t(right);
      // Masked, not a conditional: GCC turns the conditional into a branch, and that one is a coin toss too.
      const std::size_t grandchild = underLeft ^ ((underLeft ^ underRight) & (std::size_t(0) - std::size_t(right)));
      heap[hole] = heap[child];
      Slot(heap[hole].cell) = int32_t(hole);
      heap[child] = heap[grandchild];
      Slot(heap[child].cell) = int32_t(child);
      hole = grandchild;
    }
    while (2 * hole + 2 < count) {
      const std::size_t left = 2 * hole + 1;
      // The right child unless the left one is strictly smaller, computed rather than branched on: which child
      // wins is a coin toss to the branch predictor.
      const std::size_t child = left + std::size_t(heap[left + 1].F <= heap[left].F);
      heap[hole] = heap[child];
      Slot(heap[hole].cell) = int32_t(hole);
      hole = child;
    }
    const Entry last = heap[count - 1];
    size_ = count - 1;
    if (hole != count - 1) InsertHeap(last.cell, last.F, hole);
    return root;
  }

 private:
  // The slots in use are the first size_ of storage_, which only grows: a search reuses the last one's room.
  std::vector<Entry> storage_;
  std::size_t size_ = 0;
  // Out of line: the search loop stays small, and it runs once per doubling.
  [[gnu::noinline]] void Grow() { storage_.resize(std::max<std::size_t>(256, storage_.size() * 2)); }
  int32_t& Slot(int32_t cell) noexcept { return slots_[cell]; }

  int32_t* slots_ = nullptr;
};

}  // namespace game
