// Test access to TileMap's scratch path and search stamp.
#pragma once

#include <cstdint>
#include <vector>

#include "host/map/TileMap.h"

namespace game {

struct TileMapTestPeer {
  static std::vector<velmar::Vector2>& Scratch(TileMap& map) { return map.m_astTmpPathPostions; }
  static void SetSearchStamp(TileMap& map, uint32_t stamp) { map.search_.SetStampForTests(stamp); }
  static uint32_t SearchStamp(const TileMap& map) { return map.search_.stamp(); }
};

}  // namespace game
