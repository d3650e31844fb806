// The path-finding side of TileMap: the straight-walk test, the A* cell search with its exact tie rules, path
// smoothing, and the searches for a valid point near a blocked target.
//
// Results must match the map tools and the game scripts to the pixel, so the arithmetic below is the one the
// game has always used: single-precision line sampling, truncation toward zero, and a heap that is never
// re-ordered when a waiting cell gets cheaper. Fused multiply-add would round the line differently.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#include "host/map/TileMap.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace game {

namespace {

constexpr int32_t kSide = TileMap::MIN_SCENE_BLOCK_SZIE;
constexpr int32_t kDiagonalCost = 14;
constexpr int32_t kStraightCost = 10;

}  // namespace

// -------------------------------------------------------------------------------------------------------------
// Straight walk

bool TileMap::TestWalkStraight(int32_t startX, int32_t startY, int32_t endX, int32_t endY) const noexcept {
  const int32_t sx = PixelX2TileX(startX), sy = PixelY2TileY(startY);
  const int32_t ex = PixelX2TileX(endX), ey = PixelY2TileY(endY);
  if (!InGrid(sx, sy) || !InGrid(ex, ey)) return false;
  const Cell* cells = tiles_.data();
  const Cell& start = cells[IndexOf(sx, sy)];
  const Cell& end = cells[IndexOf(ex, ey)];
  if (end.walkable == 0) return false;
  if (start.firstTile >= 0 && start.firstTile == end.firstTile) return true;  // one fully walkable block
  if (start.islandIdx() > 0 && start.islandIdx() != end.islandIdx()) return false;

  // The line joins the two cell centres, not the given pixels.
  const float spx = float(TileX2PixelX(sx, true)), spy = float(TileY2PixelY(sy, true));
  const float epx = float(TileX2PixelX(ex, true)), epy = float(TileY2PixelY(ey, true));
  const int32_t stepX = sx < ex ? 1 : -1;
  const int32_t stepY = sy < ey ? 1 : -1;
  const int32_t dx = std::abs(ex - sx);
  const int32_t dy = std::abs(ey - sy);

  if (dx < dy) {
    // Steep: sample the line at the centre of every row after the start row.
    const float offset = (spx * epy - spy * epx) / (epy - spy);
    const float slope = (epx - spx) / (epy - spy);
    int32_t row = sy;
    for (int32_t k = 0; k < dy; ++k) {
      row += stepY;
      const float py = float(int32_t((row + 0.5f) * float(kSide)));
      const int32_t px = int32_t(offset + slope * py + 0.5f);
      const int32_t column = px / kSide;
      if (!InGrid(column, row) || cells[IndexOf(column, row)].walkable == 0) return false;
    }
    return true;
  }
  if (dx > 0) {
    // Flat or diagonal: sample at the centre of every column after the start column.
    const float offset = (spy * epx - spx * epy) / (epx - spx);
    const float slope = (epy - spy) / (epx - spx);
    int32_t column = sx;
    for (int32_t k = 0; k < dx; ++k) {
      column += stepX;
      const float px = float(int32_t((column + 0.5f) * float(kSide)));
      const int32_t py = int32_t(offset + slope * px + 0.5f);
      const int32_t row = py / kSide;
      if (!InGrid(column, row) || cells[IndexOf(column, row)].walkable == 0) return false;
    }
  }
  return true;
}

// -------------------------------------------------------------------------------------------------------------
// Connectivity and path search

bool TileMap::IsConnectedPixel(int32_t startX, int32_t startY, int32_t endX, int32_t endY) {
  const int32_t sx = PixelX2TileX(startX), sy = PixelY2TileY(startY);
  const int32_t ex = PixelX2TileX(endX), ey = PixelY2TileY(endY);
  if (!InGrid(sx, sy) || !InGrid(ex, ey)) return false;
  const int32_t startIsland = tiles_[std::size_t(IndexOf(sx, sy))].islandIdx();
  if (startIsland < 0) return GetPathInPixel(startX, startY, endX, endY).has_value();  // islands unknown
  return startIsland > 0 && startIsland == tiles_[std::size_t(IndexOf(ex, ey))].islandIdx();
}

