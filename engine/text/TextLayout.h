// TextLayout: lays a UTF-8 string out in a rectangle with a font: rich-text tags, line breaking (words,
// CJK, hard breaks), wrap or overflow, truncation, line spacing, nine-way alignment, best fit; the result
// is one quad per visible glyph with its atlas coordinates and colour. One object is reused for many texts
// and keeps its buffers, so laying a text out again allocates nothing once they have grown. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/CharacterInfo.h"
#include "engine/core/Color32.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace velmar {

class Font;

struct TextSettings {
  Font* font = nullptr;
  int32_t fontSize = 14;  // canvas units
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;  // multiple of the font's line height between baselines
  float alignX = 0.0f;       // 0 left, 0.5 centre, 1 right
  float alignY = 1.0f;       // 1 top, 0.5 middle, 0 bottom
  bool wrap = true;          // break lines at the rectangle's width (else they overflow it)
  bool truncate = true;      // leave out lines that reach below the rectangle (else they overflow it)
  bool richText = true;
  bool alignByGeometry = false;  // align lines by their glyphs' pixels instead of their advances
  bool bestFit = false;          // choose the largest size in minSize … maxSize at which the text fits
  int32_t minSize = 10, maxSize = 40;
  Color32 color{50, 50, 50, 255};
  Rect rect;                   // where the text goes, in local units (y up)
  float pixelsPerUnit = 1.0f;  // screen pixels per unit: glyphs are rendered at fontSize × this, then scaled
};

/// One glyph to draw: an axis-aligned quad in local units (italic slant is in the glyph's pixels).
struct GlyphQuad {
  Vector2 min, max;
  Vector2 uvBottomLeft, uvBottomRight, uvTopRight, uvTopLeft;
  Color32 color;
  int32_t character = 0;  // index of the code point in the text (tags count as characters)
};

struct TextLine {
  int32_t firstCharacter = 0;   // index of the code point that starts the line
  float top = 0, baseline = 0;  // local y of the line's top and baseline
  float width = 0;              // width the line is aligned by
  float height = 0;             // ascent + descent of its largest glyphs
};

class TextLayout {
 public:
  /// Lays `text` out; the results stay valid until the next call. A null font gives no quads and no lines.
  void Generate(const TextSettings& settings, std::string_view text);
  /// Width of the widest line with no wrapping, and the height of all lines with wrapping at the rectangle's
  /// width, nothing truncated, at settings.fontSize (the sizes layout groups ask a text for).
  [[nodiscard]] float PreferredWidth(const TextSettings& settings, std::string_view text);
  [[nodiscard]] float PreferredHeight(const TextSettings& settings, std::string_view text);

  [[nodiscard]] const std::vector<GlyphQuad>& quads() const noexcept { return quads_; }
  /// The visible lines, top first.
  [[nodiscard]] const std::vector<TextLine>& lines() const noexcept { return lines_; }
  /// The font size used: settings.fontSize, or what best fit chose.
  [[nodiscard]] int32_t fontSizeUsed() const noexcept { return sizeUsed_; }
  /// Size of the visible block: its widest line and its height.
  [[nodiscard]] float blockWidth() const noexcept { return blockWidth_; }
  [[nodiscard]] float blockHeight() const noexcept { return blockHeight_; }
  /// Code points of the last text, tags included (what GlyphQuad::character counts).
  [[nodiscard]] size_t characterCount() const noexcept { return codePoints_.size(); }

 private:
  struct Item {  // one code point that is not part of a tag
    char32_t c;
    int32_t character;
    int32_t size;  // 0: the text's size
    FontStyle style;
    Color32 color;
    // Filled by Measure, in units:
    float advance, minX, minY, width, height;
  };
  struct Line {
    size_t begin, end;  // items [begin, end)
    float width, ascent, descent, lineHeight;
  };

  void Parse(const TextSettings& s, std::string_view text);
  void Measure(const TextSettings& s, int32_t size);
  void Break(const TextSettings& s, int32_t size, float limit);
  [[nodiscard]] float TotalHeight(const TextSettings& s, size_t lineCount) const;
  [[nodiscard]] bool Fits(const TextSettings& s, int32_t size);
  void Emit(const TextSettings& s, int32_t size);
  [[nodiscard]] LineMetrics Metrics(Font& font, int32_t pixelSize);
  [[nodiscard]] int32_t PixelSizeOf(const TextSettings& s, const Item& it, int32_t size) const noexcept;
  [[nodiscard]] float AdvanceAt(const Item& it, float pen) const noexcept;
  void FinishLine(const TextSettings& s, int32_t size, size_t begin, size_t end);

  std::u32string codePoints_;
  std::vector<Item> items_;
  std::vector<Line> breaks_;
  std::vector<GlyphQuad> quads_;
  std::vector<TextLine> lines_;
  std::vector<size_t> quadItems_;  // the item each quad draws
  std::vector<Color32> colorStack_;
  std::vector<int32_t> sizeStack_;
  std::vector<std::pair<int32_t, LineMetrics>> metricsCache_;
  Font* metricsFont_ = nullptr;
  int32_t sizeUsed_ = 0;
  float blockWidth_ = 0, blockHeight_ = 0;
};

}  // namespace velmar
