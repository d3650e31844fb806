// Ray: a half-line from an origin along a unit direction (camera picking, UI raycasts, physics queries).
#pragma once

#include "engine/core/Vector.h"

namespace velmar {

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};

  constexpr Ray() noexcept = default;
  /// `dir` is normalised; a zero direction stays zero (such a ray hits nothing).
  Ray(Vector3 origin_, Vector3 dir) noexcept : origin(origin_), direction(dir.normalized()) {}

  /// The point `distance` world units along the ray.
  [[nodiscard]] constexpr Vector3 GetPoint(float distance) const noexcept { return origin + direction * distance; }

  /// Distance along the ray to the plane through `planePoint` with normal `planeNormal`, or a negative value
  /// when the ray is parallel to the plane. A plane behind the origin gives a negative distance too.
  [[nodiscard]] constexpr float IntersectPlane(Vector3 planePoint, Vector3 planeNormal) const noexcept {
    const float denom = Vector3::Dot(direction, planeNormal);
    if (denom > -1e-7f && denom < 1e-7f) return -1.0f;
    return Vector3::Dot(planePoint - origin, planeNormal) / denom;
  }
};

}  // namespace velmar
