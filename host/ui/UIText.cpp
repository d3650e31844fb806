#include "host/ui/UIText.h"

#include <algorithm>
#include <cstdint>

#include "engine/assets/Font.h"
#include "engine/core/Color32.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/RectFrameUtility.h"
#include "engine/ui/UIMeshBuilder.h"
#include "host/ui/UITextAltas.h"

namespace game {

using velmar::CharacterInfo;
using velmar::Color;
using velmar::Color32;
using velmar::FontStyle;
using velmar::UIVertex;
using velmar::Vector2;
using velmar::Vector3;

void UIText::DeclareFields(velmar::FieldTable& t) {
  t.Add("altas", &UIText::altas_);
}

void UIText::DeclareInvokables(velmar::InvokableTable& t) { t.Add("LateProcess", &UIText::LateProcess); }

UITextAltas* UIText::altas() const { return altas_.IsAlive() ? altas_.Get() : nullptr; }
void UIText::SetAltas(UITextAltas* a) {
  altas_ = velmar::Ref<UITextAltas>(a);
  SetVerticesDirty();
}

const std::u16string& UIText::text16() {
  if (text8_ != text()) {
    text8_ = text();
    text16_ = ToUtf16(text8_);
  }
  return text16_;
}

void UIText::OnPopulateMesh(velmar::UIMeshBuilder& vh) {
  if (!activeFont()) return;
  if (isBuilding_) {
    needRebuildText_ = true;
    return;
  }
  isBuilding_ = true;
  const velmar::Ref<velmar::Font> f = activeFont();
  const uint32_t generation = f->atlasGeneration();
  ProcessText();
  // Glyphs placed by this pass may have grown or reset the atlas, which makes the texture coordinates taken
  // before stale: one more pass reads them all from the new atlas.
  if (f->atlasGeneration() != generation) needRebuildText_ = true;
  if (needRebuildText_) ProcessText();
  needRebuildTexture_ = true;
  isBuilding_ = false;
  Invoke("LateProcess", 0.0f);
  vh.Clear();
  for (const auto& line : lineList_) {
    for (const LineObject& o : line) {
      if (!o.font) continue;
      const UIVertex q[4] = {o.verts[0], o.verts[1], o.verts[2], o.verts[3]};
      vh.AddUIVertexQuad(q);
      if (o.effects) {
        const UIVertex e[4] = {(*o.effects)[0], (*o.effects)[1], (*o.effects)[2], (*o.effects)[3]};
        vh.AddUIVertexQuad(e);
      }
    }
  }
}

void UIText::GetCharInfo(char32_t c, FontStyle style, CharacterInfo& info) {
  info = {};
  velmar::Ref<velmar::Font> f = activeFont();
  if (!f) return;
  // FreeType fonts are always dynamic: the glyph is placed at the component's size and the chosen style.
  (void)f->GetPlacedCharacter(c, fontSize(), style, info);
}

namespace {

// The glyph style for (bold, italic) flags over the base style.
FontStyle StyleFor(FontStyle base, bool b, bool i) {
  using S = FontStyle;
  static constexpr S table[4][4] = {
      {S::Normal, S::Bold, S::Italic, S::BoldAndItalic},
      {S::Bold, S::Bold, S::BoldAndItalic, S::BoldAndItalic},
      {S::Italic, S::BoldAndItalic, S::Italic, S::BoldAndItalic},
      {S::BoldAndItalic, S::Bold, S::Italic, S::BoldAndItalic},
  };
  return table[static_cast<int>(base) & 3][(b ? 1 : 0) | (i ? 2 : 0)];
}

UIVertex Vert(float x, float y, Color32 c, Vector2 uv) {
  UIVertex v = UIVertex::simpleVert();
  v.position = Vector3{x, y, 0};
  v.color = c;
  v.uv0 = uv;
  return v;
}

}  // namespace

void UIText::LineBreak(std::vector<LineObject>& line, std::vector<float>& widths, float& y, float& x, float& b,
                       float S, float H, bool truncate, bool& stop) {
  const float next = y + S + b;
  if (truncate && next > H) {
    stop = true;
    return;
  }
  lineList_.push_back(std::move(line));
  line = TakeLine();
  widths.push_back(x);
  y = next;
  x = 0;
  b = 0;
}

std::vector<UIText::LineObject> UIText::TakeLine() {
  // In order: line k of this pass gets the list of line k of the last one, so that the same text finds every
  // list the size it needs.
  if (spareHead_ >= spareLines_.size()) return {};
  return std::move(spareLines_[spareHead_++]);
}

namespace {
// A list kept between passes holds at most about twice what the last pass put in it: the capacity kept stays
// in proportion to the text shown now, whatever texts came before.
template <typename T>
void Trim(std::vector<T>& v) {
  if (v.capacity() > 2 * v.size() + 32) v.shrink_to_fit();
}
}  // namespace

void UIText::ProcessText() {
  needRebuildText_ = false;
  // The previous layout's line lists go back to the spares with their capacity: once they have grown, a layout
  // of a text of the same shape allocates nothing.
  spareLines_.clear();
  spareHead_ = 0;
  for (std::vector<LineObject>& l : lineList_) {
    l.clear();
    spareLines_.push_back(std::move(l));
  }
  lineList_.clear();
  textures_.clear();
  velmar::Ref<velmar::Font> f = activeFont();
  if (!f) return;
  velmar::RectFrame* rf = rectFrame();
  const velmar::Rect R = rf ? rf->rect() : velmar::Rect{};
  const float W = R.width, H = R.height;
  const bool wrap = horizontalOverflow() == velmar::HorizontalWrapMode::Wrap;
  const bool truncate = verticalOverflow() == velmar::VerticalWrapMode::Truncate;
  const float spacing = lineSpacing();
  const auto Fs = static_cast<float>(fontSize());
  const FontStyle base = fontStyle();
  const std::u16string& text = text16();
  const auto len = static_cast<int32_t>(text.size());

  float y = Fs;  // dynamic font: first baseline at the size, line height the size
  const float L = Fs;
  const float S = spacing * L;
  std::vector<LineObject> line = TakeLine();
  std::vector<float>& widths = widths_;
  widths.clear();
  float x = 0, b = 0;
  std::vector<Color>& stack = stack_;
  stack.clear();
  stack.reserve(5);
  bool endParse = false, bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
  int32_t sub = 0;
  FontStyle styles[4];
  for (int k = 0; k < 4; ++k) styles[k] = StyleFor(base, (k & 1) != 0, (k & 2) != 0);
  const bool rich = supportRichText();
  const int32_t fontSizeNow = fontSize();
  Color lastColor{-1, -1, -1, -1};
  Color32 lastColor32{};
  bool stop = false;

  int32_t i = 0;
  while (i < len) {
    const char16_t c = text[static_cast<size_t>(i)];
    if (rich && !endParse) {
      const int32_t before = i;
      if (ParseSymbol(text, i, color(), stack, endParse, sub, bold, italic, underline, strike, ignoreColor) &&
          i > before)
        continue;
      i = before;
    }
    const Color current = stack.empty() ? color() : stack.back();
    if (c == 10 || c == 9) {
      LineBreak(line, widths, y, x, b, S, H, truncate, stop);
      if (stop) break;
      ++i;
      continue;
    }
    velmar::SceneObject* emoticon = nullptr;
    if (rich && !endParse) {
      const int32_t at = i;
      emoticon = MatchSymbol(text, i, len);
      if (i < at || i >= len) i = at;  // the index only ever moves forward, inside the text
    }
    if (emoticon) {
      float w = 0, h = 0;
      if (auto* t = velmar::RectFrame::Of(emoticon->transform())) {
        w = t->rect().width;
        h = t->rect().height;
      }
      if (wrap && x > W - w) {
        LineBreak(line, widths, y, x, b, S, H, truncate, stop);
        if (stop) break;
      }
      const float g = h - Fs;
      if (g > b) {
        for (LineObject& o : line) o.yOffset = g;
        b = g;
      }
      LineObject o;
      o.font = false;
      o.index = i;
      o.x = x;
      o.y = y;
      o.width = w;
      o.height = h;
      o.yOffset = b;
      o.sceneObject = velmar::Ref<velmar::SceneObject>(emoticon);
      line.push_back(std::move(o));
      x += w;
      ++i;
      continue;
    }
    // A glyph. A surrogate pair is one code point, drawn once at its first unit; a lone surrogate draws U+FFFD.
    char32_t cp = c;
    int32_t units = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < len && text[static_cast<size_t>(i) + 1] >= 0xDC00 &&
        text[static_cast<size_t>(i) + 1] <= 0xDFFF) {
      cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[static_cast<size_t>(i) + 1] - 0xDC00);
      units = 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      cp = 0xFFFD;
    }
    const FontStyle style = styles[(bold ? 1 : 0) | (italic ? 2 : 0)];
    CharacterInfo ci;
    // GetCharInfo with the font taken once per pass (the lookup of the active font is not free per glyph).
    (void)f->GetPlacedCharacter(cp, fontSizeNow, style, ci);
    const auto adv = static_cast<float>(ci.advance);
    if (wrap && x > W - adv) {
      LineBreak(line, widths, y, x, b, S, H, truncate, stop);
      if (stop) break;
    }
    // The byte colour changes only with the markup; converting it per glyph was a tenth of the pass.
    if (!(current == lastColor)) {
      lastColor = current;
      lastColor32 = Color32::FromColor(current);
    }
    const Color32 col = lastColor32;
    LineObject o;
    o.font = true;
    o.index = i;
    o.x = x;
    o.y = y;
    o.width = static_cast<float>(ci.glyphWidth);
    o.height = static_cast<float>(ci.glyphHeight);
    o.yOffset = b;
    const auto mx = static_cast<float>(ci.minX), my = static_cast<float>(ci.minY);
    const auto gw = static_cast<float>(ci.glyphWidth), gh = static_cast<float>(ci.glyphHeight);
    o.verts = {Vert(mx, my, col, ci.uvBottomLeft), Vert(mx + gw, my, col, ci.uvBottomRight),
               Vert(mx + gw, my + gh, col, ci.uvTopRight), Vert(mx, my + gh, col, ci.uvTopLeft)};
    if (underline || strike) {
      CharacterInfo li;
      (void)f->GetPlacedCharacter(underline ? U'_' : U'-', fontSizeNow, style, li);
      const Vector2 uv{(li.uvBottomLeft.x + li.uvTopRight.x) * 0.5f, (li.uvBottomLeft.y + li.uvTopRight.y) * 0.5f};
      const auto m = static_cast<float>(li.minX), n = static_cast<float>(li.minY);
      const auto h2 = static_cast<float>(li.glyphHeight / 2);
      o.effects = std::array<UIVertex, 4>{Vert(m, n, col, uv), Vert(adv + m, n, col, uv),
                                          Vert(adv + m, n + h2, col, uv), Vert(m, n + h2, col, uv)};
    }
    line.push_back(std::move(o));
    x += adv;
    i += units;
  }
  if (x > 0 && (!truncate || b + y <= H)) {
    lineList_.push_back(std::move(line));
    widths.push_back(x);
  }
  // Lists of the last pass that this one did not need go; the rest keep no more than twice their use.
  spareLines_.clear();
  spareHead_ = 0;
  if (spareLines_.capacity() > 2 * lineList_.size() + 32) spareLines_.shrink_to_fit();
  for (std::vector<LineObject>& l : lineList_) Trim(l);
  Trim(lineList_);
  Trim(widths);
  Trim(stack);
  height_ = y + b;
  width_ = wrap ? W : x;
  renderWidth_ = lineList_.size() >= 2 ? width_ : x;
  Align(R, widths);
  Trim(textures_);
}

