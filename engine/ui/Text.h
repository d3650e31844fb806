// Text: a UI element that shows a UTF-8 string in its rectangle with a font (the default font when it has
// none): rich-text tags, line breaking for Latin words and CJK, wrap or overflow, truncate or overflow, line
// spacing, nine-way alignment, best fit. Its mesh is one quad per visible glyph with texture coordinates into
// the font's atlas (mainTexture) and the glyph's colour; it rebuilds when the atlas grows or is reset.
#pragma once

#include <string>

#include "engine/assets/CharacterInfo.h"
#include "engine/assets/Font.h"
#include "engine/assets/Texture.h"
#include "engine/core/Ref.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/TextAnchor.h"

namespace velmar {

class FieldTable;

/// The numbers are fixed (templates and scripts store them).
enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };

class Text : public MaskableGraphic {
  VELMAR_OBJECT(Text, MaskableGraphic)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  Text();
  ~Text() override;

  /// UTF-8 text.
  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  void SetText(std::string text);
  /// The font set on the element; held strongly. May be null: the text then draws with Font::GetDefault().
  [[nodiscard]] const Ref<Font>& font() const noexcept { return font_; }
  void SetFont(Ref<Font> font);
  /// The font the text draws with: its own, else the default font; null only when neither is usable.
  [[nodiscard]] Ref<Font> activeFont() const;
  /// The texture the mesh's texture coordinates point into (the active font's glyph atlas); null before the
  /// first glyph was placed. Renderers bind it when they draw the text.
  [[nodiscard]] Texture* mainTexture() const override;
  /// Texts draw with the font shader: coverage from the atlas's alpha, colour from the vertices.
  [[nodiscard]] const char* defaultShaderName() const noexcept override { return "UI/Default Font"; }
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
  /// Best fit: the text is drawn at the largest size from resizeTextMinSize to resizeTextMaxSize at which it
  /// fits the rectangle (fontSize is then ignored; sizes set by <size=n> tags stay).
  [[nodiscard]] bool resizeTextForBestFit() const noexcept { return resizeTextForBestFit_; }
  void SetResizeTextForBestFit(bool on);
  [[nodiscard]] int32_t resizeTextMinSize() const noexcept { return resizeTextMinSize_; }
  void SetResizeTextMinSize(int32_t size);
  [[nodiscard]] int32_t resizeTextMaxSize() const noexcept { return resizeTextMaxSize_; }
  void SetResizeTextMaxSize(int32_t size);

  /// Width of the widest line without wrapping, in canvas units.
  [[nodiscard]] virtual float preferredWidth() const;
  /// Height of all lines wrapped at the rectangle's width (when wrapping), nothing truncated.
  [[nodiscard]] virtual float preferredHeight() const;
  /// The layout settings the text is drawn with in its rectangle now (its font, or the default font).
  /// Widgets that place things on the text (an input field's caret) lay it out with these.
  [[nodiscard]] TextSettings GenerationSettings() const;
  /// Size the last mesh was made at (fontSize, or what best fit chose).
  [[nodiscard]] int32_t fontSizeUsedForBestFit() const noexcept { return sizeUsed_; }

 protected:
  void OnPopulateMesh(UIMeshBuilder& vh) override;
  void OnEnable() override;
  void OnDisable() override;
  /// The layout settings of this text in `rect` (text, font and colour excepted: see the layout).
  [[nodiscard]] TextSettings MakeSettings(const Rect& rect, Font* font) const;

 private:
  void Changed();  // settings that move glyphs: layout and mesh
  void ListenToFont();
  void StopListening() noexcept;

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
  bool resizeTextForBestFit_ = false;
  int32_t resizeTextMinSize_ = 10;
  int32_t resizeTextMaxSize_ = 40;
  int32_t sizeUsed_ = 0;
  bool building_ = false;   // the atlas may be rebuilt by this text's own glyph requests: no second rebuild
  Ref<Font> listenedFont_;  // the font whose atlas events this text receives
  Font::ListenerId listener_ = 0;
};

}  // namespace velmar
