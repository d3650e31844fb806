// Fuzzes map grid data: TileMap.SetTileData reading from a ByteArray (any cell sizes, map sizes, byte order
// and record bytes), then the path searches on whatever grid that built. Checks what must hold for any data:
// the buffer moves exactly past the records it gave, and a path found ends at the exact end pixel.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "host/base/ByteArray.h"
#include "host/map/TileMap.h"

namespace {

/// Input layout: 2 bytes map width, 2 bytes map height (pixels, little-endian, may be zero or negative),
/// 1 byte meter size, 1 byte options (bit 0: little-endian integers), 8 bytes of query points, then the
/// map grid data itself.
constexpr size_t kHeader = 14;

int32_t Signed16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

/// A pixel coordinate in and a little around a map `extent` pixels wide.
int32_t Around(uint8_t b, int32_t extent) { return int32_t(b) * (extent + 40) / 255 - 20; }

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    velmar::Log::SetEchoToStderr(false);
    return true;
  }();
  (void)quiet;
  if (size < kHeader) return 0;
  const int32_t mapWidth = Signed16(data);
  const int32_t mapHeight = Signed16(data + 2);
  const int32_t meterSize = data[4];
  const bool littleEndian = (data[5] & 1) != 0;
  const uint8_t* points = data + 6;

  const std::vector<uint8_t> grid(data + kHeader, data + size);
  game::ByteArray reader(&grid, nullptr);
  reader.useLittleEndian = littleEndian;
  game::TileMap map;
  map.SetTileData(mapWidth, mapHeight, meterSize, reader);
  Check(reader.ReadPosition() >= 0 && reader.ReadPosition() <= reader.ReadLength());
  if (map.Rows() == 0) return 0;
  Check(reader.ReadPosition() == 4 + 2 * int64_t(map.Rows()) * map.Columns());

  const int32_t w = map.Columns() * game::TileMap::MIN_SCENE_BLOCK_SZIE;
  const int32_t h = map.Rows() * game::TileMap::MIN_SCENE_BLOCK_SZIE;
  const int32_t sx = Around(points[0], w), sy = Around(points[1], h);
  const int32_t ex = Around(points[2], w), ey = Around(points[3], h);

  (void)map.TestWalkStraight(sx, sy, ex, ey);
  (void)map.IsConnectedPixel(sx, sy, ex, ey);
  if (auto path = map.GetPathInPixel(sx, sy, ex, ey)) {
    Check(!path->empty());
    // Legs are not checked for straight walks: arbitrary island numbers may differ along a walkable path,
    // and the straight-walk test refuses such legs by design.
    Check(path->size() < game::TileMap::MAX_TMP_PATH_NUM);
    Check(path->back().x == float(ex) && path->back().y == float(ey));
  }
  (void)map.SearchValidGrid(sx, sy, ex, ey, (points[4] & 1) != 0, (points[4] & 2) != 0);
  (void)map.SearchValidGridForJoystick(sx, sy, ex, ey);
  (void)map.SearchValidNabor({float(sx), float(sy)}, {float(Around(points[5], w)), float(Around(points[6], h))});
  map.MergeTiles(points[7] % 16);
  return 0;
}