std::optional<std::vector<velmar::Vector2>> TileMap::GetPathInPixel(int32_t startX, int32_t startY, int32_t endX,
                                                                    int32_t endY) {
  if (TestWalkStraight(startX, startY, endX, endY)) {
    return std::vector<velmar::Vector2>{velmar::Vector2(float(endX), float(endY))};
  }
  const int32_t sx = PixelX2TileX(startX), sy = PixelY2TileY(startY);
  const int32_t ex = PixelX2TileX(endX), ey = PixelY2TileY(endY);
  if (!InGrid(sx, sy) || !InGrid(ex, ey)) return std::nullopt;
  const Cell& start = tiles_[std::size_t(IndexOf(sx, sy))];
  const Cell& end = tiles_[std::size_t(IndexOf(ex, ey))];
  if (start.walkable == 0 || end.walkable == 0) return std::nullopt;
  if (start.islandIdx() >= 0 && start.islandIdx() != end.islandIdx()) return std::nullopt;

  const uint16_t rawCount = SearchRawPath(IndexOf(sx, sy), IndexOf(ex, ey), endX, endY);
  if (rawCount == 0) return std::nullopt;
  return OptimizePath(startX, startY, rawCount);
}

uint32_t TileMap::NextSearchStamp() noexcept {
  if (searchStamp_ >= Cell::kMaxStamp) {
    // Once in a billion searches: forget every old stamp so that none can be mistaken for a new one.
    for (Cell& cell : tiles_) cell.ClearSearch();
    searchStamp_ = 0;
  }
  return ++searchStamp_;
}

void TileMap::CheckCellCanAdd(int32_t x, int32_t y, const Cell& current, int32_t currentIdx, int32_t endX, int32_t endY,
                              int32_t walkSize, uint32_t stamp) {
  if (!InGrid(x, y)) return;
  const int32_t idx = IndexOf(x, y);
  Cell* cells = tiles_.data();
  Cell& cell = cells[idx];
  if (cell.walkable == 0 || cell.closed(stamp)) return;
  const bool wasOpened = cell.opened(stamp);
  const int32_t g = current.G + walkSize;
  if (wasOpened && cell.G < g) return;

  // SetF with doSet: the estimate is ten times the Manhattan distance to the end cell.
  cell.Touch(stamp);
  const int32_t f = g + 10 * (std::abs(endX - x) + std::abs(endY - y));
  if (cell.father == Cell::kNoFather || f < cell.F) {
    cell.father = currentIdx;
    cell.G = g;
    cell.F = f;
  }
  if (!wasOpened) {
    cell.MarkOpened();
    openHeap_.InsertHeap(cells, idx, openHeap_.size());
  }
}

uint16_t TileMap::SearchRawPath(int32_t startIdx, int32_t endIdx, int32_t endX, int32_t endY) {
  assert(startIdx != endIdx && "TileMap: a search within one cell is answered by the straight walk");
  const uint32_t stamp = NextSearchStamp();
  Cell* cells = tiles_.data();
  openHeap_.Clear();
  cells[startIdx].Touch(stamp);
  cells[startIdx].MarkClosed();

  const int32_t endCellX = endIdx % columns_, endCellY = endIdx / columns_;
  const int32_t endBlock = cells[endIdx].firstTile;
  int32_t current = startIdx;
  int32_t last;
  for (;;) {
    if (current == endIdx) {
      last = cells[endIdx].father;
      break;
    }
    // Entering the end cell's block is as good as arriving: the rest is a straight walk.
    if (endBlock >= 0 && cells[current].firstTile == endBlock) {
      last = current;
      break;
    }
    const Cell& cur = cells[current];
    const int32_t x = current % columns_, y = current / columns_;
    CheckCellCanAdd(x - 1, y - 1, cur, current, endCellX, endCellY, kDiagonalCost, stamp);
    CheckCellCanAdd(x + 1, y + 1, cur, current, endCellX, endCellY, kDiagonalCost, stamp);
    CheckCellCanAdd(x + 1, y - 1, cur, current, endCellX, endCellY, kDiagonalCost, stamp);
    CheckCellCanAdd(x - 1, y + 1, cur, current, endCellX, endCellY, kDiagonalCost, stamp);
    CheckCellCanAdd(x, y - 1, cur, current, endCellX, endCellY, kStraightCost, stamp);
    CheckCellCanAdd(x, y + 1, cur, current, endCellX, endCellY, kStraightCost, stamp);
    CheckCellCanAdd(x - 1, y, cur, current, endCellX, endCellY, kStraightCost, stamp);
    CheckCellCanAdd(x + 1, y, cur, current, endCellX, endCellY, kStraightCost, stamp);
    current = openHeap_.popHeap(cells);
    if (current < 0) return 0;  // the open list ran dry: no path
    cells[current].MarkClosed();
  }

  // Path cells after the start, up to `last`; the end point itself is appended after them.
  std::size_t cellsOnPath = 0;
  for (int32_t c = last; c != startIdx; c = cells[c].father) {
    assert(c != Cell::kNoFather && "TileMap: broken predecessor chain");
    if (++cellsOnPath + 1 >= MAX_TMP_PATH_NUM) return 0;
  }
  const std::size_t rawCount = cellsOnPath + 1;
  if (m_astTmpPathPostions.size() < rawCount) m_astTmpPathPostions.resize(rawCount);
  std::size_t pos = cellsOnPath;
  for (int32_t c = last; c != startIdx; c = cells[c].father) {
    m_astTmpPathPostions[--pos] = Tile2Pixel(c % columns_, c / columns_, true);
  }
  m_astTmpPathPostions[cellsOnPath] = velmar::Vector2(float(endX), float(endY));
  return uint16_t(rawCount);
}

