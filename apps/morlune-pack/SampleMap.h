// SampleMap: a generated world map for trying the tile pipeline and for the demo — a picture of meadows, sand,
// water and stone paths with its map grid data for TileMap (water and rocks blocked, islands numbered) and
// its teleport points, all from one seed.
#pragma once

#include <cstdint>
#include <filesystem>

namespace pack {

struct SampleMapOptions {
  std::filesystem::path picture;  ///< JPEG written here
  std::filesystem::path grid;     ///< map grid data written here (big-endian, 20-pixel cells)
  int32_t width = 5120;
  int32_t height = 3840;
  uint32_t seed = 1;
  std::filesystem::path module;  ///< optional: the meta also as a script module ("exports.map = {…};")
};

/// Writes the picture, the grid data and beside it GRIDSTEM_meta.json ({"width", "height", "spawn": [x, y],
/// "teleports": [{"id", "pos": [x, y], "to"}]}, map pixels). Throws PackError.
void WriteSampleMap(const SampleMapOptions& options);

}  // namespace pack
