// RectOffset: integer insets of a rectangle (padding, borders, slicing margins), in pixels.
#pragma once

#include "engine/core/Rect.h"

namespace velmar {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;

  constexpr RectOffset() noexcept = default;
  constexpr RectOffset(int l, int r, int t, int b) noexcept : left(l), right(r), top(t), bottom(b) {}

  [[nodiscard]] constexpr int horizontal() const noexcept { return left + right; }
  [[nodiscard]] constexpr int vertical() const noexcept { return top + bottom; }

  /// Grows `r` by the offsets (y grows downward in GUI space, so `top` moves y).
  [[nodiscard]] constexpr Rect Add(Rect r) const noexcept {
    return {r.x - left, r.y - top, r.width + horizontal(), r.height + vertical()};
  }
  /// Shrinks `r` by the offsets; the inverse of Add.
  [[nodiscard]] constexpr Rect Remove(Rect r) const noexcept {
    return {r.x + left, r.y + top, r.width - horizontal(), r.height - vertical()};
  }

  constexpr bool operator==(const RectOffset&) const noexcept = default;
};

}  // namespace velmar
