// Color32: an RGBA colour with one byte per channel, the form pixels and vertex colours are stored in.
#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/MathUtil.h"

namespace velmar {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr Color32() noexcept = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) noexcept : r(r_), g(g_), b(b_), a(a_) {}

  /// Each channel clamped to 0 … 1, scaled by 255 and rounded to nearest (halves to even, like Mathf.Round);
  /// NaN gives 0.
  static Color32 FromColor(Color c) noexcept { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
  /// Each channel divided by 255.
  [[nodiscard]] constexpr Color ToColor() const noexcept { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

  constexpr bool operator==(const Color32&) const noexcept = default;

  /// Channel-wise blend, t clamped to 0 … 1; results truncate toward zero as the engine's version does.
  static constexpr Color32 Lerp(Color32 x, Color32 y, float t) noexcept {
    t = Mathf::Clamp01(t);
    auto mix = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(p + (q - p) * t); };
    return {mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a)};
  }

 private:
  static uint8_t ToByte(float v) noexcept {
    if (!(v > 0.0f)) return 0;  // also NaN, which must not reach the integer conversion
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(Mathf::RoundToInt(v * 255.0f));
  }
};

}  // namespace velmar
