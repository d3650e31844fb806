// Scalar helpers shared by the math value types (the engine's Mathf).
#pragma once

#include <algorithm>
#include <cmath>

namespace velmar::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
/// Tolerance of the vector and quaternion equality operators.
inline constexpr float kEpsilon = 1e-5f;

constexpr float Clamp(float v, float lo, float hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) noexcept { return Clamp(v, 0.0f, 1.0f); }
constexpr float Lerp(float a, float b, float t) noexcept { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) noexcept { return a + (b - a) * t; }
inline bool Approximately(float a, float b) noexcept {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.17549435e-38f * 8.0f);
}
/// Wraps an angle in degrees into [0, 360).
inline float Repeat360(float deg) noexcept {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative angle plus 360 rounds to 360 itself in float; that is 0.
  return r >= 360.0f ? 0.0f : r;
}
/// Rounds to the nearest integer, halves to the even one (the engine's Mathf.Round).
inline float Round(float v) noexcept { return v - std::remainder(v, 1.0f); }
inline int RoundToInt(float v) noexcept { return static_cast<int>(Round(v)); }

}  // namespace velmar::Mathf
