// TileMap's path finding: straight walks, connectivity, the cell search, smoothing and the valid-point searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/map/TileMap.h"
#include "tests/host/map/GridMapFile.h"
#include "tests/host/map/TileMapTestPeer.h"

namespace game {
namespace {

using testmaps::FromAscii;
using velmar::Vector2;
using velmar::Vector3;
using Path = std::vector<Vector2>;

/// A map from rows of text ('#' blocked), without island numbers; block merge only when asked.
void Build(TileMap& map, const std::vector<std::string>& rows, bool merge = true) {
  const auto grid = FromAscii(rows);
  map.Init(grid.height, grid.width);
  map.SetTileCollisionInfo(grid.walkable);
  if (merge) map.MergeTiles(0);
}

const std::vector<std::string> kPillar = {
    "..........",  //
    "..........",  //
    "....#.....",  //
    "..........",  //
    "..........",  //
    "..........",
};

TEST(TileMap, TestWalkStraightSamplesTheLineBetweenCellCentres) {
  TileMap map;
  Build(map, kPillar, /*merge=*/false);
  struct Case {
    int sx, sy, ex, ey;
    bool expected;
    const char* what;
  };
  const Case cases[] = {
      {10, 10, 190, 10, true, "free row"},
      {10, 50, 190, 50, false, "row through the pillar"},
      {90, 50, 190, 50, true, "blocked start cell is not consulted"},
      {10, 10, 90, 50, false, "blocked end cell"},
      {90, 10, 90, 110, false, "steep line through the pillar"},
      {90, 110, 90, 10, false, "the same line walked upwards"},
      {10, 10, 110, 110, true, "free diagonal"},
      {50, 10, 150, 110, false, "diagonal through the pillar"},
      {10, 10, 190, 79, true, "the centre line passes the pillar that the pixel line would cross"},
      {12, 12, 18, 18, true, "one cell"},
      {85, 45, 95, 55, false, "one blocked cell"},
      {10, 10, 210, 10, false, "end outside"},
      {-30, 10, 10, 10, false, "start outside"},
      {-5, 10, 190, 10, true, "pixel -5 is in column 0"},
      {190, 110, 10, 30, true, "long shallow line leftwards and up"},
  };
  for (const Case& c : cases) EXPECT_EQ(map.TestWalkStraight(c.sx, c.sy, c.ex, c.ey), c.expected) << c.what;
}

TEST(TileMap, TestWalkStraightUsesBlockIdsAndIslands) {
  TileMap map;
  Build(map, {"....", "....", "....", "...."});
  ASSERT_EQ(map.GetCell(3, 3).firstTile, 0);
  map.SetTileCollision(1, 1, 0);  // the merge's ids stay
  EXPECT_TRUE(map.TestWalkStraight(10, 10, 70, 70)) << "one block: no line walked";
  TileMap noBlocks;
  Build(noBlocks, {"....", ".#..", "....", "...."}, /*merge=*/false);
  EXPECT_FALSE(noBlocks.TestWalkStraight(10, 10, 70, 70));

  TileMap islands;
  Build(islands, {"..........", ".........."}, /*merge=*/false);
  (void)islands.SetTileIslandIdx(0, 0, 1);
  (void)islands.SetTileIslandIdx(9, 0, 2);
  EXPECT_FALSE(islands.TestWalkStraight(10, 10, 190, 10));
  EXPECT_TRUE(islands.TestWalkStraight(10, 30, 190, 10)) << "an unknown start island is not compared";
}

TEST(TileMap, TestWalkStraightLineArithmeticIsSinglePrecision) {
  // From cell (20, 0) to cell (999, 245) the products of pixel coordinates exceed a float's exact range: at
  // column 901 the line is sampled in row 221 in single precision, in row 220 in exact arithmetic.
  TileMap map;
  map.Init(250, 1000);
  map.SetTileCollision(901, 220, 0);
  EXPECT_TRUE(map.TestWalkStraight(410, 10, 19990, 4910));
  map.SetTileCollision(901, 220, 1);
  map.SetTileCollision(901, 221, 0);
  EXPECT_FALSE(map.TestWalkStraight(410, 10, 19990, 4910));
}

TEST(TileMap, GetPathInPixelOnAFreeLineIsTheEndPixel) {
  TileMap map;
  Build(map, kPillar);
  EXPECT_EQ(map.GetPathInPixel(12, 13, 187, 15), (Path{{187, 15}}));
  EXPECT_EQ(map.GetPathInPixel(12, 13, 15, 18), (Path{{15, 18}}));
}

TEST(TileMap, GetPathInPixelRoundsACornerAndSmooths) {
  TileMap map;
  Build(map, {".....", "####.", "....."});
  // The only way is through (4, 1); smoothing keeps the corner cells and ends at the exact end pixel.
  const auto path = map.GetPathInPixel(10, 10, 3, 52);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, (Path{{70, 10}, {90, 30}, {50, 50}, {3, 52}}));
}

TEST(TileMap, GetPathInPixelRejectsWithoutSearching) {
  TileMap map;
  Build(map, {"...#...", "...#...", "...#..."});
  const std::vector<uint8_t> islands = {1, 1, 1, 0, 2, 2, 2, 1, 1, 1, 0, 2, 2, 2, 1, 1, 1, 0, 2, 2, 2};
  ASSERT_TRUE(map.SetTileIslandIdxInfo(islands));
  const uint32_t before = TileMapTestPeer::SearchStamp(map);
  struct Case {
    int sx, sy, ex, ey;
    const char* what;
  };
  const Case cases[] = {
      {10, 10, 130, 10, "other island"},
      {10, 30, 70, 50, "end blocked"},
      {10, 10, 150, 10, "end outside"},
      {-30, 10, 10, 50, "start outside"},
  };
  for (const Case& c : cases) EXPECT_FALSE(map.GetPathInPixel(c.sx, c.sy, c.ex, c.ey).has_value()) << c.what;
  EXPECT_EQ(TileMapTestPeer::SearchStamp(map), before) << "none of these needs a search";
  EXPECT_FALSE(map.IsConnectedPixel(10, 10, 130, 10));
  EXPECT_TRUE(map.IsConnectedPixel(10, 10, 50, 50));
  EXPECT_FALSE(map.IsConnectedPixel(10, 10, 150, 10));
  EXPECT_EQ(TileMapTestPeer::SearchStamp(map), before);

  TileMap blockedStart;
  Build(blockedStart, {"...", "###", "#.."});
  EXPECT_FALSE(blockedStart.GetPathInPixel(10, 50, 50, 10).has_value());
  EXPECT_EQ(TileMapTestPeer::SearchStamp(blockedStart), 0u);
}

TEST(TileMap, UnknownIslandsAreAnsweredBySearching) {
  TileMap map;
  Build(map, {"...#...", "...#...", "...#..."});
  const uint32_t before = TileMapTestPeer::SearchStamp(map);
  EXPECT_FALSE(map.IsConnectedPixel(10, 10, 130, 50));  // the open list runs dry
  EXPECT_GT(TileMapTestPeer::SearchStamp(map), before);
  EXPECT_FALSE(map.GetPathInPixel(10, 10, 130, 50).has_value());
  Build(map, {"...#...", ".......", "...#..."});
  EXPECT_TRUE(map.IsConnectedPixel(10, 10, 130, 50));
  const auto path = map.GetPathInPixel(10, 10, 130, 50);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->back(), Vector2(130, 50));
}

