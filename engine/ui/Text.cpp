#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIEnumNames.h"

namespace velmar {

namespace {

// One layout for every text: meshes are made one at a time on the main thread, and its buffers, once grown,
// serve every later layout without allocating.
TextLayout& SharedLayout() {
  static TextLayout layout;
  return layout;
}

}  // namespace

Text::Text() { SetColor({50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f}); }

Text::~Text() { StopListening(); }

void Text::Changed() {
  SetLayoutDirty();
  SetVerticesDirty();
}

Ref<Font> Text::activeFont() const { return font_.IsAlive() ? font_ : Font::GetDefault(); }

Texture* Text::mainTexture() const {
  Ref<Font> f = activeFont();
  return f ? f->texture().Get() : nullptr;
}

void Text::ListenToFont() {
  Ref<Font> f = activeFont();
  if (f.Get() == listenedFont_.Get()) return;
  StopListening();
  if (!f) return;
  listenedFont_ = f;
  // Texture coordinates of every glyph change when the atlas grows or is reset: the mesh is made again.
  listener_ = f->AddTextureRebuiltListener([this](Font&) {
    if (!building_) SetVerticesDirty();
  });
}

void Text::StopListening() noexcept {
  if (listenedFont_.Get()) listenedFont_->RemoveTextureRebuiltListener(listener_);
  listenedFont_ = nullptr;
  listener_ = 0;
}

void Text::OnEnable() {
  MaskableGraphic::OnEnable();
  ListenToFont();
}

void Text::OnDisable() {
  MaskableGraphic::OnDisable();
  StopListening();
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

void Text::SetFont(Ref<Font> font) {
  font_ = std::move(font);
  if (isActiveAndEnabled()) ListenToFont();
  Changed();
  SetMaterialDirty();  // the texture to draw with changed
}

void Text::SetFontSize(int32_t size) {
  size = std::max(0, size);
  if (size == fontSize_) return;
  fontSize_ = size;
  Changed();
}

void Text::SetFontStyle(FontStyle style) {
  fontStyle_ = style;
  Changed();
}

void Text::SetAlignment(TextAnchor a) {
  alignment_ = a;
  Changed();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
  horizontalOverflow_ = m;
  Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
  verticalOverflow_ = m;
  Changed();
}

void Text::SetLineSpacing(float s) {
  lineSpacing_ = s;
  Changed();
}

void Text::SetSupportRichText(bool on) {
  supportRichText_ = on;
  Changed();
}

void Text::SetAlignByGeometry(bool on) {
  alignByGeometry_ = on;
  Changed();
}

void Text::SetResizeTextForBestFit(bool on) {
  resizeTextForBestFit_ = on;
  Changed();
}

void Text::SetResizeTextMinSize(int32_t size) {
  resizeTextMinSize_ = std::max(0, size);
  Changed();
}

void Text::SetResizeTextMaxSize(int32_t size) {
  resizeTextMaxSize_ = std::max(0, size);
  Changed();
}

TextSettings Text::MakeSettings(const Rect& rect, Font* font) const {
  TextSettings s;
  s.font = font;
  s.fontSize = fontSize_;
  s.fontStyle = fontStyle_;
  s.lineSpacing = lineSpacing_;
  s.alignX = HorizontalFraction(alignment_);
  s.alignY = VerticalFraction(alignment_);
  s.wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
  s.truncate = verticalOverflow_ == VerticalWrapMode::Truncate;
  s.richText = supportRichText_;
  s.alignByGeometry = alignByGeometry_;
  s.bestFit = resizeTextForBestFit_;
  s.minSize = resizeTextMinSize_;
  s.maxSize = resizeTextMaxSize_;
  s.color = Color32::FromColor(color());
  s.rect = rect;
  // Glyphs are rendered at the size they take on screen, so that a scaled canvas still shows crisp text.
  const Canvas* c = canvas();
  s.pixelsPerUnit = c && c->scaleFactor() > 0 ? c->scaleFactor() : 1.0f;
  return s;
}

TextSettings Text::GenerationSettings() const {
  Ref<Font> f = activeFont();  // the text's own font or the default one: either outlives this call
  return MakeSettings(GetPixelAdjustedRect(), f.Get());
}

float Text::preferredWidth() const {
  Ref<Font> f = activeFont();
  return SharedLayout().PreferredWidth(MakeSettings(GetPixelAdjustedRect(), f.Get()), text_);
}

float Text::preferredHeight() const {
  Ref<Font> f = activeFont();
  return SharedLayout().PreferredHeight(MakeSettings(GetPixelAdjustedRect(), f.Get()), text_);
}

void Text::OnPopulateMesh(UIMeshBuilder& vh) {
  vh.Clear();
  Ref<Font> f = activeFont();
  if (!f) return;
  if (isActiveAndEnabled()) ListenToFont();
  building_ = true;
  TextLayout& layout = SharedLayout();
  layout.Generate(MakeSettings(GetPixelAdjustedRect(), f.Get()), text_);
  building_ = false;
  sizeUsed_ = layout.fontSizeUsed();
  for (const GlyphQuad& q : layout.quads()) {
    const UIVertex quad[4] = {{{q.min.x, q.min.y, 0}, q.color, q.uvBottomLeft},
                              {{q.min.x, q.max.y, 0}, q.color, q.uvTopLeft},
                              {{q.max.x, q.max.y, 0}, q.color, q.uvTopRight},
                              {{q.max.x, q.min.y, 0}, q.color, q.uvBottomRight}};
    vh.AddUIVertexQuad(quad);
  }
}

// The font is an asset reference ({"bundle", "asset"}).
void Text::DeclareFields(FieldTable& t) {
  t.Add("text", &Text::text, &Text::SetText);
  t.Add("font", &Text::font, &Text::SetFont);
  t.Add("fontSize", &Text::fontSize, &Text::SetFontSize);
  t.Add("fontStyle", &Text::fontStyle, &Text::SetFontStyle);
  t.Add("alignment", &Text::alignment, &Text::SetAlignment);
  t.Add("horizontalOverflow", &Text::horizontalOverflow, &Text::SetHorizontalOverflow);
  t.Add("verticalOverflow", &Text::verticalOverflow, &Text::SetVerticalOverflow);
  t.Add("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing);
  t.Add("supportRichText", &Text::supportRichText, &Text::SetSupportRichText);
  t.Add("alignByGeometry", &Text::alignByGeometry, &Text::SetAlignByGeometry);
  t.Add("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::SetResizeTextForBestFit);
  t.Add("resizeTextMinSize", &Text::resizeTextMinSize, &Text::SetResizeTextMinSize);
  t.Add("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::SetResizeTextMaxSize);
}

}  // namespace velmar
