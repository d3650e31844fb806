// TeleportInfo: one teleport point of the world map.
#pragma once

#include <cstdint>

#include "engine/core/Vector.h"

namespace game {

struct TeleportInfo {
  /// Centre of the teleport in map pixels.
  velmar::Vector2 pos;
  /// The teleport's id; 0 is reserved for "no teleport".
  int32_t id = 0;
};

}  // namespace game