TEST(TileMap, GetPathInPixelBoundsTheRawPath) {
  // An L-shaped corridor, a cells along row 0 and b cells down the last column: the search takes the corner
  // diagonally, so the raw path holds a + b - 4 cells and the end point.
  auto corridor = [](int a, int b) {
    std::vector<std::string> rows(std::size_t(b), std::string(std::size_t(a), '#'));
    rows[0] = std::string(std::size_t(a), '.');
    for (auto& row : rows) row.back() = '.';
    return rows;
  };
  TileMap map;
  Build(map, corridor(600, 426));  // 1022 cells + the end: accepted
  const auto accepted = map.GetPathInPixel(10, 10, 599 * 20 + 5, 425 * 20 + 5);
  ASSERT_TRUE(accepted.has_value());
  EXPECT_EQ(TileMapTestPeer::Scratch(map)[1022], Vector2(599 * 20 + 5, 425 * 20 + 5));
  EXPECT_EQ(accepted->back(), Vector2(599 * 20 + 5, 425 * 20 + 5));
  Build(map, corridor(600, 427));  // 1023 cells + the end: too long
  EXPECT_FALSE(map.GetPathInPixel(10, 10, 599 * 20 + 5, 426 * 20 + 5).has_value());
}

TEST(TileMap, GetPathInPixelKeepsAnEndPointAtMinusOne) {
  // (-1, -1) is a pixel of cell (0, 0), and the same value as INVALID_VEC2: it must still end the path.
  TileMap map;
  Build(map, {"....", ".#..", "...."}, /*merge=*/false);
  const auto path = map.GetPathInPixel(50, 50, -1, -1);
  ASSERT_TRUE(path.has_value());
  EXPECT_GE(path->size(), 2u);
  EXPECT_EQ(path->back(), Vector2(-1, -1));
}