std::vector<velmar::Vector2> TileMap::OptimizePath(int32_t startX, int32_t startY, uint16_t tmpPathNum) {
  assert(tmpPathNum <= m_astTmpPathPostions.size() && "TileMap.OptimizePath: more points than the scratch path");
  const int32_t total = int32_t(std::min<std::size_t>(tmpPathNum, m_astTmpPathPostions.size()));
  const velmar::Vector2* p = m_astTmpPathPostions.data();
  auto sees = [this](int32_t fromX, int32_t fromY, velmar::Vector2 to) {
    return TestWalkStraight(fromX, fromY, TruncateClamped(to.x), TruncateClamped(to.y));
  };

  int32_t count = total;
  int32_t i = 0;
  // Drop every leading waypoint the start can already see past.
  while (count > 1 && sees(startX, startY, p[i + 1])) {
    ++i;
    --count;
  }
  // Pull the string: a waypoint goes when its anchor sees the one after it. Dropped points are marked apart
  // rather than overwritten with INVALID_VEC2, so an end point of (-1, -1) is never mistaken for one.
  removedScratch_.assign(std::size_t(total), 0);
  if (count >= 3) {
    int32_t anchor = i;
    for (int32_t a = i + 1; a + 1 < total; ++a) {
      const velmar::Vector2 from = p[anchor];
      if (sees(TruncateClamped(from.x), TruncateClamped(from.y), p[a + 1])) {
        removedScratch_[std::size_t(a)] = 1;
        if (--count < 3) break;
      } else {
        anchor = a;
      }
    }
  }
  std::vector<velmar::Vector2> result;
  result.reserve(std::size_t(count));
  for (int32_t k = i; k < total && int32_t(result.size()) < count; ++k) {
    if (removedScratch_[std::size_t(k)] == 0) result.push_back(p[k]);
  }
  return result;
}

// -------------------------------------------------------------------------------------------------------------
// Valid targets

bool TileMap::IsGood(PixelPoint p, const PixelPoint* blockPos) const noexcept {
  if (!IsValidGrid(PixelX2TileX(p.x), PixelY2TileY(p.y))) return false;
  return blockPos == nullptr || TestWalkStraight(blockPos->x, blockPos->y, p.x, p.y);
}

TileMap::PixelPoint TileMap::Bisect(PixelPoint start, PixelPoint end, const PixelPoint* blockPos) const noexcept {
  for (;;) {
    if (IsGood(end, blockPos)) return end;
    const int64_t dx = int64_t(end.x) - start.x, dy = int64_t(end.y) - start.y;
    if (dx * dx + dy * dy < int64_t(kSide) * kSide) return start;  // closer than one cell
    const PixelPoint mid{TruncateClamped((double(end.x) + start.x) * 0.5 + 0.5),
                         TruncateClamped((double(end.y) + start.y) * 0.5 + 0.5)};
    if (IsGood(mid, blockPos)) {
      start = mid;
    } else {
      end = mid;
    }
  }
}

