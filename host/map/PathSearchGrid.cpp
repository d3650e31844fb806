#include "host/map/PathSearchGrid.h"

#include <cassert>

namespace game {

void PathSearchGrid::Build(std::span<const Cell> cells, int32_t rows, int32_t columns) {
  assert(cells.size() == std::size_t(rows) * std::size_t(columns) && "PathSearchGrid: cells do not match the size");
  stride_ = columns + 2;
  const std::size_t framed = std::size_t(rows + 2) * std::size_t(stride_);
  state_.assign(framed, kBlocked);
  for (int32_t y = 0; y < rows; ++y) {
    const Cell* row = cells.data() + std::size_t(y) * std::size_t(columns);
    uint32_t* out = state_.data() + Index(0, y);
    for (int32_t x = 0; x < columns; ++x) out[x] = row[x].walkable != 0 ? 0 : kBlocked;
  }
  // Only cells a search touched are read, and it writes both before it reads them.
  father_.resize(framed);
  slots_.resize(framed);
  stamp_ = 0;
  built_ = true;
}

uint32_t PathSearchGrid::NextStamp() noexcept {
  if (stamp_ >= kMaxStamp) {
    for (uint32_t& s : state_) s = s == kBlocked ? kBlocked : 0;
    stamp_ = 0;
  }
  return ++stamp_;
}

}  // namespace game