void UIText::Align(const velmar::Rect& R, const std::vector<float>& widths) {
  const auto anchor = static_cast<int32_t>(alignment());
  const int32_t row = std::clamp(anchor / 3, 0, 2), col = std::clamp(anchor % 3, 0, 2);
  const float W = R.width, H = R.height;
  const float v = row == 0 ? 0.0f : row == 1 ? (H - height_) * 0.5f : H - height_;
  velmar::RectFrame* rf = rectFrame();
  const float pivotY = rf ? rf->pivot().y : 0.5f;
  const float M = R.y + H * (2 * pivotY - 1) + v;
  for (size_t k = 0; k < lineList_.size(); ++k) {
    const float wk = k < widths.size() ? widths[k] : 0.0f;
    const float u = col == 0 ? 0.0f : col == 1 ? (W - wk) * 0.5f : W - wk;
    for (LineObject& o : lineList_[k]) {
      o.x = R.x + u + o.x;
      o.y = -(o.y + M + o.yOffset);
      if (o.font) {
        for (UIVertex& vx : o.verts) vx.position = vx.position + Vector3{o.x, o.y, 0};
        if (o.effects)
          for (UIVertex& vx : *o.effects) vx.position = vx.position + Vector3{o.x, o.y, 0};
      } else {
        textures_.push_back(o);
      }
    }
  }
}

