// Rect: an axis-aligned 2D rectangle given by its minimum corner (x, y) and its size. Containment is
// half-open: the minimum edges are inside, the maximum edges outside, so tiled rects never share a point.
#pragma once

#include <algorithm>

#include "engine/core/Vector.h"

namespace velmar {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() noexcept = default;
  constexpr Rect(float x_, float y_, float w, float h) noexcept : x(x_), y(y_), width(w), height(h) {}
  constexpr Rect(Vector2 position, Vector2 size) noexcept : Rect(position.x, position.y, size.x, size.y) {}

  static constexpr Rect zero() noexcept { return {}; }
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) noexcept {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  // The edges follow the fields, also for a negative size (then xMax < xMin).
  [[nodiscard]] constexpr float xMin() const noexcept { return x; }
  [[nodiscard]] constexpr float xMax() const noexcept { return x + width; }
  [[nodiscard]] constexpr float yMin() const noexcept { return y; }
  [[nodiscard]] constexpr float yMax() const noexcept { return y + height; }
  [[nodiscard]] constexpr Vector2 position() const noexcept { return {x, y}; }
  [[nodiscard]] constexpr Vector2 size() const noexcept { return {width, height}; }
  [[nodiscard]] constexpr Vector2 center() const noexcept { return {x + width / 2, y + height / 2}; }
  [[nodiscard]] constexpr Vector2 min() const noexcept { return {xMin(), yMin()}; }
  [[nodiscard]] constexpr Vector2 max() const noexcept { return {xMax(), yMax()}; }

  /// Moving one edge keeps the opposite edge where it is.
  constexpr void SetXMin(float v) noexcept {
    width = x + width - v;
    x = v;
  }
  constexpr void SetXMax(float v) noexcept { width = v - x; }
  constexpr void SetYMin(float v) noexcept {
    height = y + height - v;
    y = v;
  }
  constexpr void SetYMax(float v) noexcept { height = v - y; }
  /// Moves the rect so that its centre is `c`; the size stays.
  constexpr void SetCenter(Vector2 c) noexcept {
    x = c.x - width / 2;
    y = c.y - height / 2;
  }

  /// True when xMin <= p.x < xMax and yMin <= p.y < yMax. A rect with a negative size
  /// contains nothing unless `allowInverse` lets it count its corners the other way round.
  [[nodiscard]] constexpr bool Contains(Vector2 p, bool allowInverse = false) const noexcept {
    Rect r = allowInverse ? Normalized(*this) : *this;
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
  }
  /// True when the interiors share area; rects that only touch along an edge do not overlap.
  [[nodiscard]] constexpr bool Overlaps(Rect o, bool allowInverse = false) const noexcept {
    Rect a = allowInverse ? Normalized(*this) : *this;
    if (allowInverse) o = Normalized(o);
    return o.x + o.width > a.x && o.x < a.x + a.width && o.y + o.height > a.y && o.y < a.y + a.height;
  }

  /// Point for normalized coordinates (0, 0) = min corner, (1, 1) = max corner; clamped to the rect.
  [[nodiscard]] constexpr Vector2 NormalizedToPoint(Vector2 n) const noexcept {
    return {x + width * Mathf::Clamp01(n.x), y + height * Mathf::Clamp01(n.y)};
  }
  /// Inverse of NormalizedToPoint, clamped to 0 … 1; a zero-size axis gives 0.
  [[nodiscard]] constexpr Vector2 PointToNormalized(Vector2 p) const noexcept {
    auto inv = [](float v, float lo, float size) { return size == 0 ? 0.0f : Mathf::Clamp01((v - lo) / size); };
    return {inv(p.x, x, width), inv(p.y, y, height)};
  }

  constexpr bool operator==(const Rect&) const noexcept = default;

 private:
  static constexpr Rect Normalized(Rect r) noexcept {
    return MinMaxRect(std::min(r.x, r.xMax()), std::min(r.y, r.yMax()), std::max(r.x, r.xMax()),
                      std::max(r.y, r.yMax()));
  }
};

}  // namespace velmar
