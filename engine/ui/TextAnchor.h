// TextAnchor: where text sits in its rectangle, vertically then horizontally. The numbers are fixed
// (templates and scripts store them).
#pragma once

#include <cstdint>

namespace velmar {

enum class TextAnchor : int32_t {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

/// 0 left, 0.5 centre, 1 right.
[[nodiscard]] constexpr float HorizontalFraction(TextAnchor a) noexcept {
  return static_cast<float>(static_cast<int32_t>(a) % 3) * 0.5f;
}
/// 0 bottom, 0.5 middle, 1 top.
[[nodiscard]] constexpr float VerticalFraction(TextAnchor a) noexcept {
  return 1.0f - static_cast<float>(static_cast<int32_t>(a) / 3) * 0.5f;
}

}  // namespace velmar
