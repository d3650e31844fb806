// Grid maps for the map tests and the path-finding benchmark: the Moving AI text format (.map and .map.scen),
// generated maps, and TileMaps built from either. Header-only so that bench/ can use it too.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/map/TileMap.h"

namespace game::testmaps {

/// Walkability of width × height cells, row 0 at the top.
struct GridMap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> walkable;  // [y * width + x], 1 or 0

  [[nodiscard]] bool Walkable(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < width && y < height && walkable[std::size_t(y) * width + x] != 0;
  }
};

/// One start/goal pair of a scenario file, in cells.
struct Problem {
  int32_t startX, startY, goalX, goalY;
  double optimal = 0;  ///< the scenario's optimal length (diagonal √2, no corner cutting); 0 when absent
};

/// Rows of text, '#' blocked and anything else walkable.
inline GridMap FromAscii(const std::vector<std::string>& rows) {
  GridMap map;
  map.height = int32_t(rows.size());
  map.width = rows.empty() ? 0 : int32_t(rows[0].size());
  for (const std::string& row : rows) {
    for (char c : row) map.walkable.push_back(c == '#' ? 0 : 1);
  }
  return map;
}

/// Parses a Moving AI .map file; '.', 'G' and 'S' are walkable. nullopt if the file is missing or malformed.
inline std::optional<GridMap> LoadMovingAiMap(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string word, type;
  GridMap map;
  in >> word >> type;
  if (word != "type") return std::nullopt;
  for (int i = 0; i < 2; ++i) {
    in >> word;
    if (word == "height")
      in >> map.height;
    else if (word == "width")
      in >> map.width;
    else
      return std::nullopt;
  }
  in >> word;
  if (word != "map" || map.width <= 0 || map.height <= 0) return std::nullopt;
  std::string line;
  std::getline(in, line);
  for (int32_t y = 0; y < map.height; ++y) {
    if (!std::getline(in, line) || int32_t(line.size()) < map.width) return std::nullopt;
    for (int32_t x = 0; x < map.width; ++x) {
      char c = line[std::size_t(x)];
      map.walkable.push_back(c == '.' || c == 'G' || c == 'S' ? 1 : 0);
    }
  }
  return map;
}

/// Parses a Moving AI .map.scen file; every problem in file order.
inline std::vector<Problem> LoadScenario(const std::filesystem::path& path) {
  std::vector<Problem> problems;
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return problems;  // "version 1"
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string bucket, mapName, width, height;
    Problem p{};
    if (std::getline(fields, bucket, '\t') && std::getline(fields, mapName, '\t') &&
        std::getline(fields, width, '\t') && std::getline(fields, height, '\t') &&
        (fields >> p.startX >> p.startY >> p.goalX >> p.goalY)) {
      if (!(fields >> p.optimal)) p.optimal = 0;
      problems.push_back(p);
    }
  }
  return problems;
}

/// A map with `density` of its cells blocked at random, plus a few long walls with gaps so that paths must
/// detour. Fixed by `seed`.
inline GridMap Generate(int32_t width, int32_t height, double density, uint32_t seed, int walls = 0) {
  GridMap map;
  map.width = width;
  map.height = height;
  map.walkable.assign(std::size_t(width) * height, 1);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (auto& cell : map.walkable) cell = unit(rng) < density ? 0 : 1;
  for (int w = 0; w < walls; ++w) {
    const bool vertical = (w % 2) == 0;
    const int32_t length = vertical ? height : width;
    const int32_t at = int32_t(rng() % uint32_t(vertical ? width : height));
    const int32_t gap = int32_t(rng() % uint32_t(length));
    for (int32_t k = 0; k < length; ++k) {
      if (std::abs(k - gap) < 2) continue;
      const int32_t x = vertical ? at : k, y = vertical ? k : at;
      map.walkable[std::size_t(y) * width + x] = 0;
    }
  }
  return map;
}

/// Island numbers by 8-connectivity (the path search steps diagonally even between two blocked cells);
/// nullopt when there are more islands than a cell record can hold (255).
inline std::optional<std::vector<uint8_t>> Islands(const GridMap& map) {
  std::vector<uint8_t> islands(map.walkable.size(), 0);
  std::vector<int32_t> stack;
  int next = 1;
  for (int32_t start = 0; start < int32_t(map.walkable.size()); ++start) {
    if (map.walkable[std::size_t(start)] == 0 || islands[std::size_t(start)] != 0) continue;
    if (next > 255) return std::nullopt;
    islands[std::size_t(start)] = uint8_t(next);
    stack.push_back(start);
    while (!stack.empty()) {
      const int32_t c = stack.back();
      stack.pop_back();
      const int32_t cx = c % map.width, cy = c / map.width;
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const int32_t nx = cx + dx, ny = cy + dy;
          if (!map.Walkable(nx, ny)) continue;
          const std::size_t n = std::size_t(ny) * map.width + nx;
          if (islands[n] != 0) continue;
          islands[n] = uint8_t(next);
          stack.push_back(int32_t(n));
        }
      }
    }
    ++next;
  }
  return islands;
}

/// A TileMap with the map's walkability and, if given, its island numbers; block merge run.
inline void Fill(TileMap& tileMap, const GridMap& map, const std::vector<uint8_t>* islands = nullptr) {
  tileMap.Init(map.height, map.width);
  tileMap.SetTileCollisionInfo(map.walkable);
  if (islands != nullptr) tileMap.SetTileIslandIdxInfo(*islands);
  tileMap.MergeTiles(0);
}

/// Centre pixel of a cell, as the scenario problems are posed.
[[nodiscard]] constexpr int32_t CellCentre(int32_t cell) { return cell * TileMap::MIN_SCENE_BLOCK_SZIE + 10; }

}  // namespace game::testmaps
