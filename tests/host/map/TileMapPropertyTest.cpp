// Properties of TileMap's paths on generated maps and on benchmark maps: every path is walkable leg by leg and
// ends at the end pixel, unreachable ends give none, and the answers do not depend on earlier searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/map/TileMap.h"
#include "tests/host/map/GridMapFile.h"
#include "tests/host/map/TileMapTestPeer.h"

namespace game {
namespace {

using testmaps::GridMap;
using velmar::Vector2;
using Path = std::optional<std::vector<Vector2>>;

struct Query {
  int32_t sx, sy, ex, ey;
};

std::filesystem::path RepoRoot() {
  // tests/host/map/<this file> → the repository root
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

/// The shared benchmark maps: $MORLUNE_GRIDMAPS, else the shared folder beside the checkout (absent in CI).
std::filesystem::path SharedMapDir() {
  if (const char* env = std::getenv("MORLUNE_GRIDMAPS")) return env;
  return RepoRoot().parent_path() / "shared" / "benchmarks" / "gridmaps";
}

/// Cells reachable from (x, y) by the search's moves (eight neighbours, diagonals between blocked cells too).
std::vector<uint8_t> Reachable(const GridMap& map, int32_t x, int32_t y) {
  std::vector<uint8_t> seen(map.walkable.size(), 0);
  if (!map.Walkable(x, y)) return seen;
  std::vector<int32_t> stack{y * map.width + x};
  seen[std::size_t(stack[0])] = 1;
  while (!stack.empty()) {
    const int32_t c = stack.back();
    stack.pop_back();
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const int32_t nx = c % map.width + dx, ny = c / map.width + dy;
        if (!map.Walkable(nx, ny) || seen[std::size_t(ny * map.width + nx)]) continue;
        seen[std::size_t(ny * map.width + nx)] = 1;
        stack.push_back(ny * map.width + nx);
      }
    }
  }
  return seen;
}

/// Checks one answer: a path starts where the start can walk straight, walks straight leg by leg through
/// walkable cells and ends exactly at the end pixel.
void ExpectWalkable(const TileMap& map, const Query& q, const std::vector<Vector2>& path) {
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(map.TestWalkStraight(q.sx, q.sy, int32_t(path[0].x), int32_t(path[0].y)))
      << "start " << q.sx << "," << q.sy << " to " << path[0].x << "," << path[0].y;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    EXPECT_TRUE(
        map.TestWalkStraight(int32_t(path[i].x), int32_t(path[i].y), int32_t(path[i + 1].x), int32_t(path[i + 1].y)))
        << "leg " << i;
  }
  for (const Vector2& p : path) EXPECT_TRUE(map.IsWalkablePositionPixel(int32_t(p.x), int32_t(p.y)));
  EXPECT_EQ(path.back().x, float(q.ex));
  EXPECT_EQ(path.back().y, float(q.ey));
}

/// Random walkable points, each anywhere inside its cell; a few blocked ones among them.
std::vector<Query> RandomQueries(const GridMap& map, uint32_t seed, int count) {
  std::mt19937 rng(seed);
  auto point = [&](bool walkable) {
    for (;;) {
      const int32_t x = int32_t(rng() % uint32_t(map.width)), y = int32_t(rng() % uint32_t(map.height));
      if (map.Walkable(x, y) == walkable) return std::pair{x * 20 + int32_t(rng() % 20), y * 20 + int32_t(rng() % 20)};
    }
  };
  std::vector<Query> queries;
  for (int i = 0; i < count; ++i) {
    auto [sx, sy] = point(true);
    auto [ex, ey] = point(i % 10 != 9);
    queries.push_back({sx, sy, ex, ey});
  }
  return queries;
}

std::vector<Path> RunAll(TileMap& map, const std::vector<Query>& queries, bool reversed = false) {
  std::vector<Path> results(queries.size());
  for (std::size_t k = 0; k < queries.size(); ++k) {
    const std::size_t i = reversed ? queries.size() - 1 - k : k;
    results[i] = map.GetPathInPixel(queries[i].sx, queries[i].sy, queries[i].ex, queries[i].ey);
  }
  return results;
}

struct GeneratedCase {
  int32_t width, height;
  double density;
  int walls;
};

class TileMapGenerated : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(TileMapGenerated, PathsAreWalkableAndExactlyTheReachableOnes) {
  const GeneratedCase c = GetParam();
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    const GridMap grid = testmaps::Generate(c.width, c.height, c.density, seed, c.walls);
    TileMap map;
    testmaps::Fill(map, grid);
    const auto queries = RandomQueries(grid, seed * 31, 60);
    const auto results = RunAll(map, queries);
    // Fewer walkable cells than the raw path bound: an existing way always fits, so none means unreachable.
    const bool boundCannotBite =
        std::count(grid.walkable.begin(), grid.walkable.end(), 1) + 1 < TileMap::MAX_TMP_PATH_NUM;
    for (std::size_t i = 0; i < queries.size(); ++i) {
      const Query& q = queries[i];
      SCOPED_TRACE("seed " + std::to_string(seed) + " query " + std::to_string(i));
      const bool reachable = Reachable(grid, q.sx / 20, q.sy / 20)[std::size_t((q.ey / 20) * grid.width + q.ex / 20)];
      if (results[i]) {
        EXPECT_TRUE(reachable);
        ExpectWalkable(map, q, *results[i]);
      } else if (boundCannotBite) {
        EXPECT_FALSE(reachable);
      }
    }
  }
}