TEST(TileMap, OptimizePathSmoothing) {
  // Start S in (0, 0); P0 … P4 as cell centres; (2, 2) hides P2 from S; (4, 4), when blocked, hides P4 from P1.
  const Path raw = {{30, 10}, {70, 10}, {70, 70}, {70, 130}, {110, 170}};
  struct Case {
    std::vector<std::pair<int, int>> blocked;
    Path expected;
    const char* what;
  };
  const Case cases[] = {
      {{{2, 2}}, {{70, 10}, {110, 170}}, "S sees P1 not P2; P1 sees P3 and P4"},
      {{{2, 2}, {4, 4}}, {{70, 10}, {70, 130}, {110, 170}}, "P1 sees P3 but not P4"},
      {{}, {{110, 170}}, "S sees every point"},
  };
  for (const Case& c : cases) {
    TileMap map;
    map.Init(10, 10);
    for (auto [x, y] : c.blocked) map.SetTileCollision(x, y, 0);
    TileMapTestPeer::Scratch(map) = raw;
    TileMapTestPeer::Scratch(map).push_back({999, 999});  // stale entries past the path are ignored
    EXPECT_EQ(map.OptimizePath(10, 10, 5), c.expected) << c.what;
  }
  TileMap map;
  map.Init(10, 10);
  TileMapTestPeer::Scratch(map) = raw;
  EXPECT_EQ(map.OptimizePath(10, 10, 1), (Path{{30, 10}}));
  EXPECT_TRUE(map.OptimizePath(10, 10, 0).empty());
}

TEST(TileMap, SearchValidGridPrefersTheEnd) {
  TileMap map;
  Build(map, {"...#...", "...#...", "...#..."});
  (void)map.SetTileIslandIdxInfo(std::vector<uint8_t>{1, 1, 1, 0, 2, 2, 2, 1, 1, 1, 0, 2, 2, 2, 1, 1, 1, 0, 2, 2, 2});
  // A valid end is returned unchanged when connectivity does not matter, even on another island.
  EXPECT_EQ(map.SearchValidGrid(10, 10, 133, 47, false, false), Vector2(133, 47));
  // With connectivity, the rings look for a cell of the start's island instead: (2, 1) comes first.
  EXPECT_EQ(map.SearchValidGrid(10, 10, 90, 30, false, true), Vector2(50, 30));
  EXPECT_EQ(map.SearchValidGrid(10, 10, 130, 30, false, true), Vector2(50, 30));  // ring 4

  TileMap blocked;
  Build(blocked, {"###", "###", "###"});
  EXPECT_EQ(blocked.SearchValidGrid(10, 10, 30, 30, true, true), TileMap::INVALID_VEC2);
  EXPECT_EQ(blocked.SearchValidGrid(10, 10, 30, 30, false, false), TileMap::INVALID_VEC2);
  EXPECT_EQ(blocked.SearchValidGrid(10, 10, -100000, 4000000, false, false), TileMap::INVALID_VEC2);
}

