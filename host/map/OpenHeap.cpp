#include "host/map/OpenHeap.h"

#include <cassert>

namespace game {

void OpenHeap::InsertHeap(int32_t cell, int32_t f, std::size_t position) {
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
    slots_[heap[position].cell] = int32_t(position);
    position = parent;
  }
  heap[position] = {f, cell};
  slots_[cell] = int32_t(position);
}

OpenHeap::Entry OpenHeap::popHeap() {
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
    slots_[heap[hole].cell] = int32_t(hole);
    hole = child;
  }
  const Entry last = items_.back();
  items_.pop_back();
  if (hole != count - 1) InsertHeap(last.cell, last.F, hole);
  return root;
}

}  // namespace game