velmar::Vector3 TileMap::SearchValidGridInternal(int32_t startX, int32_t startY, int32_t endPosX, int32_t endPosY,
                                                 velmar::Vector2 checkBlockPos) const {
  const PixelPoint block{TruncateClamped(checkBlockPos.x), TruncateClamped(checkBlockPos.y)};
  const bool noBlock = checkBlockPos == INVALID_VEC2;
  const PixelPoint r = Bisect({startX, startY}, {endPosX, endPosY}, noBlock ? nullptr : &block);
  return {float(r.x), float(r.y), 0.0f};
}

velmar::Vector2 TileMap::SearchValidGrid(int32_t startX, int32_t startY, int32_t endX, int32_t endY, bool checkBlock,
                                         bool checkConnected) {
  const int32_t etx = PixelX2TileX(endX), ety = PixelY2TileY(endY);
  if (IsValidGrid(etx, ety) && (!checkConnected || IsConnectedPixel(startX, startY, endX, endY))) {
    return {float(endX), float(endY)};
  }
  if (checkBlock) {
    // The start is also the line-of-sight point: a start of INVALID_VEC2 asks for none.
    const velmar::Vector3 r = SearchValidGridInternal(startX, startY, endX, endY, velmar::Vector2(float(startX), float(startY)));
    if (r.x != float(startX) || r.y != float(startY)) return {r.x, r.y};
  }

  // Rings of growing radius around the end cell. Rings, and stretches of a ring, that lie wholly outside the
  // grid hold no valid cell, so they are skipped: the cells tried, and their order, are those of the full
  // rings, but a target far off the map costs no more than one on its edge.
  const int64_t cx = etx, cy = ety, cols = columns_, rows = rows_;
  const int64_t maxR = std::max(std::max(cx, cols - cx), std::max(cy, rows - cy));
  const int64_t outX = cx < 0 ? -cx : (cx >= cols ? cx - (cols - 1) : 0);
  const int64_t outY = cy < 0 ? -cy : (cy >= rows ? cy - (rows - 1) : 0);
  auto accept = [&](int64_t x, int64_t y) {
    if (!InGrid(x, y) || !IsValidGrid(int32_t(x), int32_t(y))) return false;
    return !checkConnected ||
           IsConnectedPixel(startX, startY, TileX2PixelX(int32_t(x), true), TileY2PixelY(int32_t(y), true));
  };
  for (int64_t i = std::max<int64_t>(1, std::max(outX, outY)); i < maxR; ++i) {
    if (cx - i < 0 && cx + i >= cols && cy - i < 0 && cy + i >= rows) break;  // the ring has passed the grid
    // The distances d along the ring's sides at which some of the eight cells can be inside the grid.
    int64_t lo = i + 1, hi = -1;
    auto addRange = [&](int64_t from, int64_t to) {
      from = std::max<int64_t>(from, 0);
      to = std::min(to, i);
      if (from > to) return;
      lo = std::min(lo, from);
      hi = std::max(hi, to);
    };
    // Along a side at offset `centre` of a grid dimension `size`: centre - d or centre + d must be inside it.
    auto addSide = [&](bool sideInGrid, int64_t centre, int64_t size) {
      if (!sideInGrid) return;
      addRange(centre - (size - 1), centre);
      addRange(-centre, size - 1 - centre);
    };
    addSide((cy - i >= 0 && cy - i < rows) || (cy + i >= 0 && cy + i < rows), cx, cols);
    addSide((cx - i >= 0 && cx - i < cols) || (cx + i >= 0 && cx + i < cols), cy, rows);
    for (int64_t d = lo; d <= hi; ++d) {
      const int64_t candidates[8][2] = {{cx - d, cy - i}, {cx + d, cy - i}, {cx - d, cy + i}, {cx + d, cy + i},
                                        {cx - i, cy - d}, {cx + i, cy - d}, {cx - i, cy + d}, {cx + i, cy + d}};
      for (const auto& c : candidates) {
        if (accept(c[0], c[1])) return Tile2Pixel(int32_t(c[0]), int32_t(c[1]), true);
      }
    }
  }
  return INVALID_VEC2;
}

