// Color: a linear RGBA colour with float channels, nominally 0 … 1 (values outside are kept;
// HDR and intermediate sums need them). Equality is approximate, as for the vectors.
#pragma once

#include <algorithm>

#include "engine/core/MathUtil.h"
#include "engine/core/Vector.h"

namespace velmar {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;

  constexpr Color() noexcept = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) noexcept : r(r_), g(g_), b(b_), a(a_) {}
  constexpr explicit Color(Vector4 v) noexcept : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr explicit operator Vector4() const noexcept { return {r, g, b, a}; }

  static constexpr Color red() noexcept { return {1, 0, 0, 1}; }
  static constexpr Color green() noexcept { return {0, 1, 0, 1}; }
  static constexpr Color blue() noexcept { return {0, 0, 1, 1}; }
  static constexpr Color white() noexcept { return {1, 1, 1, 1}; }
  static constexpr Color black() noexcept { return {0, 0, 0, 1}; }
  /// The engine's yellow is a little warmer than (1, 1, 0): 235/255 green and 4/255 blue.
  static constexpr Color yellow() noexcept { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }
  static constexpr Color cyan() noexcept { return {0, 1, 1, 1}; }
  static constexpr Color magenta() noexcept { return {1, 0, 1, 1}; }
  static constexpr Color gray() noexcept { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color grey() noexcept { return gray(); }
  static constexpr Color clear() noexcept { return {0, 0, 0, 0}; }

  constexpr Color operator+(Color o) const noexcept { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const noexcept { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  /// Channel-wise product (tinting).
  constexpr Color operator*(Color o) const noexcept { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const noexcept { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator/(float s) const noexcept { return {r / s, g / s, b / s, a / s}; }
  friend constexpr Color operator*(float s, Color c) noexcept { return c * s; }
  constexpr Color& operator+=(Color o) noexcept { return *this = *this + o; }
  constexpr Color& operator-=(Color o) noexcept { return *this = *this - o; }
  constexpr Color& operator*=(Color o) noexcept { return *this = *this * o; }
  constexpr Color& operator*=(float s) noexcept { return *this = *this * s; }
  constexpr bool operator==(Color o) const noexcept { return Vector4(*this) == Vector4(o); }

  /// Perceived brightness (ITU-R BT.601 weights), alpha ignored.
  [[nodiscard]] constexpr float grayscale() const noexcept { return 0.299f * r + 0.587f * g + 0.114f * b; }
  [[nodiscard]] constexpr float maxColorComponent() const noexcept { return std::max({r, g, b}); }

  /// Blend from `a` to `b`; t is clamped to 0 … 1.
  static constexpr Color Lerp(Color a, Color b, float t) noexcept { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static constexpr Color LerpUnclamped(Color a, Color b, float t) noexcept {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

}  // namespace velmar
