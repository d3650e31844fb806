#include "apps/morlune-pack/SampleMap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/morlune-pack/JpegWriter.h"
#include "apps/morlune-pack/PackError.h"
#include "engine/platform/FileUtil.h"

namespace pack {

namespace {

constexpr int32_t kCell = 20;  // TileMap's cell side in map pixels

uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x85EBCA6Bu;
  h ^= h >> 16;
  return h;
}

float Lattice(int32_t x, int32_t y, uint32_t seed) { return float(Hash(x, y, seed) & 0xFFFF) / 65535.0f; }

float Smooth(float t) { return t * t * (3 - 2 * t); }

float ValueNoise(float x, float y, uint32_t seed) {
  const int32_t ix = int32_t(std::floor(x)), iy = int32_t(std::floor(y));
  const float fx = Smooth(x - float(ix)), fy = Smooth(y - float(iy));
  const float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
  const float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Height 0 … 1 at map pixel (x, y): four octaves, the largest about 900 pixels across.
float Height(float x, float y, uint32_t seed) {
  float h = 0, amp = 0.55f, freq = 1.0f / 900;
  for (int o = 0; o < 4; ++o) {
    h += amp * ValueNoise(x * freq, y * freq, seed + uint32_t(o));
    amp *= 0.45f;
    freq *= 2.3f;
  }
  return h / (0.55f + 0.2475f + 0.111375f + 0.05011875f);
}

enum Ground : uint8_t { Water, Sand, Grass, Forest, Rock };

Ground GroundAt(float h, float detail) {
  if (h < 0.34f) return Water;
  if (h < 0.39f) return Sand;
  if (h > 0.74f) return Rock;
  if (h > 0.62f && detail > 0.55f) return Forest;
  return Grass;
}

void Write(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (std::string error = velmar::FileUtil::WriteAtomic(file.string(), bytes); !error.empty()) {
    throw PackError(Printable(file.string()) + ": " + error);
  }
}

}  // namespace

void WriteSampleMap(const SampleMapOptions& o) {
  if (o.width < 200 || o.height < 200 || o.width > 16384 || o.height > 16384 ||
      int64_t(o.width) * o.height > (int64_t(1) << 25)) {
    throw PackError("sample-map: the picture must be 200 … 16384 pixels a side and at most 32 Mpixels");
  }
  const int32_t cols = (o.width + kCell - 1) / kCell;
  const int32_t rows = (o.height + kCell - 1) / kCell;
  const uint32_t detailSeed = o.seed + 100;
  // The grid first: one ground per cell, from the height at its centre.
  std::vector<Ground> ground(size_t(cols) * size_t(rows));
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < cols; ++c) {
      const float x = float(c * kCell + kCell / 2), y = float(r * kCell + kCell / 2);
      ground[size_t(r) * cols + c] = GroundAt(Height(x, y, o.seed), ValueNoise(x / 120, y / 120, detailSeed));
    }
  }
  auto walkable = [&](int32_t c, int32_t r) {
    const Ground g = ground[size_t(r) * cols + c];
    return g != Water && g != Rock;
  };
  // Islands: 8-connected walkable areas (path finding steps diagonally), the largest numbered first. Areas
  // past number 255, or of fewer than 40 cells, become blocked: unreachable specks are of no use to a walker.
  std::vector<int32_t> label(ground.size(), 0);
  std::vector<std::pair<int32_t, size_t>> areas;  // label, size
  std::vector<int32_t> stack;
  int32_t next = 0;
  for (int32_t start = 0; start < int32_t(ground.size()); ++start) {
    if (label[start] != 0 || !walkable(start % cols, start / cols)) continue;
    ++next;
    size_t size = 0;
    stack.push_back(start);
    label[start] = next;
    while (!stack.empty()) {
      const int32_t i = stack.back();
      stack.pop_back();
      ++size;
      const int32_t c = i % cols, r = i / cols;
      for (int32_t dr = -1; dr <= 1; ++dr) {
        for (int32_t dc = -1; dc <= 1; ++dc) {
          const int32_t nc = c + dc, nr = r + dr;
          if (nc < 0 || nr < 0 || nc >= cols || nr >= rows || !walkable(nc, nr)) continue;
          const int32_t j = nr * cols + nc;
          if (label[j] != 0) continue;
          label[j] = next;
          stack.push_back(j);
        }
      }
    }
    areas.push_back({next, size});
  }
  std::sort(areas.begin(), areas.end(), [](auto& a, auto& b) { return a.second > b.second; });
  std::vector<uint8_t> island(size_t(next) + 1, 0);
  for (size_t k = 0; k < areas.size() && k < 255; ++k) {
    if (areas[k].second >= 40) island[size_t(areas[k].first)] = uint8_t(k + 1);
  }
  if (areas.empty()) throw PackError("sample-map: the seed gives a map without land; try another --seed");

  // Spawn and teleports on the largest island: the walkable cells nearest to the centre and to two corners.
  auto nearest = [&](float fx, float fy) {
    int32_t best = -1;
    float bestD = 1e30f;
    for (int32_t i = 0; i < int32_t(ground.size()); ++i) {
      if (label[i] == 0 || island[size_t(label[i])] != 1) continue;
      const float dx = float(i % cols) - fx * float(cols), dy = float(i / cols) - fy * float(rows);
      if (dx * dx + dy * dy < bestD) bestD = dx * dx + dy * dy, best = i;
    }
    return best;
  };
  const int32_t spawn = nearest(0.5f, 0.5f);
  const int32_t tpA = nearest(0.2f, 0.25f);
  const int32_t tpB = nearest(0.8f, 0.75f);
  auto centre = [&](int32_t i) { return std::pair<int32_t, int32_t>{(i % cols) * kCell + kCell / 2, (i / cols) * kCell + kCell / 2}; };
  const auto [sx, sy] = centre(spawn);

  // Grid data: cell sizes, then (flags, island) per cell, rows from the top. Forest hides a unit
  // (transparent), sand is terrain 1, the ground within 6 cells of the spawn is a safe zone.
  std::vector<uint8_t> grid{0, kCell, 0, kCell};
  grid.reserve(4 + ground.size() * 2);
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < cols; ++c) {
      const size_t i = size_t(r) * cols + c;
      const uint8_t isl = label[i] != 0 ? island[size_t(label[i])] : 0;
      uint8_t flags = 0;
      if (ground[i] == Forest) flags |= 1;
      const int32_t dc = c - spawn % cols, dr = r - spawn / cols;
      if (dc * dc + dr * dr <= 36) flags |= 2;
      if (ground[i] == Sand) flags |= 4;
      grid.push_back(flags);
      grid.push_back(isl);
    }
  }
  Write(o.grid, grid);

  // The picture, drawn from the same heights pixel by pixel, with the blocked specks drawn as rock.
  std::vector<uint8_t> rgb(size_t(o.width) * size_t(o.height) * 3);
  for (int32_t y = 0; y < o.height; ++y) {
    for (int32_t x = 0; x < o.width; ++x) {
      const float h = Height(float(x), float(y), o.seed);
      const float detail = ValueNoise(float(x) / 120, float(y) / 120, detailSeed);
      const float grain = Lattice(x, y, o.seed + 7) * 0.12f - 0.06f;
      Ground g = GroundAt(h, detail);
      const size_t ci = size_t(std::min(y / kCell, rows - 1)) * cols + size_t(std::min(x / kCell, cols - 1));
      if ((g != Water && g != Rock) && (label[ci] == 0 || island[size_t(label[ci])] == 0) && ground[ci] != Water) g = Rock;
      float r, gr, b;
      switch (g) {
        case Water: r = 0.12f, gr = 0.32f + (h - 0.2f) * 0.6f, b = 0.62f + h * 0.3f; break;
        case Sand: r = 0.86f, gr = 0.78f, b = 0.52f; break;
        case Grass: r = 0.30f + (h - 0.4f) * 0.3f, gr = 0.58f - (h - 0.4f) * 0.4f, b = 0.24f; break;
        case Forest: r = 0.12f, gr = 0.36f, b = 0.16f; break;
        default: r = gr = b = std::max(0.42f, 0.50f + (h - 0.74f) * 0.8f); break;
      }
      uint8_t* px = &rgb[(size_t(y) * o.width + x) * 3];
      px[0] = uint8_t(std::clamp(r + grain, 0.0f, 1.0f) * 255);
      px[1] = uint8_t(std::clamp(gr + grain, 0.0f, 1.0f) * 255);
      px[2] = uint8_t(std::clamp(b + grain, 0.0f, 1.0f) * 255);
    }
  }
  // A red north marker at the top-left and rings at the teleports: the picture's orientation and the
  // teleports are easy to see on screen.
  auto disc = [&](int32_t cx, int32_t cy, int32_t radius, int32_t inner, uint8_t cr, uint8_t cg, uint8_t cb) {
    for (int32_t y = std::max(0, cy - radius); y < std::min(o.height, cy + radius); ++y) {
      for (int32_t x = std::max(0, cx - radius); x < std::min(o.width, cx + radius); ++x) {
        const int32_t d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d2 > radius * radius || d2 < inner * inner) continue;
        uint8_t* px = &rgb[(size_t(y) * o.width + x) * 3];
        px[0] = cr, px[1] = cg, px[2] = cb;
      }
    }
  };
  disc(60, 60, 40, 0, 220, 30, 30);
  for (int32_t tp : {tpA, tpB}) {
    const auto [tx, ty] = centre(tp);
    disc(tx, ty, 40, 28, 170, 60, 220);
  }
  Write(o.picture, EncodeJpeg(rgb, o.width, o.height, 92));

  nlohmann::ordered_json meta = {
      {"width", o.width},
      {"height", o.height},
      {"spawn", {sx, sy}},
      {"teleports", {{{"id", 1}, {"pos", {centre(tpA).first, centre(tpA).second}}, {"to", 2}},
                     {{"id", 2}, {"pos", {centre(tpB).first, centre(tpB).second}}, {"to", 1}}}}};
  const std::string text = meta.dump(2) + "\n";
  // Beside the grid data under a name of its own: "1.json" would make the same bundle as "1.bytes".
  const std::filesystem::path metaFile = o.grid.parent_path() / (o.grid.stem().string() + "_meta.json");
  Write(metaFile, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  if (!o.module.empty()) {
    const std::string js = "// Generated by morlune-pack sample-map: the map's size, spawn point and teleports.\nexports.map = " +
                           meta.dump(2) + ";\n";
    Write(o.module, std::span(reinterpret_cast<const uint8_t*>(js.data()), js.size()));
  }
}

}  // namespace pack
