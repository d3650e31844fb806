// The single-precision line arithmetic must not be fused, exactly as in TileMap.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#include "bench/pathfinding/ReferencePathFinder.h"

#include <cmath>
#include <cstdlib>

namespace game::bench {

namespace {
constexpr int kSide = 20;
int Center(int tile) { return int((tile + 0.5) * kSide + 0.5); }
}  // namespace

ReferencePathFinder::ReferencePathFinder(const testmaps::GridMap& map) : rows_(map.height), columns_(map.width) {
  tiles_.resize(std::size_t(rows_));
  for (int y = 0; y < rows_; ++y) {
    for (int x = 0; x < columns_; ++x) {
      auto cell = std::make_unique<Cell>();
      cell->x = x;
      cell->y = y;
      cell->walkable = map.Walkable(x, y) ? 1 : 0;
      tiles_[std::size_t(y)].push_back(std::move(cell));
    }
  }
  MergeTiles(0);
}

void ReferencePathFinder::MergeTiles(int level) {
  for (;; ++level) {
    const int size = 1 << (level + 1);
    const int blocksX = columns_ / size, blocksY = rows_ / size;
    if (blocksY <= 0) return;
    int count = 0;
    for (int r = 0; r < blocksY; ++r) {
      for (int c = 0; c < blocksX; ++c) {
        bool ok = true;
        for (int y = r * size; y < r * size + size && ok; ++y) {
          for (int x = c * size; x < c * size + size && ok; ++x) ok = At(x, y)->walkable != 0;
        }
        if (!ok) continue;
        for (int y = r * size; y < r * size + size; ++y) {
          for (int x = c * size; x < c * size + size; ++x) At(x, y)->firstTile = r * size * columns_ + c * size;
        }
        ++count;
      }
    }
    if (count <= 3) return;
  }
}

bool ReferencePathFinder::TestWalkStraight(int startX, int startY, int endX, int endY) const {
  const int sx = startX / kSide, sy = startY / kSide, ex = endX / kSide, ey = endY / kSide;
  Cell* start = At(sx, sy);
  Cell* end = At(ex, ey);
  if (start == nullptr || end == nullptr) return false;
  if (end->walkable == 0) return false;
  if (start->firstTile >= 0 && start->firstTile == end->firstTile) return true;
  if (start->islandIdx > 0 && start->islandIdx != end->islandIdx) return false;
  const float spx = float(Center(sx)), spy = float(Center(sy)), epx = float(Center(ex)), epy = float(Center(ey));
  const int stepX = sx < ex ? 1 : -1, stepY = sy < ey ? 1 : -1;
  const int dx = std::abs(ex - sx), dy = std::abs(ey - sy);
  if (dx < dy) {
    for (int row = sy + stepY, k = 0; k < dy; ++k, row += stepY) {
      const float py = float(int((row + 0.5f) * 20.0f));
      const int px = int((spx * epy - spy * epx) / (epy - spy) + ((epx - spx) / (epy - spy)) * py + 0.5f);
      const Cell* cell = At(px / kSide, row);
      if (cell == nullptr || cell->walkable == 0) return false;
    }
  } else if (dx > 0) {
    for (int column = sx + stepX, k = 0; k < dx; ++k, column += stepX) {
      const float px = float(int((column + 0.5f) * 20.0f));
      const int py = int((spy * epx - spx * epy) / (epx - spx) + ((epy - spy) / (epx - spx)) * px + 0.5f);
      const Cell* cell = At(column, py / kSide);
      if (cell == nullptr || cell->walkable == 0) return false;
    }
  }
  return true;
}

int ReferencePathFinder::Cell::SetF(Cell* lastcell, const Cell* endCell, int walkSize, bool doSet) {
  const int result = lastcell->G + walkSize + 10 * (std::abs(endCell->x - x) + std::abs(endCell->y - y));
  if (doSet && (father_cell == nullptr || result < F)) {
    father_cell = lastcell;
    G = lastcell->G + walkSize;
    F = result;
  }
  return result;
}

void ReferencePathFinder::InsertHeap(std::vector<Cell*>& open, Cell* cell, std::size_t position) {
  if (position < open.size()) {
    open[position] = cell;
  } else {
    open.push_back(cell);
  }
  while (position > 0) {
    const std::size_t parent = (position - 1) / 2;
    if (!(open[position]->F < open[parent]->F)) break;
    std::swap(open[position], open[parent]);
    position = parent;
  }
}

ReferencePathFinder::Cell* ReferencePathFinder::popHeap(std::vector<Cell*>& open, std::vector<Cell*>& closed) {
  if (open.empty()) return nullptr;
  Cell* root = open[0];
  closed.push_back(root);
  root->closed = true;
  const std::size_t size = open.size();
  std::size_t hole = 0;
  while (2 * hole + 2 < size) {
    const std::size_t left = 2 * hole + 1, right = 2 * hole + 2;
    const std::size_t child = open[left]->F < open[right]->F ? left : right;
    open[hole] = open[child];
    hole = child;
  }
  Cell* last = open.back();
  open.pop_back();
  if (hole != size - 1) InsertHeap(open, last, hole);
  return root;
}

void ReferencePathFinder::CheckCellCanAdd(std::vector<Cell*>& open, int x, int y, Cell* cell, Cell* endCell,
                                          int walkSize) {
  Cell* n = At(x, y);
  if (n == nullptr || n->closed || n->walkable == 0) return;
  if (n->opened && n->G < cell->G + walkSize) return;
  n->SetF(cell, endCell, walkSize, true);
  if (!n->opened) {
    n->opened = true;
    InsertHeap(open, n, open.size());
  }
}

std::optional<std::vector<velmar::Vector2>> ReferencePathFinder::GetPathInPixel(int startX, int startY, int endX,
                                                                                int endY) {
  if (TestWalkStraight(startX, startY, endX, endY)) return std::vector<velmar::Vector2>{{float(endX), float(endY)}};
  Cell* start = At(startX / kSide, startY / kSide);
  Cell* end = At(endX / kSide, endY / kSide);
  if (start == nullptr || end == nullptr || start->walkable == 0 || end->walkable == 0) return std::nullopt;
  if (start->islandIdx >= 0 && start->islandIdx != end->islandIdx) return std::nullopt;

  for (auto& row : tiles_) {
    for (auto& cell : row) cell->reset();
  }
  std::vector<Cell*> open, closed;
  closed.push_back(start);
  start->closed = true;
  Cell* current = start;
  Cell* last = nullptr;
  for (;;) {
    if (current == end) {
      last = end->father_cell;
      break;
    }
    if (current->firstTile >= 0 && current->firstTile == end->firstTile) {
      last = current;
      break;
    }
    const int x = current->x, y = current->y;
    CheckCellCanAdd(open, x - 1, y - 1, current, end, 14);
    CheckCellCanAdd(open, x + 1, y + 1, current, end, 14);
    CheckCellCanAdd(open, x + 1, y - 1, current, end, 14);
    CheckCellCanAdd(open, x - 1, y + 1, current, end, 14);
    CheckCellCanAdd(open, x, y - 1, current, end, 10);
    CheckCellCanAdd(open, x, y + 1, current, end, 10);
    CheckCellCanAdd(open, x - 1, y, current, end, 10);
    CheckCellCanAdd(open, x + 1, y, current, end, 10);
    current = popHeap(open, closed);
    if (current == nullptr) return std::nullopt;
  }
  int n = 0;
  for (Cell* c = last; c != start; c = c->father_cell) ++n;
  if (n + 1 >= 1024) return std::nullopt;
  if (int(scratch_.size()) < n + 1) scratch_.resize(std::size_t(n + 1));
  int pos = n;
  for (Cell* c = last; c != start; c = c->father_cell)
    scratch_[std::size_t(--pos)] = {float(Center(c->x)), float(Center(c->y))};
  scratch_[std::size_t(n)] = {float(endX), float(endY)};
  return OptimizePath(startX, startY, n + 1);
}

std::vector<velmar::Vector2> ReferencePathFinder::OptimizePath(int startX, int startY, int tmpPathNum) {
  std::vector<velmar::Vector2> p(scratch_.begin(), scratch_.begin() + tmpPathNum);
  std::vector<bool> removed(std::size_t(tmpPathNum), false);
  int count = tmpPathNum, i = 0;
  while (count > 1 && TestWalkStraight(startX, startY, int(p[std::size_t(i + 1)].x), int(p[std::size_t(i + 1)].y))) {
    ++i;
    --count;
  }
  if (count >= 3) {
    int anchor = i;
    for (int a = i + 1; a + 1 < tmpPathNum; ++a) {
      const auto& from = p[std::size_t(anchor)];
      const auto& to = p[std::size_t(a + 1)];
      if (TestWalkStraight(int(from.x), int(from.y), int(to.x), int(to.y))) {
        removed[std::size_t(a)] = true;
        if (--count < 3) break;
      } else {
        anchor = a;
      }
    }
  }
  std::vector<velmar::Vector2> result;
  for (int k = i; k < tmpPathNum && int(result.size()) < count; ++k) {
    if (!removed[std::size_t(k)]) result.push_back(p[std::size_t(k)]);
  }
  return result;
}

}  // namespace game::bench
