// QuakeDirection: the eight directions of a camera shake on the ground plane (x across, z up the map).
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Vector.h"

namespace game {

enum class QuakeDirection : int32_t {
  Left = 0,
  Right = 1,
  Up = 2,
  Down = 3,
  LeftUp = 4,
  LeftDown = 5,
  RightUp = 6,
  RightDown = 7,
};

/// The swing vector of `d` (unit steps on x and z); nothing for a value outside the enumeration.
[[nodiscard]] constexpr std::optional<velmar::Vector3> QuakeVector(QuakeDirection d) noexcept {
  switch (d) {
    case QuakeDirection::Left: return velmar::Vector3{-1, 0, 0};
    case QuakeDirection::Right: return velmar::Vector3{1, 0, 0};
    case QuakeDirection::Up: return velmar::Vector3{0, 0, 1};
    case QuakeDirection::Down: return velmar::Vector3{0, 0, -1};
    case QuakeDirection::LeftUp: return velmar::Vector3{-1, 0, 1};
    case QuakeDirection::LeftDown: return velmar::Vector3{-1, 0, -1};
    case QuakeDirection::RightUp: return velmar::Vector3{1, 0, 1};
    case QuakeDirection::RightDown: return velmar::Vector3{1, 0, -1};
  }
  return std::nullopt;
}

}  // namespace game