TEST(TileMap, SearchValidGridRingOrder) {
  // End cell (5, 5) blocked; ring 1 is tried at offset 0 first: top, top, bottom, bottom, left, right, left, right.
  auto only = [](std::vector<std::pair<int, int>> open) {
    std::vector<std::string> rows(11, std::string(11, '#'));
    for (auto [x, y] : open) rows[std::size_t(y)][std::size_t(x)] = '.';
    return rows;
  };
  struct Case {
    std::vector<std::pair<int, int>> open;
    Vector2 expected;
  };
  const Case cases[] = {
      {{{6, 5}, {5, 6}}, {110, 130}},  // bottom before right
      {{{4, 4}, {6, 5}}, {130, 110}},  // offset 0 of ring 1 before the corners
      {{{6, 6}, {4, 6}}, {90, 130}},   // corners: top-left, top-right, bottom-left, bottom-right
      {{{5, 8}, {1, 5}}, {110, 170}},  // ring 3 before ring 4
      {{{10, 10}}, {210, 210}},        // the far corner
  };
  for (const Case& c : cases) {
    TileMap map;
    Build(map, only(c.open));
    EXPECT_EQ(map.SearchValidGrid(110, 110, 110, 110, false, false), c.expected);
  }
}

TEST(TileMap, SearchValidGridRingsMatchTheFullRingsOffTheMap) {
  // The ring search skips what lies off the grid; the cells it finds must be those of the plain full rings.
  auto plain = [](TileMap& map, int endX, int endY) {
    const int etx = TileMap::PixelX2TileX(endX), ety = TileMap::PixelY2TileY(endY);
    const int maxR = std::max(std::max(etx, map.Columns() - etx), std::max(ety, map.Rows() - ety));
    for (int i = 1; i < maxR; ++i) {
      for (int d = 0; d <= i; ++d) {
        const int c[8][2] = {{etx - d, ety - i}, {etx + d, ety - i}, {etx - d, ety + i}, {etx + d, ety + i},
                             {etx - i, ety - d}, {etx + i, ety - d}, {etx - i, ety + d}, {etx + i, ety + d}};
        for (auto& p : c) {
          if (map.IsValidGrid(p[0], p[1])) return TileMap::Tile2Pixel(p[0], p[1], true);
        }
      }
    }
    return TileMap::INVALID_VEC2;
  };
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    TileMap map;
    const auto grid = testmaps::Generate(12 + int(rng() % 9), 9 + int(rng() % 9), 0.9, uint32_t(round));
    testmaps::Fill(map, grid);
    for (int q = 0; q < 25; ++q) {
      const int endX = int(rng() % 1400) - 600, endY = int(rng() % 1400) - 600;
      if (map.IsWalkablePositionPixel(endX, endY)) continue;
      EXPECT_EQ(map.SearchValidGrid(0, 0, endX, endY, false, false), plain(map, endX, endY))
          << "round " << round << " end " << endX << "," << endY;
    }
  }
}

TEST(TileMap, SearchValidGridInternalBisects) {
  TileMap map;
  Build(map, {".....#####", "##########"}, /*merge=*/false);
  // Toward a blocked end: the farthest good point from the start, to within one cell.
  EXPECT_EQ(map.SearchValidGridInternal(10, 10, 190, 10, {10, 10}), Vector3(89, 10, 0));
  // 19 pixels apart, end not good: the start.
  EXPECT_EQ(map.SearchValidGridInternal(85, 10, 104, 10, {85, 10}), Vector3(85, 10, 0));
  // A good end is returned at once.
  EXPECT_EQ(map.SearchValidGridInternal(10, 10, 75, 12, {10, 10}), Vector3(75, 12, 0));

  // The straight-walk condition: the end is valid but hidden behind (4, 0), so the bisection stops before the
  // wall; without the condition (INVALID_VEC2) the end itself is good.
  TileMap wall;
  Build(wall, {"....#.....", "##########"}, /*merge=*/false);
  EXPECT_EQ(wall.SearchValidGridInternal(10, 10, 190, 10, {10, 10}), Vector3(78, 10, 0));
  EXPECT_EQ(wall.SearchValidGridInternal(10, 10, 190, 10, TileMap::INVALID_VEC2), Vector3(190, 10, 0));
  // SearchValidGrid with checkBlock takes the bisection's point when it moved.
  EXPECT_EQ(map.SearchValidGrid(10, 10, 190, 10, true, false), Vector2(89, 10));
}

