// OpenHeap: the search's open list, with its tie rules and its blindness to keys lowered in place.
#include "host/map/OpenHeap.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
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

// The heap's descent takes several levels a step on large heaps. Its pops must stay those of the one-level
// descent below, with many equal keys and keys lowered in place, at every heap size the steps meet.
TEST(OpenHeap, LargeHeapsPopAsTheOneLevelDescentDoes) {
  struct Plain {
    std::vector<std::pair<int32_t, int32_t>> items;  // (F, cell)
    void Insert(int32_t cell, int32_t f, std::size_t pos) {
      if (pos == items.size()) items.push_back({f, cell});
      items[pos] = {f, cell};
      while (pos > 0 && items[pos].first < items[(pos - 1) / 2].first) {
        std::swap(items[pos], items[(pos - 1) / 2]);
        pos = (pos - 1) / 2;
      }
    }
    int32_t Pop() {
      if (items.empty()) return -1;
      const int32_t root = items[0].second;
      std::size_t hole = 0;
      while (2 * hole + 2 < items.size()) {
        const std::size_t l = 2 * hole + 1;
        const std::size_t child = items[l].first < items[l + 1].first ? l : l + 1;
        items[hole] = items[child];
        hole = child;
      }
      const auto last = items.back();
      items.pop_back();
      if (hole != items.size()) Insert(last.second, last.first, hole);
      return root;
    }
  };
  for (const int32_t keyRange : {3, 40, 100000}) {
    std::mt19937 rng{uint32_t(keyRange)};
    constexpr int32_t kCells = 5000;
    std::vector<int32_t> slots(kCells, -1);
    OpenHeap heap;
    heap.Clear(slots.data());
    Plain plain;
    int32_t next = 0;
    for (int step = 0; step < 40000; ++step) {
      const uint32_t op = rng() % 8;
      if (op < 4 && next < kCells) {  // grow more often than shrink, so sizes pass through every depth
        const int32_t f = int32_t(rng() % uint32_t(keyRange));
        heap.InsertHeap(next, f, heap.size());
        plain.Insert(next, f, plain.items.size());
        ++next;
      } else if (op < 6 && !plain.items.empty()) {
        const std::size_t pos = rng() % plain.items.size();
        const int32_t cell = plain.items[pos].second;
        const int32_t f = plain.items[pos].first - int32_t(rng() % 3);
        ASSERT_EQ(std::size_t(slots[std::size_t(cell)]), pos);
        heap.LowerKey(pos, f);
        plain.items[pos].first = f;
      } else {
        const int32_t expected = plain.Pop();
        const OpenHeap::Entry got = heap.popHeap();
        ASSERT_EQ(got.cell, expected) << "key range " << keyRange << ", step " << step;
      }
      ASSERT_EQ(heap.size(), plain.items.size());
    }
    while (!plain.items.empty()) ASSERT_EQ(heap.popHeap().cell, plain.Pop());
    EXPECT_EQ(heap.popHeap().cell, -1);
  }
}

}  // namespace
}  // namespace game
