// Quaternion: a rotation. Euler angles are in degrees and apply about z, then
// x, then y (each about the fixed world axes), the engine's convention.
#pragma once

#include "engine/core/Vector.h"

namespace velmar {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() noexcept = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) noexcept : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() noexcept { return {0, 0, 0, 1}; }

  /// Rotation by `angleDeg` degrees about `axis` (need not be normalised).
  static Quaternion AngleAxis(float angleDeg, Vector3 axis) noexcept;
  /// Rotation from Euler angles in degrees (z, then x, then y).
  static Quaternion Euler(float xDeg, float yDeg, float zDeg) noexcept;
  static Quaternion Euler(Vector3 deg) noexcept { return Euler(deg.x, deg.y, deg.z); }
  /// Rotation whose forward (z) axis points along `forward` and whose up axis is
  /// as close to `up` as possible. A zero forward gives the identity.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up()) noexcept;
  /// Spherical interpolation along the shorter arc; t is clamped to 0 … 1.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) noexcept;
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) noexcept;
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) noexcept;
  /// Inverse rotation; for a unit quaternion the conjugate. A zero quaternion gives itself.
  static constexpr Quaternion Inverse(Quaternion q) noexcept {
    float n = Dot(q, q);
    if (n == 0.0f) return q;
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
  }
  static constexpr float Dot(Quaternion a, Quaternion b) noexcept {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  /// Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b) noexcept;
  /// Rotation that turns direction `from` into direction `to`.
  static Quaternion FromToRotation(Vector3 from, Vector3 to) noexcept;

  /// Euler angles in degrees, each in [0, 360), with Euler(eulerAngles()) the same rotation. At x = ±90°
  /// (gimbal lock) the free angle goes into y and z is 0.
  [[nodiscard]] Vector3 eulerAngles() const noexcept;
  [[nodiscard]] Quaternion normalized() const noexcept;

  constexpr Quaternion operator*(Quaternion r) const noexcept {
    return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
            w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
  }
  /// Rotates a vector.
  constexpr Vector3 operator*(Vector3 v) const noexcept {
    // t = 2 * cross(q.xyz, v); v' = v + w * t + cross(q.xyz, t)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
  }
  /// Equal when the rotations are the same within a small tolerance (q and -q are the same rotation).
  bool operator==(Quaternion o) const noexcept {
    float d = Dot(*this, o);
    return d > 1.0f - 1e-6f || d < -1.0f + 1e-6f;
  }
};

}  // namespace velmar
