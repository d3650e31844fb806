// Text: a UI element that shows a string. Glyph layout does not exist yet (fonts are only their file bytes), so the
// mesh is one quad per visible character on a fixed grid (advance fontSize / 2, line height fontSize ×
// lineSpacing), lines broken at "\n" only, the block placed in the rectangle by `alignment`. Rich-text
// markup is not interpreted here (UIText does its own).
#pragma once

#include <string>

#include "engine/assets/Font.h"
#include "engine/core/Ref.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/TextAnchor.h"

namespace velmar {

class FieldTable;

/// The numbers are fixed (templates and scripts store them).
enum class FontStyle : int32_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };

class Text : public MaskableGraphic {
  VELMAR_OBJECT(Text, MaskableGraphic)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  Text();

  /// UTF-8 text.
  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  void SetText(std::string text);
  /// The font; held strongly. Not used for the placeholder mesh yet.
  [[nodiscard]] const Ref<Font>& font() const noexcept { return font_; }
  void SetFont(Ref<Font> font);
  /// Size in canvas units (pixels at scale factor 1); at least 0.
  [[nodiscard]] int32_t fontSize() const noexcept { return fontSize_; }
  void SetFontSize(int32_t size);
  [[nodiscard]] FontStyle fontStyle() const noexcept { return fontStyle_; }
  void SetFontStyle(FontStyle style);
  [[nodiscard]] TextAnchor alignment() const noexcept { return alignment_; }
  void SetAlignment(TextAnchor a);
  [[nodiscard]] HorizontalWrapMode horizontalOverflow() const noexcept { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode m);
  [[nodiscard]] VerticalWrapMode verticalOverflow() const noexcept { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode m);
  /// Multiple of the font's line height between baselines.
  [[nodiscard]] float lineSpacing() const noexcept { return lineSpacing_; }
  void SetLineSpacing(float s);
  [[nodiscard]] bool supportRichText() const noexcept { return supportRichText_; }
  void SetSupportRichText(bool on);
  [[nodiscard]] bool alignByGeometry() const noexcept { return alignByGeometry_; }
  void SetAlignByGeometry(bool on);

  /// Size the text needs, in canvas units, with the placeholder metrics.
  [[nodiscard]] virtual float preferredWidth() const;
  [[nodiscard]] virtual float preferredHeight() const;

 protected:
  void OnPopulateMesh(UIMeshBuilder& vh) override;

 private:
  void Changed();  // settings that move glyphs: layout and mesh

  std::string text_;
  Ref<Font> font_;
  int32_t fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  float lineSpacing_ = 1.0f;
  bool supportRichText_ = true;
  bool alignByGeometry_ = false;
};

}  // namespace velmar
