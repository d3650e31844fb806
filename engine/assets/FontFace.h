// FontFace: one TrueType/OpenType face opened with FreeType from bytes in memory, rendering single glyphs at a
// pixel size and style into coverage bitmaps. Styles the face lacks are synthesised: bold by thickening the
// outline, italic by shearing it. Main thread only (FreeType faces are not thread-safe).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/CharacterInfo.h"

namespace velmar {

/// One glyph as FreeType rendered it: the metrics of CharacterInfo (no UVs) and 8-bit coverage, rows top first.
struct RenderedGlyph {
  CharacterInfo info;
  std::vector<uint8_t> coverage;  // glyphWidth × glyphHeight bytes
};

class FontFace {
 public:
  /// Opens face 0 of the font file in `bytes`, which must outlive the face (FreeType reads it in place).
  /// Null with `error` set when FreeType cannot read the file or the face has no scalable outlines.
  [[nodiscard]] static std::unique_ptr<FontFace> Open(std::span<const uint8_t> bytes, std::string& error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  /// The face's family name ("Droid Sans Fallback"), empty when it has none.
  [[nodiscard]] const std::string& familyName() const noexcept { return family_; }
  /// True when the face maps `c` to a glyph of its own (not the missing-glyph box).
  [[nodiscard]] bool HasGlyph(char32_t c) const noexcept;
  /// True when the face itself is bold (italic): asking for that style then changes nothing.
  [[nodiscard]] bool isBold() const noexcept { return bold_; }
  [[nodiscard]] bool isItalic() const noexcept { return italic_; }

  /// Ascent, descent and line height at `pixelSize` (1 … kMaxPixelSize).
  [[nodiscard]] LineMetrics Metrics(int32_t pixelSize);
  /// Renders `c` (the missing-glyph box when the face lacks it) at `pixelSize` in `style`. False only when
  /// FreeType fails on the glyph; `out` is then a glyph without pixels and zero advance.
  bool Render(char32_t c, int32_t pixelSize, FontStyle style, RenderedGlyph& out);

  /// Largest pixel size glyphs are rendered at; texts draw larger sizes by scaling these.
  static constexpr int32_t kMaxPixelSize = 256;

 private:
  struct Impl;
  explicit FontFace(std::unique_ptr<Impl> impl);
  bool SetSize(int32_t pixelSize);

  std::unique_ptr<Impl> impl_;
  std::string family_;
  bool bold_ = false;
  bool italic_ = false;
  int32_t currentSize_ = 0;
};

}  // namespace velmar
