// AssetPriority: the twelve request lanes of the resource loader, lowest first.
// Each value is its own lane; the number also orders bundle opens on the engine's
// I/O workers, and groups of three map onto the web request's thread priorities.
#pragma once

#include <cstdint>

namespace game {

enum class AssetPriority : int32_t {
  Low1 = 0,
  Low2 = 1,
  Low3 = 2,
  BelowNormal1 = 3,
  BelowNormal2 = 4,
  BelowNormal3 = 5,
  Normal1 = 6,
  Normal2 = 7,
  Normal3 = 8,
  High1 = 9,
  High2 = 10,
  High3 = 11,
};

/// Number of lanes (values 0 … kAssetPriorityCount − 1).
inline constexpr int32_t kAssetPriorityCount = 12;

}  // namespace game
