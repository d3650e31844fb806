// TileCutter: a large map picture cut into cellSize × cellSize WebP tiles under a content folder's raw tiles,
// with the small map (and optionally the back-layer pictures) beside them — what WebPMapLoader streams.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pack {

struct TileOptions {
  std::filesystem::path image;    ///< PNG, JPEG or WebP picture of the whole map
  std::filesystem::path content;  ///< content folder to write into
  int32_t cell = 256;             ///< tile side in map pixels
  int32_t id = 0;                 ///< map id
  bool lossless = false;          ///< lossless WebP tiles; else lossy at `quality`
  float quality = 85;             ///< lossy WebP quality, 0 … 100
  bool alpha = false;             ///< keep transparency (RGBA tiles, for maps shown over a back layer)
  int32_t smallMapScale = 8;      ///< the small map is the picture shrunk by this factor each way
  std::vector<std::filesystem::path> backLayers;  ///< variants 1 and 2 of the back layer (0, 1 or 2)
  int jobs = 0;                   ///< encoding threads; 0: up to 4
  bool quiet = false;
};

/// What was written, for the summary line.
struct TileResult {
  int32_t cols = 0, rows = 0, width = 0, height = 0;
  size_t bytes = 0;
};

/// Writes CONTENT/raw/tiles/{id}/{col}_{row}.bytes for every tile (row 0 at the top of the picture; the last
/// column and row are padded with the picture's edge pixels), CONTENT/map/smallMap/{id}.jpg, and
/// CONTENT/map/backLayer/{id}_{n}.jpg for each back layer; adds "raw/tiles" to pack.json's raw folders when
/// needed. Each tile is stored with its rows bottom-up (the first row of the file is the tile's bottom row),
/// the row order of the engine's textures, so the decoded buffer uploads upright as it comes. Throws
/// PackError with the file at fault.
TileResult CutTiles(const TileOptions& options);

}  // namespace pack