TEST(TileMap, AStartOfInvalidVec2AsksTheBisectionForNoLineOfSight) {
  TileMap map;
  Build(map, {".#........", ".#........", ".#......##"}, /*merge=*/false);
  // The wall in column 1 hides everything right of it from (-1, -1): with a line-of-sight condition the
  // bisection could not get past it. Without one it comes to within a cell of the blocked end.
  const Vector3 free = map.SearchValidGridInternal(-1, -1, 190, 50, TileMap::INVALID_VEC2);
  ASSERT_GT(free.x, 150) << free.x << "," << free.y;
  EXPECT_EQ(map.SearchValidGrid(-1, -1, 190, 50, true, false), Vector2(free.x, free.y));
  EXPECT_EQ(map.SearchValidGridForJoystick(-1, -1, 190, 50), Vector2(free.x, free.y));
  // Any other start keeps the condition: from (10, 10) the wall keeps the bisection at the start, and the
  // rings around the end answer with the centre of (9, 1).
  EXPECT_EQ(map.SearchValidGrid(10, 10, 190, 50, true, false), Vector2(190, 30));
}

TEST(TileMap, SearchValidGridForJoystick) {
  TileMap map;
  Build(map, {".....#####", "##########"}, /*merge=*/false);
  EXPECT_EQ(map.SearchValidGridForJoystick(10, 10, 75, 12), Vector2(75, 12));
  EXPECT_EQ(map.lastForwardDesc(), Vector2(75, 12));
  EXPECT_EQ(map.SearchValidGridForJoystick(10, 10, 190, 10), Vector2(89, 10));
  EXPECT_EQ(map.lastForwardDesc(), Vector2(89, 10));
  // Nothing good toward the end: INVALID_VEC2, and the last destination stays.
  EXPECT_EQ(map.SearchValidGridForJoystick(10, 10, 10, 30), TileMap::INVALID_VEC2);
  EXPECT_EQ(map.lastForwardDesc(), Vector2(89, 10));
}

TEST(TileMap, SearchValidNaborStepsIntoAValidNeighbour) {
  TileMap map;
  Build(map, {"...", ".#.", "..."}, /*merge=*/false);
  struct Case {
    Vector2 cur, to, expected;
    const char* what;
  };
  const Case cases[] = {
      {{12.5f, 13.25f}, {100, 30}, {12.5f, 13.25f}, "a valid current cell: the point itself"},
      {{30, 30}, {100, 30}, {40, 30}, "rightwards: across the right edge"},
      {{30, 30}, {-100, 30}, {19, 30}, "leftwards: across the left edge, in the left cell"},
      {{30, 30}, {30, -100}, {30, 19}, "upwards (infinite slope): across the top edge"},
      {{30, 30}, {30, 100}, {30, 40}, "downwards"},
      {{25, 35}, {100, 60}, {40, 40}, "down-right: the right edge is met at y = 40"},
  };
  for (const Case& c : cases) {
    const Vector2 r = map.SearchValidNabor(c.cur, c.to);
    EXPECT_EQ(r, c.expected) << c.what << ": got " << r.x << "," << r.y;
    EXPECT_TRUE(map.IsWalkablePositionPixel(int(r.x), int(r.y))) << c.what;
  }
  // No direction at all: a neighbour still comes back.
  const Vector2 still = map.SearchValidNabor({30, 30}, {30, 30});
  EXPECT_TRUE(map.IsWalkablePositionPixel(int(still.x), int(still.y)));

  // When the line meets no valid cell, the edge neighbours level with the point are tried.
  TileMap column;
  Build(column, {"#.#", "...", "#.#"}, /*merge=*/false);
  column.SetTileCollision(1, 0, 0);
  column.SetTileCollision(1, 1, 0);
  column.SetTileCollision(1, 2, 0);
  EXPECT_EQ(column.SearchValidNabor({30, 30}, {31, -1000}), Vector2(40, 30));

  TileMap closed;
  Build(closed, {"###", "###", "###"});
  EXPECT_EQ(closed.SearchValidNabor({30, 30}, {100, 30}), TileMap::INVALID_VEC2);
}

}  // namespace
}  // namespace game
