// UITextMarkup: the square-bracket markup of UIText and its colour helpers, as pure functions over the text
// in UTF-16 code units (the units script strings count, so every index here is one a script can use on its own
// string). Markup comes from other players' chat lines: nothing here reads outside the text it is given, and
// every tag consumes at least three units, so a layout over it always ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace game {

struct UITextMarkup {
  /// Recognises one tag at `index`; on success moves `index` past it and updates the state. `nomalColor` is the
  /// component's colour (its alpha goes to 24-bit colour tags), `nextColor` the colour stack.
  static bool ParseSymbol(std::u16string_view text, int32_t& index, velmar::Color nomalColor,
                          std::vector<velmar::Color>& nextColor, bool& endParse, int32_t& sub, bool& bold,
                          bool& italic, bool& underline, bool& strike, bool& ignoreColor);

  [[nodiscard]] static bool IsHex(char16_t ch) noexcept;
  /// 0–9 → 0..9; A–F, a–f → 10..15; anything else → 15.
  [[nodiscard]] static int32_t HexToDecimal(char16_t ch) noexcept;
  /// RRGGBB at `offset` (six units must be there), alpha 1.
  [[nodiscard]] static velmar::Color ParseColor24(std::u16string_view text, int32_t offset) noexcept;
  /// RRGGBBAA at `offset` (eight units must be there).
  [[nodiscard]] static velmar::Color ParseColor32(std::u16string_view text, int32_t offset) noexcept;
  /// (R << 24) | (G << 16) | (B << 8) | A, each channel × 255 rounded to nearest, ties to even.
  [[nodiscard]] static int32_t ColorToInt(velmar::Color c) noexcept;
  [[nodiscard]] static std::string EncodeColor24(velmar::Color c);
  [[nodiscard]] static std::string EncodeColor32(velmar::Color c);
  [[nodiscard]] static std::string DecimalToHex8(int32_t n);
  [[nodiscard]] static std::string DecimalToHex24(int32_t n);
  [[nodiscard]] static std::string DecimalToHex32(int32_t n);

  /// UTF-8 → UTF-16 (malformed bytes become U+FFFD) and back (a lone surrogate becomes U+FFFD).
  [[nodiscard]] static std::u16string ToUtf16(std::string_view utf8);
  [[nodiscard]] static std::string ToUtf8(std::u16string_view utf16);
};

}  // namespace game