velmar::Vector2 TileMap::SearchValidGridForJoystick(int32_t startX, int32_t startY, int32_t endX, int32_t endY) {
  if (IsValidGrid(PixelX2TileX(endX), PixelY2TileY(endY)) && IsConnectedPixel(startX, startY, endX, endY)) {
    lastForwardDesc_ = velmar::Vector2(float(endX), float(endY));
    return lastForwardDesc_;
  }
  // As in SearchValidGrid, a start of INVALID_VEC2 asks for no line of sight.
  const velmar::Vector3 r = SearchValidGridInternal(startX, startY, endX, endY, velmar::Vector2(float(startX), float(startY)));
  if (r.x == float(startX) && r.y == float(startY)) return INVALID_VEC2;
  lastForwardDesc_ = velmar::Vector2(r.x, r.y);
  return lastForwardDesc_;
}

velmar::Vector2 TileMap::SearchValidNabor(velmar::Vector2 curPosPixel, velmar::Vector2 toPosPixel) const {
  const int32_t cx = PixelX2TileX(TruncateClamped(curPosPixel.x));
  const int32_t cy = PixelY2TileY(TruncateClamped(curPosPixel.y));
  if (IsValidGrid(cx, cy)) return curPosPixel;

  // Of the candidates in valid cells, the one nearest the target wins (the first on a tie).
  velmar::Vector2 best = INVALID_VEC2;
  bool found = false;
  float bestDistance = 0;
  auto offer = [&](int32_t cellX, int32_t cellY, velmar::Vector2 point) {
    if (!IsValidGrid(cellX, cellY)) return;
    const float distance = (point - toPosPixel).sqrMagnitude();
    if (!found || distance < bestDistance) {
      best = point;
      bestDistance = distance;
      found = true;
    }
  };
  // A crossing is only usable where the line meets that edge at a finite point: a line parallel to an edge
  // (or no direction at all) gives infinities or NaN there, and those are no coordinates.
  auto finite = [](float v) { return std::isfinite(v) && std::fabs(v) < float(1 << 30); };

  // Each candidate is the cell across one edge of the current cell, at the height (or column) where the line
  // toward the target meets that edge's line; the point is the crossing, moved onto the neighbour's first
  // pixel row or column. The left and top edges' own pixels belong to the current cell, hence the -1 there.
  const float slope = (toPosPixel.y - curPosPixel.y) / (toPosPixel.x - curPosPixel.x);
  const int32_t x1 = TileX2PixelX(cx, false), x2 = TileX2PixelX(cx + 1, false);
  const int32_t y3 = TileY2PixelY(cy, false), y4 = TileY2PixelY(cy + 1, false);
  const float y1 = curPosPixel.y + slope * (float(x1) - curPosPixel.x);
  const float y2 = curPosPixel.y + slope * (float(x2) - curPosPixel.x);
  const float x3 = curPosPixel.x + (float(y3) - curPosPixel.y) / slope;
  const float x4 = curPosPixel.x + (float(y4) - curPosPixel.y) / slope;
  if (finite(y1)) offer(cx - 1, PixelY2TileY(int32_t(y1)), {float(x1 - 1), std::trunc(y1)});
  if (finite(y2)) offer(cx + 1, PixelY2TileY(int32_t(y2)), {float(x2), std::trunc(y2)});
  if (finite(x3)) offer(PixelX2TileX(int32_t(x3)), cy - 1, {std::trunc(x3), float(y3 - 1)});
  if (finite(x4)) offer(PixelX2TileX(int32_t(x4)), cy + 1, {std::trunc(x4), float(y4)});
  if (found) return best;

  // No crossing lands in a valid cell: try the four edge neighbours level with the current point.
  offer(cx - 1, cy, {float(x1 - 1), curPosPixel.y});
  offer(cx + 1, cy, {float(x2), curPosPixel.y});
  offer(cx, cy - 1, {curPosPixel.x, float(y3 - 1)});
  offer(cx, cy + 1, {curPosPixel.x, float(y4)});
  return best;
}

}  // namespace game
