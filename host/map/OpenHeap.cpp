#include "host/map/OpenHeap.h"

#include <cassert>

namespace game {

void OpenHeap::InsertHeap(const Cell* cells, int32_t cell, std::size_t position) {
  assert(position <= items_.size() && "OpenHeap: insert position beyond the end");
  if (position < items_.size()) {
    items_[position] = cell;
  } else {
    items_.push_back(cell);
  }
  const int32_t f = cells[cell].F;
  while (position > 0) {
    std::size_t parent = (position - 1) / 2;
    // Equal keys stop the climb: the older cell stays on top.
    if (!(f < cells[items_[parent]].F)) break;
    items_[position] = items_[parent];
    items_[parent] = cell;
    position = parent;
  }
}

int32_t OpenHeap::popHeap(const Cell* cells) {
  if (items_.empty()) return -1;
  const int32_t root = items_[0];
  const std::size_t count = items_.size();
  std::size_t hole = 0;
  while (2 * hole + 2 < count) {
    std::size_t left = 2 * hole + 1;
    std::size_t right = left + 1;
    std::size_t child = cells[items_[left]].F < cells[items_[right]].F ? left : right;
    items_[hole] = items_[child];
    hole = child;
  }
  const int32_t last = items_.back();
  items_.pop_back();
  if (hole != count - 1) InsertHeap(cells, last, hole);
  return root;
}

}  // namespace game
