// CharacterInfo: where one glyph of a font sits in the font's atlas and how it is placed on a line, for one
// character, pixel size and style. FontStyle: the four styles a text asks a font for.
#pragma once

#include <cstdint>

#include "engine/core/Vector.h"

namespace velmar {

/// The numbers are fixed (templates and scripts store them).
enum class FontStyle : int32_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

[[nodiscard]] constexpr bool IsBold(FontStyle s) noexcept {
  return s == FontStyle::Bold || s == FontStyle::BoldAndItalic;
}
[[nodiscard]] constexpr bool IsItalic(FontStyle s) noexcept {
  return s == FontStyle::Italic || s == FontStyle::BoldAndItalic;
}
[[nodiscard]] constexpr FontStyle MakeStyle(bool bold, bool italic) noexcept {
  return static_cast<FontStyle>((bold ? 1 : 0) | (italic ? 2 : 0));
}

/// Metrics are whole pixels at `size`, relative to the pen position on the baseline, y up.
struct CharacterInfo {
  char32_t index = 0;  // the character (a Unicode code point)
  int32_t size = 0;    // pixel size it was rendered at
  FontStyle style = FontStyle::Normal;
  int32_t minX = 0;  // left edge of the glyph's pixels from the pen
  int32_t minY = 0;  // bottom edge from the baseline (negative for descenders)
  int32_t glyphWidth = 0;
  int32_t glyphHeight = 0;
  int32_t advance = 0;  // pen movement to the next character
  // Texture coordinates of the glyph's pixels in the font's atlas (0 … 1, v up). All zero for glyphs without
  // pixels (a space).
  Vector2 uvBottomLeft, uvBottomRight, uvTopRight, uvTopLeft;

  [[nodiscard]] constexpr int32_t maxX() const noexcept { return minX + glyphWidth; }
  [[nodiscard]] constexpr int32_t maxY() const noexcept { return minY + glyphHeight; }
};

/// Vertical metrics of a font at one pixel size, whole pixels.
struct LineMetrics {
  int32_t ascent = 0;      // baseline below the line's top
  int32_t descent = 0;     // line's bottom below the baseline (positive)
  int32_t lineHeight = 0;  // baseline to baseline at line spacing 1
};

}  // namespace velmar
