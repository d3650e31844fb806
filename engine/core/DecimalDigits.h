// DecimalDigits: a number as its decimal significant digits, the common ground of the numeric
// formatters (integers exactly, doubles as std::to_chars gives them). Internal to engine/core.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmar::detail {

/// value = ±0.d₁d₂d₃… × 10^scale; `digits` has no leading or trailing zeros and is empty for zero.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int scale = 0;

  [[nodiscard]] bool isZero() const noexcept { return digits.empty(); }
  /// Digit `i` counted from the first significant one; '0' outside the stored ones.
  [[nodiscard]] char At(int i) const noexcept {
    return i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : '0';
  }

  static DecimalDigits FromInteger(uint64_t magnitude, bool negative);
  /// The digits of a finite `v` as std::to_chars prints them: correctly rounded, halves to even.
  /// `precision` < 0 asks for the shortest digits that read back to `v`; otherwise it is the number of
  /// decimals (fixed) or of digits after the first one (scientific).
  static DecimalDigits FromDouble(double v, std::chars_format format, int precision);
  /// Keeps the first `count` significant digits, rounding halves away from zero (0 or fewer: the
  /// number becomes 0 or one unit of the next higher place).
  void RoundHalfUp(int count);
};

}  // namespace velmar::detail