TEST_P(TileMapGenerated, AnswersDoNotDependOnEarlierSearches) {
  const GeneratedCase c = GetParam();
  const GridMap grid = testmaps::Generate(c.width, c.height, c.density, 99, c.walls);
  const auto queries = RandomQueries(grid, 5, 80);
  TileMap forwards;
  testmaps::Fill(forwards, grid);
  const auto expected = RunAll(forwards, queries);
  EXPECT_EQ(RunAll(forwards, queries), expected) << "the same map again";

  TileMap backwards;
  testmaps::Fill(backwards, grid);
  EXPECT_EQ(RunAll(backwards, queries, /*reversed=*/true), expected) << "another order";

  // Across the wrap of the search stamp, old stamps must not pass for new ones.
  TileMap wrapping;
  testmaps::Fill(wrapping, grid);
  (void)RunAll(wrapping, queries);
  TileMapTestPeer::SetSearchStamp(wrapping, PathSearchGrid::kMaxStamp - 5);
  EXPECT_EQ(RunAll(wrapping, queries), expected) << "across the stamp wrap";
  EXPECT_LT(TileMapTestPeer::SearchStamp(wrapping), 1000u);
}

TEST_P(TileMapGenerated, IslandNumbersAgreeWithTheSearch) {
  const GeneratedCase c = GetParam();
  int numberedMaps = 0;
  for (uint32_t seed = 11; seed <= 14; ++seed) {
    const GridMap grid = testmaps::Generate(c.width, c.height, c.density, seed, c.walls);
    const auto islands = testmaps::Islands(grid);
    if (!islands) continue;  // more islands than a cell record holds
    ++numberedMaps;
    TileMap plain, numbered;
    testmaps::Fill(plain, grid);
    testmaps::Fill(numbered, grid, &*islands);
    const auto queries = RandomQueries(grid, seed, 50);
    // Correct island numbers only spare searches; the paths stay the same.
    EXPECT_EQ(RunAll(numbered, queries), RunAll(plain, queries));
    for (const Query& q : queries) {
      const bool reachable = Reachable(grid, q.sx / 20, q.sy / 20)[std::size_t((q.ey / 20) * grid.width + q.ex / 20)];
      EXPECT_EQ(numbered.IsConnectedPixel(q.sx, q.sy, q.ex, q.ey), reachable);
    }
  }
  if (numberedMaps == 0) GTEST_SKIP() << "every map had more than 255 islands";
}

INSTANTIATE_TEST_SUITE_P(Maps, TileMapGenerated,
                         ::testing::Values(GeneratedCase{32, 32, 0.10, 2}, GeneratedCase{32, 32, 0.30, 0},
                                           GeneratedCase{31, 17, 0.40, 1}, GeneratedCase{96, 80, 0.20, 4},
                                           GeneratedCase{128, 128, 0.05, 6}));

/// Scenario problems of one benchmark map, every step-th, at cell centres.
void CheckBenchmarkMap(const std::filesystem::path& mapFile, int maxProblems) {
  const auto grid = testmaps::LoadMovingAiMap(mapFile);
  ASSERT_TRUE(grid.has_value()) << mapFile;
  auto problems = testmaps::LoadScenario(mapFile.string() + ".scen");
  ASSERT_FALSE(problems.empty());
  TileMap map;
  testmaps::Fill(map, *grid);
  std::vector<Query> queries;
  const std::size_t step = std::max<std::size_t>(1, problems.size() / std::size_t(maxProblems));
  for (std::size_t i = 0; i < problems.size(); i += step) {
    const auto& p = problems[i];
    queries.push_back({testmaps::CellCentre(p.startX), testmaps::CellCentre(p.startY), testmaps::CellCentre(p.goalX),
                       testmaps::CellCentre(p.goalY)});
  }
  const auto results = RunAll(map, queries);
  int found = 0;
  for (std::size_t i = 0; i < queries.size(); ++i) {
    SCOPED_TRACE(mapFile.filename().string() + " problem " + std::to_string(i * step));
    // Scenario problems are solvable; only the raw path bound may refuse one (long maze paths).
    if (!results[i]) continue;
    ++found;
    ExpectWalkable(map, queries[i], *results[i]);
  }
  EXPECT_GT(found, 0);
  EXPECT_EQ(RunAll(map, queries, /*reversed=*/true), results);
}

TEST(TileMap, PathsOnTheArenaMap) {
  const auto file = RepoRoot() / "tests" / "host" / "map" / "data" / "arena.map";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "test data not found at " << file;
  CheckBenchmarkMap(file, 200);
}

TEST(TileMap, PathsOnTheSharedBenchmarkMaps) {
  const auto dir = SharedMapDir();
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no benchmark maps at " << dir;
  int maps = 0;
  for (const char* name : {"brc202d.map", "random512-25-0.map", "8room_000.map", "maze512-8-0.map", "orz700d.map"}) {
    if (!std::filesystem::exists(dir / name)) continue;
    ++maps;
    CheckBenchmarkMap(dir / name, 40);
  }
  if (maps == 0) GTEST_SKIP() << "no benchmark maps at " << dir;
}

}  // namespace
}  // namespace game
