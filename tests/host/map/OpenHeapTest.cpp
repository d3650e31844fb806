// OpenHeap: the search's open list, with its tie rules and its blindness to keys lowered in place.
#include "host/map/OpenHeap.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

/// Cells with the given keys; heap entries are their indices.
std::vector<Cell> Keys(std::initializer_list<int32_t> fs) {
  std::vector<Cell> cells;
  for (int32_t f : fs) {
    Cell c;
    c.F = f;
    cells.push_back(c);
  }
  return cells;
}

std::vector<int32_t> PopAll(OpenHeap& heap, const std::vector<Cell>& cells) {
  std::vector<int32_t> order;
  for (int32_t c = heap.popHeap(cells.data()); c >= 0; c = heap.popHeap(cells.data())) order.push_back(c);
  return order;
}

TEST(OpenHeap, PopsInKeyOrder) {
  const auto cells = Keys({50, 10, 40, 20, 30, 60, 0});
  OpenHeap heap;
  for (int32_t i = 0; i < int32_t(cells.size()); ++i) heap.InsertHeap(cells.data(), i, heap.size());
  EXPECT_EQ(PopAll(heap, cells), (std::vector<int32_t>{6, 1, 3, 4, 2, 0, 5}));
  EXPECT_TRUE(heap.empty());
  EXPECT_EQ(heap.popHeap(cells.data()), -1);
}

TEST(OpenHeap, TiesFavourTheRightChildAndTheOlderParent) {
  // Root 0 with children 1 and 2 of equal key: the right child (2) takes the root's place.
  const auto cells = Keys({1, 5, 5});
  OpenHeap heap;
  for (int32_t i = 0; i < 3; ++i) heap.InsertHeap(cells.data(), i, heap.size());
  EXPECT_EQ(PopAll(heap, cells), (std::vector<int32_t>{0, 2, 1}));

  // A new cell with its parent's key stays below it.
  const auto equal = Keys({3, 3});
  heap.InsertHeap(equal.data(), 0, 0);
  heap.InsertHeap(equal.data(), 1, 1);
  EXPECT_EQ(std::vector<int32_t>(heap.items().begin(), heap.items().end()), (std::vector<int32_t>{0, 1}));
}

TEST(OpenHeap, KeysLoweredInPlaceAreNotReordered) {
  auto cells = Keys({2, 5, 6});
  OpenHeap heap;
  for (int32_t i = 0; i < 3; ++i) heap.InsertHeap(cells.data(), i, heap.size());
  cells[1].F = 0;  // as a path search does when it finds a cheaper way to a waiting cell
  // The root is still taken first; the sinking hole then sees the new key.
  EXPECT_EQ(PopAll(heap, cells), (std::vector<int32_t>{0, 1, 2}));
}

TEST(OpenHeap, InsertOverwritesASlot) {
  const auto cells = Keys({9, 4, 7, 1});
  OpenHeap heap;
  for (int32_t i = 0; i < 3; ++i) heap.InsertHeap(cells.data(), i, heap.size());
  // Slots: [1(4), 0(9), 2(7)]. Overwriting slot 1 with cell 3 (key 1) lets it climb to the root.
  heap.InsertHeap(cells.data(), 3, 1);
  EXPECT_EQ(std::vector<int32_t>(heap.items().begin(), heap.items().end()), (std::vector<int32_t>{3, 1, 2}));
}

}  // namespace
}  // namespace game