velmar::SceneObject* UIText::MatchSymbol(std::u16string_view text, int32_t& offset, int32_t textLength) {
  UITextAltas* a = altas();
  if (!a) return nullptr;
  const auto& names = a->GetMatchNames();
  const int32_t end = std::min<int32_t>(textLength, static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)));
  if (offset < 0 || offset >= end) return nullptr;
  const auto left = static_cast<size_t>(end - offset);
  for (size_t k = 0; k < a->names16.size() && k < names.size(); ++k) {
    const std::u16string& name = a->names16[k];
    if (name.empty() || name.size() > left) continue;
    if (text.compare(static_cast<size_t>(offset), name.size(), name) != 0) continue;
    offset += static_cast<int32_t>(name.size()) - 1;
    return a->onMatch(names[k]);
  }
  return nullptr;
}

int32_t UIText::GetExactCharacterIndex(Vector3 pos) const {
  for (const auto& line : lineList_)
    for (const LineObject& o : line)
      if (o.x <= pos.x && pos.x <= o.x + o.width && o.y <= pos.y && pos.y <= o.y + o.height) return o.index;
  return -1;
}

std::optional<std::string> UIText::GetUrlAtPosition(Vector2 pos) const {
  const std::u16string& text = const_cast<UIText*>(this)->text16();
  if (text.empty()) return std::nullopt;
  velmar::RectFrame* rf = rectFrame();
  if (!rf) return std::nullopt;
  const velmar::Canvas* cv = canvas();
  const velmar::Camera* cam = cv ? cv->worldCamera() : nullptr;
  Vector2 local;
  if (!velmar::RectFrameUtility::ScreenPointToLocalPointInRectangle(*rf, pos, cam, local)) return std::nullopt;
  const int32_t i = GetExactCharacterIndex(Vector3{local.x, local.y, 0});
  if (i < 0 || static_cast<size_t>(i) >= text.size()) return std::nullopt;
  const auto ui = static_cast<size_t>(i);
  size_t s;
  if (text.compare(ui, 5, u"[url=") == 0) {
    s = ui;
  } else {
    // The last "[url=" that ends at or before i.
    if (ui + 1 < 5) return std::nullopt;
    s = text.rfind(u"[url=", ui + 1 - 5);
    if (s == std::u16string::npos) return std::nullopt;
  }
  s += 5;
  const size_t e = text.find(u']', s);
  if (e == std::u16string::npos) return std::nullopt;
  const size_t c = text.find(u"[/url]", e);
  if (c != std::u16string::npos && c < ui) return std::nullopt;
  return ToUtf8(std::u16string_view(text).substr(s, e - s));
}

void UIText::DestroyChildren() {
  velmar::Transform* t = transform();
  if (!t) return;
  for (int32_t k = t->childCount() - 1; k >= 0; --k)
    if (velmar::Transform* child = t->GetChild(k)) velmar::SceneObject::Destroy(child->sceneObject());
}

void UIText::LateProcess() {
  if (!needRebuildTexture_) return;
  needRebuildTexture_ = false;
  DestroyChildren();
  velmar::Transform* t = transform();
  if (!t) return;
  for (const LineObject& o : textures_) {
    if (!o.sceneObject.IsAlive()) continue;
    velmar::Ref<velmar::SceneObject> copy = velmar::Instantiate(*o.sceneObject, t, false);
    if (!copy) continue;
    copy->transform()->SetLocalPosition(Vector3{o.x, o.y, 0});
    copy->SetActive(true);
  }
}

void UIText::OnDisable() {
  Text::OnDisable();
  if (!enabled()) DestroyChildren();
}

}  // namespace game
