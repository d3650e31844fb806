// OpenHeap: the search's open list, with its tie rules and its blindness to keys lowered in place.
#include "host/map/OpenHeap.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

/// A heap over cells 0 … n-1 with the given keys, inserted in that order, and the slot array it keeps current.
struct Fixture {
  explicit Fixture(std::initializer_list<int32_t> fs) : keys(fs), slots(keys.size() + 4, -1) {
    heap.Clear(slots.data());
    for (int32_t i = 0; i < int32_t(keys.size()); ++i) heap.InsertHeap(i, keys[std::size_t(i)], heap.size());
  }
  std::vector<int32_t> Cells() const {
    std::vector<int32_t> out;
    for (const auto& e : heap.items()) out.push_back(e.cell);
    return out;
  }
  /// Every waiting cell's slot is where the heap holds it.
  void ExpectSlotsCurrent() const {
    for (std::size_t p = 0; p < heap.size(); ++p) EXPECT_EQ(slots[std::size_t(heap.items()[p].cell)], int32_t(p));
  }
  std::vector<int32_t> PopAll() {
    std::vector<int32_t> order;
    for (auto e = heap.popHeap(); e.cell >= 0; e = heap.popHeap()) {
      order.push_back(e.cell);
      ExpectSlotsCurrent();
    }
    return order;
  }
  std::vector<int32_t> keys;
  std::vector<int32_t> slots;
  OpenHeap heap;
};

TEST(OpenHeap, PopsInKeyOrder) {
  Fixture f({50, 10, 40, 20, 30, 60, 0});
  f.ExpectSlotsCurrent();
  EXPECT_EQ(f.PopAll(), (std::vector<int32_t>{6, 1, 3, 4, 2, 0, 5}));
  EXPECT_TRUE(f.heap.empty());
  EXPECT_EQ(f.heap.popHeap().cell, -1);
}

TEST(OpenHeap, TiesFavourTheRightChildAndTheOlderParent) {
  // Root 0 with children 1 and 2 of equal key: the right child (2) takes the root's place.
  Fixture f({1, 5, 5});
  EXPECT_EQ(f.PopAll(), (std::vector<int32_t>{0, 2, 1}));

  // A new cell with its parent's key stays below it.
  Fixture equal({3, 3});
  EXPECT_EQ(equal.Cells(), (std::vector<int32_t>{0, 1}));
}

TEST(OpenHeap, KeysLoweredInPlaceAreNotReordered) {
  Fixture f({2, 5, 6});
  // As a path search does when it finds a cheaper way to a waiting cell: the cell keeps its slot.
  f.heap.LowerKey(std::size_t(f.slots[1]), 0);
  EXPECT_EQ(f.Cells(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(f.heap.KeyAt(1), 0);
  // The root is still taken first; the sinking hole then sees the new key.
  EXPECT_EQ(f.PopAll(), (std::vector<int32_t>{0, 1, 2}));
}

TEST(OpenHeap, InsertOverwritesASlot) {
  Fixture f({9, 4, 7});
  // Slots: [1(4), 0(9), 2(7)]. Overwriting slot 1 with cell 3 (key 1) lets it climb to the root.
  f.heap.InsertHeap(3, 1, 1);
  EXPECT_EQ(f.Cells(), (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(f.slots[3], 0);
  EXPECT_EQ(f.slots[1], 1);
}

}  // namespace
}  // namespace game
