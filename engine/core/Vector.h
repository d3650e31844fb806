// Vector2, Vector3, Vector4: the engine's float vectors (plain value types).
// Equality is approximate (squared distance below 1e-10), as game code expects.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"

namespace velmar {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() noexcept = default;
  constexpr Vector2(float x_, float y_) noexcept : x(x_), y(y_) {}

  static constexpr Vector2 zero() noexcept { return {0, 0}; }
  static constexpr Vector2 one() noexcept { return {1, 1}; }
  static constexpr Vector2 up() noexcept { return {0, 1}; }
  static constexpr Vector2 down() noexcept { return {0, -1}; }
  static constexpr Vector2 right() noexcept { return {1, 0}; }
  static constexpr Vector2 left() noexcept { return {-1, 0}; }

  constexpr Vector2 operator+(Vector2 o) const noexcept { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const noexcept { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const noexcept { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const noexcept { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const noexcept { return {x / s, y / s}; }
  /// Component-wise product and quotient, as the engine's Vector2 has them.
  constexpr Vector2 operator*(Vector2 o) const noexcept { return {x * o.x, y * o.y}; }
  constexpr Vector2 operator/(Vector2 o) const noexcept { return {x / o.x, y / o.y}; }
  friend constexpr Vector2 operator*(float s, Vector2 v) noexcept { return v * s; }
  constexpr Vector2& operator+=(Vector2 o) noexcept { return *this = *this + o; }
  constexpr Vector2& operator-=(Vector2 o) noexcept { return *this = *this - o; }
  constexpr Vector2& operator*=(float s) noexcept { return *this = *this * s; }
  constexpr Vector2& operator/=(float s) noexcept { return *this = *this / s; }
  constexpr bool operator==(Vector2 o) const noexcept { return (*this - o).sqrMagnitude() < 1e-10f; }

  [[nodiscard]] constexpr float sqrMagnitude() const noexcept { return x * x + y * y; }
  [[nodiscard]] float magnitude() const noexcept { return std::sqrt(sqrMagnitude()); }
  [[nodiscard]] Vector2 normalized() const noexcept {
    float m = magnitude();
    return m > Mathf::kEpsilon ? *this / m : zero();
  }
  static constexpr float Dot(Vector2 a, Vector2 b) noexcept { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) noexcept { return (a - b).magnitude(); }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) noexcept {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) noexcept {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) noexcept { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Min(Vector2 a, Vector2 b) noexcept { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) noexcept { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
  /// Moves `current` toward `target` by at most `maxDelta`.
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) noexcept {
    Vector2 d = target - current;
    float dist = d.magnitude();
    if (dist == 0.0f || (maxDelta >= 0 && dist <= maxDelta)) return target;
    return current + d / dist * maxDelta;
  }
  /// Unsigned angle between two vectors in degrees (0 … 180).
  static float Angle(Vector2 a, Vector2 b) noexcept {
    float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() noexcept = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) noexcept : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) noexcept : x(v.x), y(v.y), z(0) {}
  constexpr explicit operator Vector2() const noexcept { return {x, y}; }

  static constexpr Vector3 zero() noexcept { return {0, 0, 0}; }
  static constexpr Vector3 one() noexcept { return {1, 1, 1}; }
  static constexpr Vector3 up() noexcept { return {0, 1, 0}; }
  static constexpr Vector3 down() noexcept { return {0, -1, 0}; }
  static constexpr Vector3 right() noexcept { return {1, 0, 0}; }
  static constexpr Vector3 left() noexcept { return {-1, 0, 0}; }
  static constexpr Vector3 forward() noexcept { return {0, 0, 1}; }
  static constexpr Vector3 back() noexcept { return {0, 0, -1}; }

  constexpr Vector3 operator+(Vector3 o) const noexcept { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const noexcept { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const noexcept { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const noexcept { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const noexcept { return {x / s, y / s, z / s}; }
  friend constexpr Vector3 operator*(float s, Vector3 v) noexcept { return v * s; }
  constexpr Vector3& operator+=(Vector3 o) noexcept { return *this = *this + o; }
  constexpr Vector3& operator-=(Vector3 o) noexcept { return *this = *this - o; }
  constexpr Vector3& operator*=(float s) noexcept { return *this = *this * s; }
  constexpr Vector3& operator/=(float s) noexcept { return *this = *this / s; }
  constexpr bool operator==(Vector3 o) const noexcept { return (*this - o).sqrMagnitude() < 1e-10f; }

  [[nodiscard]] constexpr float sqrMagnitude() const noexcept { return x * x + y * y + z * z; }
  [[nodiscard]] float magnitude() const noexcept { return std::sqrt(sqrMagnitude()); }
  [[nodiscard]] Vector3 normalized() const noexcept {
    float m = magnitude();
    return m > Mathf::kEpsilon ? *this / m : zero();
  }
  static constexpr float Dot(Vector3 a, Vector3 b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) noexcept {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) noexcept { return (a - b).magnitude(); }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) noexcept { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Min(Vector3 a, Vector3 b) noexcept {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) noexcept {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  }
  /// Projection of `v` onto the line along `onNormal` (zero when the normal is degenerate).
  static constexpr Vector3 Project(Vector3 v, Vector3 onNormal) noexcept {
    float sq = onNormal.sqrMagnitude();
    return sq < 1e-15f ? zero() : onNormal * (Dot(v, onNormal) / sq);
  }
  static constexpr Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) noexcept {
    return v - Project(v, planeNormal);
  }
  /// Mirror of `dir` in the plane with unit normal `normal`.
  static constexpr Vector3 Reflect(Vector3 dir, Vector3 normal) noexcept {
    return dir - normal * (2.0f * Dot(normal, dir));
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) noexcept {
    float sq = v.sqrMagnitude();
    return sq > maxLength * maxLength ? v / std::sqrt(sq) * maxLength : v;
  }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) noexcept {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) noexcept {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  /// Moves `current` toward `target` by at most `maxDelta`.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) noexcept {
    Vector3 d = target - current;
    float dist = d.magnitude();
    // A negative maxDelta moves away from the target, as the engine's version does.
    if (dist == 0.0f || (maxDelta >= 0 && dist <= maxDelta)) return target;
    return current + d / dist * maxDelta;
  }
  /// Angle between two vectors in degrees (0 … 180).
  static float Angle(Vector3 a, Vector3 b) noexcept {
    float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;

  constexpr Vector4() noexcept = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) noexcept : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(Vector3 v, float w_ = 0) noexcept : x(v.x), y(v.y), z(v.z), w(w_) {}
  constexpr explicit operator Vector3() const noexcept { return {x, y, z}; }

  static constexpr Vector4 zero() noexcept { return {0, 0, 0, 0}; }
  static constexpr Vector4 one() noexcept { return {1, 1, 1, 1}; }

  constexpr Vector4 operator+(Vector4 o) const noexcept { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(Vector4 o) const noexcept { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator-() const noexcept { return {-x, -y, -z, -w}; }
  constexpr Vector4 operator*(float s) const noexcept { return {x * s, y * s, z * s, w * s}; }
  constexpr Vector4 operator/(float s) const noexcept { return {x / s, y / s, z / s, w / s}; }
  friend constexpr Vector4 operator*(float s, Vector4 v) noexcept { return v * s; }
  constexpr bool operator==(Vector4 o) const noexcept { return (*this - o).sqrMagnitude() < 1e-10f; }
  [[nodiscard]] constexpr float sqrMagnitude() const noexcept { return x * x + y * y + z * z + w * w; }
  [[nodiscard]] float magnitude() const noexcept { return std::sqrt(sqrMagnitude()); }
  [[nodiscard]] Vector4 normalized() const noexcept {
    float m = magnitude();
    return m > Mathf::kEpsilon ? *this / m : zero();
  }
  static constexpr float Dot(Vector4 a, Vector4 b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static constexpr Vector4 Scale(Vector4 a, Vector4 b) noexcept { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
  static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) noexcept {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
};

}  // namespace velmar
