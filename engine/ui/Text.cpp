#include "engine/ui/Text.h"

#include <algorithm>
#include <vector>

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/UIEnumNames.h"

namespace velmar {

namespace {

// Code points of one line, for the placeholder metrics (every character is equally wide).
std::vector<std::vector<char32_t>> SplitLines(const std::string& s) {
  std::vector<std::vector<char32_t>> lines(1);
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    if (cp == U'\n') {
      lines.emplace_back();
    } else if (cp != U'\r') {
      lines.back().push_back(cp);
    }
  }
  return lines;
}

}  // namespace

Text::Text() { SetColor({50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f}); }

void Text::Changed() {
  SetLayoutDirty();
  SetVerticesDirty();
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

void Text::SetFont(Ref<Font> font) {
  font_ = std::move(font);
  Changed();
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

float Text::preferredWidth() const {
  size_t longest = 0;
  for (const auto& line : SplitLines(text_)) longest = std::max(longest, line.size());
  return static_cast<float>(longest) * static_cast<float>(fontSize_) * 0.5f;
}

float Text::preferredHeight() const {
  const auto lines = SplitLines(text_);
  const float size = static_cast<float>(fontSize_);
  return size + static_cast<float>(lines.size() - 1) * size * lineSpacing_;
}

void Text::OnPopulateMesh(UIMeshBuilder& vh) {
  vh.Clear();
  const Rect r = GetPixelAdjustedRect();
  const float size = static_cast<float>(fontSize_);
  const float advance = size * 0.5f;
  const float lineStep = size * lineSpacing_;
  const auto lines = SplitLines(text_);
  const float blockHeight = preferredHeight();
  const float hx = HorizontalFraction(alignment_), vy = VerticalFraction(alignment_);
  // Top of the block: the rectangle's top for upper alignment, its bottom plus the block for lower.
  const float top = r.yMin() + blockHeight + (r.height - blockHeight) * vy;
  const Color32 c = Color32::FromColor(color());
  for (size_t li = 0; li < lines.size(); ++li) {
    const float lineTop = top - static_cast<float>(li) * lineStep;
    if (verticalOverflow_ == VerticalWrapMode::Truncate && lineTop - size < r.yMin() - 1e-3f) break;
    const float width = static_cast<float>(lines[li].size()) * advance;
    const float left = r.xMin() + (r.width - width) * hx;
    for (size_t ci = 0; ci < lines[li].size(); ++ci) {
      const char32_t cp = lines[li][ci];
      if (cp == U' ' || cp == U'\t') continue;
      const float x0 = left + static_cast<float>(ci) * advance;
      const UIVertex quad[4] = {{{x0, lineTop - size, 0}, c, {0, 0}},
                                {{x0, lineTop, 0}, c, {0, 1}},
                                {{x0 + advance, lineTop, 0}, c, {1, 1}},
                                {{x0 + advance, lineTop - size, 0}, c, {1, 0}}};
      vh.AddUIVertexQuad(quad);
    }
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
}


}  // namespace velmar
