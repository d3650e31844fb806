// ReferencePathFinder: the map's path search written the plain way — one heap-allocated object per cell
// with a predecessor pointer, every cell reset before each search, open and closed lists of pointers — as the
// baseline that the benchmark measures TileMap against and checks it for identical answers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Vector.h"
#include "tests/host/map/GridMapFile.h"

namespace game::bench {

class ReferencePathFinder {
 public:
  /// A grid of the map's walkability, island numbers unknown, block merge run.
  explicit ReferencePathFinder(const testmaps::GridMap& map);

  [[nodiscard]] bool TestWalkStraight(int startX, int startY, int endX, int endY) const;
  [[nodiscard]] std::optional<std::vector<velmar::Vector2>> GetPathInPixel(int startX, int startY, int endX, int endY);

 private:
  struct Cell {
    int F = 0, G = 0, x = 0, y = 0;
    uint8_t walkable = 0;
    bool dynamic = false;
    int firstTile = -1;
    int islandIdx = -1;
    Cell* father_cell = nullptr;
    bool closed = false, opened = false;

    void reset() {
      father_cell = nullptr;
      F = G = 0;
      closed = opened = false;
    }
    int SetF(Cell* lastcell, const Cell* endCell, int walkSize, bool doSet);
  };

  [[nodiscard]] Cell* At(int x, int y) const {
    return x >= 0 && y >= 0 && x < columns_ && y < rows_ ? tiles_[std::size_t(y)][std::size_t(x)].get() : nullptr;
  }
  void MergeTiles(int level);
  void CheckCellCanAdd(std::vector<Cell*>& open, int x, int y, Cell* cell, Cell* endCell, int walkSize);
  static void InsertHeap(std::vector<Cell*>& open, Cell* cell, std::size_t position);
  static Cell* popHeap(std::vector<Cell*>& open, std::vector<Cell*>& closed);
  std::vector<velmar::Vector2> OptimizePath(int startX, int startY, int tmpPathNum);

  int rows_ = 0, columns_ = 0;
  std::vector<std::vector<std::unique_ptr<Cell>>> tiles_;
  std::vector<velmar::Vector2> scratch_;
};

}  // namespace game::bench
