// Bounds: an axis-aligned box given by its centre and its extents (half its size). Unlike Rect, its
// faces belong to it: a point on the surface is contained and boxes that touch intersect.
#pragma once

#include "engine/core/Vector.h"

namespace velmar {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() noexcept = default;
  /// A box around `center` of full size `size`.
  constexpr Bounds(Vector3 center_, Vector3 size) noexcept : center(center_), extents(size * 0.5f) {}

  [[nodiscard]] constexpr Vector3 size() const noexcept { return extents * 2.0f; }
  [[nodiscard]] constexpr Vector3 min() const noexcept { return center - extents; }
  [[nodiscard]] constexpr Vector3 max() const noexcept { return center + extents; }
  constexpr void SetSize(Vector3 size) noexcept { extents = size * 0.5f; }
  constexpr void SetMinMax(Vector3 mn, Vector3 mx) noexcept {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }

  [[nodiscard]] constexpr bool Contains(Vector3 p) const noexcept {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  [[nodiscard]] constexpr bool Intersects(const Bounds& o) const noexcept {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  /// Grows the box just enough to hold `p`.
  constexpr void Encapsulate(Vector3 p) noexcept { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  /// Grows the box just enough to hold `o`.
  constexpr void Encapsulate(const Bounds& o) noexcept {
    Encapsulate(o.center - o.extents);
    Encapsulate(o.center + o.extents);
  }
  /// Grows the size (not the extents) by `amount` along every axis.
  constexpr void Expand(float amount) noexcept { Expand(Vector3(amount, amount, amount)); }
  constexpr void Expand(Vector3 amount) noexcept { extents += amount * 0.5f; }

  /// The point of the box nearest to `p` (`p` itself when inside).
  [[nodiscard]] constexpr Vector3 ClosestPoint(Vector3 p) const noexcept {
    return Vector3::Min(Vector3::Max(p, min()), max());
  }
  [[nodiscard]] constexpr float SqrDistance(Vector3 p) const noexcept { return (ClosestPoint(p) - p).sqrMagnitude(); }

  constexpr bool operator==(const Bounds& o) const noexcept { return center == o.center && extents == o.extents; }
};

}  // namespace velmar
