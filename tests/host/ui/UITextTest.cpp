// UIText: its own layout of markup, emoticons and links on the default font, checked through the laid-out
// lines (which characters stand on which line, where, in which colour and style) and the link lookup.
#include "host/ui/UIText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/Font.h"
#include "engine/ui/Image.h"
#include "host/HostTypes.h"
#include "host/ui/UITextAltas.h"
#include "host/ui/UITextUrl.h"
#include "tests/engine/ui/UITestSupport.h"

namespace game {
namespace {

using velmar::Color32;
using velmar::FontStyle;
using velmar::Vector2;
using velmar::Vector3;

constexpr int32_t kSize = 20;

class UITextTest : public velmar::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    RegisterHostTypes();
    font_ = velmar::Font::GetDefault();
    ASSERT_TRUE(font_) << "the default font is missing";
    canvas_ = MakeCanvas();
  }
  static std::string ToUtf8(const std::u16string& s) { return UITextMarkup::ToUtf8(s); }
  UIText* Make(const std::string& s, Vector2 size = {1000, 500}, int32_t fontSize = kSize) {
    auto* t = MakeElement<UIText>(canvas_->transform(), "text", {0, 0}, size);
    t->SetFontSize(fontSize);
    t->SetText(s);
    return t;
  }
  // Each line as the characters of its items ('@' for an emoticon); a surrogate pair shows as '?'.
  static std::vector<std::string> Lines(UIText& t) {
    std::vector<std::string> out;
    const std::u16string& s = t.text16();
    for (const auto& line : t.lineList()) {
      std::string l;
      for (const auto& o : line) l += !o.font ? '@' : s[static_cast<size_t>(o.index)] < 128 ? static_cast<char>(s[static_cast<size_t>(o.index)]) : '?';
      out.push_back(l);
    }
    return out;
  }
  float Advance(char32_t c, FontStyle st = FontStyle::Normal) {
    velmar::CharacterInfo ci;
    EXPECT_TRUE(font_->GetPlacedCharacter(c, kSize, st, ci));
    return static_cast<float>(ci.advance);
  }
  // An inactive emoticon template named `name`, `w` × `h`, listed in the atlas.
  velmar::SceneObject* AddEmoticon(UITextAltas& atlas, const std::string& name, float w, float h) {
    auto* img = MakeElement<velmar::Image>(canvas_->transform(), name, {0, 0}, {w, h});
    img->sceneObject()->SetActive(false);
    atlas._altas.emplace_back(velmar::RectFrame::Of(img->transform()));
    atlas.names.reset();
    return img->sceneObject();
  }
  UITextAltas* MakeAtlas() { return velmar::SceneObject::Create("atlas")->AddComponent<UITextAltas>(); }

  velmar::Ref<velmar::Font> font_;
  velmar::Canvas* canvas_ = nullptr;
};

struct LayoutCase {
  const char* name;
  std::string text;
  Vector2 size;
  bool overflowH, overflowV;
  std::vector<std::string> lines;
  float height;  // in font sizes
};

TEST_F(UITextTest, LineBreakingTruncationAndSizes) {
  const LayoutCase cases[] = {
      {"line feed", "ab\ncd", {1000, 500}, false, false, {"ab", "cd"}, 2},
      {"tab breaks like a line feed", "ab\tcd", {1000, 500}, false, false, {"ab", "cd"}, 2},
      {"trailing line feed", "ab\n", {1000, 500}, false, false, {"ab"}, 2},
      {"empty", "", {1000, 500}, false, false, {}, 1},
      {"narrower than a glyph", "abc", {1, 500}, false, false, {"", "a", "b", "c"}, 4},
      // Baselines at 20, 40, 60: the break to 60 passes 45 and stops; the partial line "b" still fits.
      {"vertical truncation", "a\nb\nc", {1000, 45}, false, false, {"a", "b"}, 2},
      {"vertical overflow", "a\nb\nc", {1000, 45}, false, true, {"a", "b", "c"}, 3},
      {"markup is not drawn", "[ff0000]red[-]plain", {1000, 500}, false, false, {"redplain"}, 1},
      {"bad colour is literal", "[gg0000]", {1000, 500}, false, false, {"[gg0000]"}, 1},
      {"after [end] tags are text", "[end][b]x", {1000, 500}, false, false, {"[b]x"}, 1},
      {"link tags vanish", "[url=item:5]Sword[/url]!", {1000, 500}, false, false, {"Sword!"}, 1},
      {"open link swallows the rest", "ab[url=item:5 Sword", {1000, 500}, false, false, {"ab"}, 1},
      {"surrogate pair is one glyph", "a\xF0\x9F\x98\x80" "b", {1000, 500}, false, false, {"a?b"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UIText* t = Make(c.text, c.size);
    t->SetHorizontalOverflow(c.overflowH ? velmar::HorizontalWrapMode::Overflow : velmar::HorizontalWrapMode::Wrap);
    t->SetVerticalOverflow(c.overflowV ? velmar::VerticalWrapMode::Overflow : velmar::VerticalWrapMode::Truncate);
    t->ProcessText();
    EXPECT_EQ(Lines(*t), c.lines);
    EXPECT_FLOAT_EQ(t->preferredHeight(), c.height * kSize);
    EXPECT_FLOAT_EQ(t->renderHeight(), c.height * kSize);
    EXPECT_FLOAT_EQ(t->preferredWidth(), c.size.x);
    velmar::SceneObject::DestroyImmediate(t->sceneObject());
  }
}

TEST_F(UITextTest, WidthsAndRenderWidth) {
  UIText* t = Make("ab\n");
  t->ProcessText();
  EXPECT_FLOAT_EQ(t->renderWidth(), 0);  // one line before the final empty one
  t->SetText("ab");
  t->SetHorizontalOverflow(velmar::HorizontalWrapMode::Overflow);
  t->ProcessText();
  EXPECT_FLOAT_EQ(t->preferredWidth(), Advance('a') + Advance('b'));
  EXPECT_FLOAT_EQ(t->renderWidth(), Advance('a') + Advance('b'));
  t->SetText("");
  t->ProcessText();
  EXPECT_FLOAT_EQ(t->preferredWidth(), 0);
  EXPECT_FLOAT_EQ(t->preferredHeight(), kSize);
  t->SetText("ab\ncd");
  t->SetHorizontalOverflow(velmar::HorizontalWrapMode::Wrap);
  t->ProcessText();
  EXPECT_FLOAT_EQ(t->renderWidth(), 1000);  // two lines: the rectangle's width
}

TEST_F(UITextTest, NineAnchorsPlaceTheLinesInTheRectangle) {
  // A 200 × 100 rectangle centred on its pivot: left edge −100, top edge 50. Two lines "ab" and "a".
  const float ab = Advance('a') + Advance('b'), a = Advance('a');
  for (int32_t anchor = 0; anchor < 9; ++anchor) {
    SCOPED_TRACE(anchor);
    UIText* t = Make("ab\na", {200, 100});
    t->SetAlignment(static_cast<velmar::TextAnchor>(anchor));
    t->ProcessText();
    ASSERT_EQ(t->lineList().size(), 2u);
    const int32_t row = anchor / 3, col = anchor % 3;
    const float v = row == 0 ? 0 : row == 1 ? (100 - 40) * 0.5f : 100 - 40;
    const auto u = [&](float w) { return col == 0 ? 0 : col == 1 ? (200 - w) * 0.5f : 200 - w; };
    EXPECT_FLOAT_EQ(t->lineList()[0][0].x, -100 + u(ab));
    EXPECT_FLOAT_EQ(t->lineList()[1][0].x, -100 + u(a));
    EXPECT_FLOAT_EQ(t->lineList()[0][0].y, 50 - v - 20);
    EXPECT_FLOAT_EQ(t->lineList()[1][0].y, 50 - v - 40);
    velmar::SceneObject::DestroyImmediate(t->sceneObject());
  }
}

TEST_F(UITextTest, ColoursAndStyles) {
  UIText* t = Make("[ff0000]r[-]p[FF000080]x[b][i]b[/b]i");
  t->SetColor({0, 0, 1, 0.5f});
  t->ProcessText();
  ASSERT_EQ(t->lineList().size(), 1u);
  const auto& l = t->lineList()[0];
  ASSERT_EQ(l.size(), 5u);
  struct Want { Color32 colour; FontStyle style; };
  const Want want[] = {{{255, 0, 0, 128}, FontStyle::Normal},  // the component colour's alpha
                       {{0, 0, 255, 128}, FontStyle::Normal},
                       {{255, 0, 0, 128}, FontStyle::Normal},  // alpha 128 / 255 of its own
                       {{255, 0, 0, 128}, FontStyle::BoldAndItalic},
                       {{255, 0, 0, 128}, FontStyle::Italic}};  // "[/b]" keeps italic
  const std::u16string& s = t->text16();
  for (size_t k = 0; k < l.size(); ++k) {
    SCOPED_TRACE(k);
    for (const auto& v : l[k].verts) EXPECT_EQ(v.color, want[k].colour);
    velmar::CharacterInfo ci;
    ASSERT_TRUE(font_->GetPlacedCharacter(s[static_cast<size_t>(l[k].index)], kSize, want[k].style, ci));
    EXPECT_EQ(l[k].verts[0].uv0, ci.uvBottomLeft);
    EXPECT_EQ(l[k].verts[2].uv0, ci.uvTopRight);
  }
}

TEST_F(UITextTest, UnderlineAndStrikeQuads) {
  UIText* t = Make("[u]a[/u][s]b[u]c");
  t->ProcessText();
  const auto& l = t->lineList().at(0);
  ASSERT_EQ(l.size(), 3u);
  velmar::CharacterInfo under, dash;
  ASSERT_TRUE(font_->GetPlacedCharacter('_', kSize, FontStyle::Normal, under));
  ASSERT_TRUE(font_->GetPlacedCharacter('-', kSize, FontStyle::Normal, dash));
  const velmar::CharacterInfo* lineGlyph[] = {&under, &dash, &under};  // both on: only the underline
  const char chars[] = {'a', 'b', 'c'};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(l[k].effects);
    const auto& e = *l[k].effects;
    const float adv = Advance(static_cast<char32_t>(chars[k]));
    EXPECT_FLOAT_EQ(e[1].position.x - e[0].position.x, adv);
    EXPECT_FLOAT_EQ(e[0].position.x - l[k].x, static_cast<float>(lineGlyph[k]->minX));
    EXPECT_FLOAT_EQ(e[3].position.y - e[0].position.y, static_cast<float>(lineGlyph[k]->glyphHeight / 2));
  }
}

TEST_F(UITextTest, EmoticonsMatchFirstNameAndDropTheirLine) {
  UITextAltas* atlas = MakeAtlas();
  AddEmoticon(*atlas, "#1", 30, 40);
  AddEmoticon(*atlas, "#10", 30, 40);
  UIText* t = Make("a#10\nb", {1000, 500}, 24);
  t->SetAltas(atlas);
  t->ProcessText();
  ASSERT_EQ(t->lineList().size(), 2u);
  const auto& first = t->lineList()[0];
  ASSERT_EQ(first.size(), 3u);
  EXPECT_FALSE(first[1].font);
  EXPECT_EQ(first[1].index, 2);  // the last unit of "#1"; "0" follows as a glyph
  EXPECT_TRUE(first[2].font);
  EXPECT_EQ(first[2].index, 3);
  for (const auto& o : first) EXPECT_FLOAT_EQ(o.yOffset, 16);  // 40 high in a 24-point line
  // The line's baseline and the next line's both drop by 16: 24 + 16, then 24 + 24 + 16.
  const float top = 250;  // centred 500-high rectangle
  EXPECT_FLOAT_EQ(first[0].y, top - 24 - 16);
  EXPECT_FLOAT_EQ(t->lineList()[1][0].y, top - 64);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 64);  // the last baseline, which carries the drop
  ASSERT_EQ(t->textures().size(), 1u);

  // The match stays inside the length it is given and moves the offset only on a match.
  struct MatchCase { std::u16string text; int32_t offset, length; bool match; int32_t after; };
  const MatchCase matches[] = {{u"#10", 0, 3, true, 1}, {u"#10", 0, 1, false, 0}, {u"x#1", 1, 3, true, 2},
                               {u"#1", 2, 2, false, 2}, {u"#1", -1, 2, false, -1}, {u"#1", 0, 99, true, 1}};
  for (const auto& m : matches) {
    int32_t off = m.offset;
    EXPECT_EQ(t->MatchSymbol(m.text, off, m.length) != nullptr, m.match) << m.offset << "/" << m.length;
    EXPECT_EQ(off, m.after);
  }

  // After "[end]" names are text.
  t->SetText("[end]#1");
  t->ProcessText();
  ASSERT_EQ(t->lineList().size(), 1u);
  EXPECT_EQ(t->lineList()[0].size(), 2u);
  EXPECT_TRUE(t->textures().empty());
}

// A layout keeps its line lists between passes for their capacity: a pass after a longer or a different text
// must give exactly what a fresh component gives, with nothing of the earlier pass left in a line.
TEST_F(UITextTest, ALayoutAfterAnotherIsTheSameAsAFreshOne) {
  UITextAltas* atlas = MakeAtlas();
  AddEmoticon(*atlas, "#1", 30, 40);
  const std::string texts[] = {"[b]aaaa bbbb[/b]\ncc #1 dd\n[ff0000]eeeeeeeeeeee[-]\nf\ng\nh", "x#1y", "",
                               "[u]one[/u]\ntwo", "a\nb\nc\nd\ne\nf\ng\nh\ni"};
  UIText* reused = Make("", {120, 500});
  reused->SetAltas(atlas);
  for (const std::string& s : texts) {
    SCOPED_TRACE(s);
    reused->SetText(s);
    reused->ProcessText();
    UIText* fresh = Make(s, {120, 500});
    fresh->SetAltas(atlas);
    fresh->ProcessText();
    EXPECT_EQ(Lines(*reused), Lines(*fresh));
    ASSERT_EQ(reused->lineList().size(), fresh->lineList().size());
    for (size_t k = 0; k < fresh->lineList().size(); ++k) {
      ASSERT_EQ(reused->lineList()[k].size(), fresh->lineList()[k].size());
      for (size_t j = 0; j < fresh->lineList()[k].size(); ++j) {
        const auto &a = reused->lineList()[k][j], &b = fresh->lineList()[k][j];
        EXPECT_EQ(a.index, b.index);
        EXPECT_FLOAT_EQ(a.x, b.x);
        EXPECT_FLOAT_EQ(a.y, b.y);
        EXPECT_FLOAT_EQ(a.yOffset, b.yOffset);
        EXPECT_EQ(a.effects.has_value(), b.effects.has_value());
        EXPECT_EQ(a.verts[0].color, b.verts[0].color);
      }
    }
    EXPECT_EQ(reused->textures().size(), fresh->textures().size());
    EXPECT_FLOAT_EQ(reused->preferredHeight(), fresh->preferredHeight());
    EXPECT_FLOAT_EQ(reused->renderWidth(), fresh->renderWidth());
    velmar::SceneObject::DestroyImmediate(fresh->sceneObject());
  }
}

// Chat lines are outside input: what a layout keeps for the next one is in proportion to the text shown now, so
// one enormous line or a thousand short ones earlier leave nothing large behind.
TEST_F(UITextTest, WhatALayoutKeepsFollowsTheCurrentText) {
  UIText* t = Make("", {100000, 100000});
  t->SetHorizontalOverflow(velmar::HorizontalWrapMode::Overflow);
  t->SetVerticalOverflow(velmar::VerticalWrapMode::Overflow);
  std::string lines, wide(3000, 'w');
  for (int k = 0; k < 1500; ++k) lines += "a\n";
  for (const std::string* big : {&lines, &wide}) {
    t->SetText(*big);
    t->ProcessText();
    ASSERT_GE(t->lineList().size() + t->lineList()[0].size(), 1500u);
    t->SetText("ab");
    t->ProcessText();
    ASSERT_EQ(t->lineList().size(), 1u);
    EXPECT_LE(t->lineList().capacity(), 2 * 1 + 32u);
    EXPECT_LE(t->lineList()[0].capacity(), 2 * 2 + 32u);
  }
}

// The text's own glyph requests grow the atlas in the middle of a layout: by the end of the frame every quad of
// the mesh points at where its glyph is now.
TEST_F(UITextTest, AMeshRebuildThatGrowsTheAtlasEndsWithCurrentCoordinates) {
  std::ifstream in(velmar::Font::kDefaultFontPath, std::ios::binary);
  auto own = velmar::MakeRef<velmar::Font>(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
  own->SetAtlasLimitsForTests(64, 1024);
  std::u16string many;
  for (char16_t c = 0x4E01; c < 0x4E01 + 60; ++c) many.push_back(c);
  UIText* t = Make(ToUtf8(many), {2000, 1000});
  t->SetFont(own);
  const uint32_t before = own->atlasGeneration();
  Frames(1);
  ASSERT_NE(before, own->atlasGeneration());
  const auto& v = t->mesh().vertices;
  ASSERT_EQ(v.size(), 4u * 60);
  EXPECT_FALSE(t->needRebuildText());
  for (size_t k = 0; k < 60; ++k) {
    velmar::CharacterInfo now;
    ASSERT_TRUE(own->GetCharacterInfo(many[k], now, kSize));
    EXPECT_EQ(v[k * 4].uv0, now.uvBottomLeft) << k;
    EXPECT_EQ(v[k * 4 + 2].uv0, now.uvTopRight) << k;
  }
}

TEST_F(UITextTest, LateProcessMakesTheEmoticonCopies) {
  UITextAltas* atlas = MakeAtlas();
  AddEmoticon(*atlas, ":)", 20, 20);
  UIText* t = Make("x:)y:)");
  t->SetAltas(atlas);
  Frames(2);  // the canvas rebuilds the mesh, then the delayed LateProcess runs
  ASSERT_EQ(t->textures().size(), 2u);
  velmar::Transform* tr = t->transform();
  ASSERT_EQ(tr->childCount(), 2);
  for (int32_t k = 0; k < 2; ++k) {
    EXPECT_TRUE(tr->GetChild(k)->sceneObject()->activeSelf());
    EXPECT_FLOAT_EQ(tr->GetChild(k)->localPosition().x, t->textures()[static_cast<size_t>(k)].x);
  }
  EXPECT_FALSE(t->needRebuildTexture());
  t->SetText("none");
  Frames(2);
  EXPECT_EQ(tr->childCount(), 0);
}

TEST_F(UITextTest, LinksAndCharacterIndexes) {
  UIText* t = Make("[url=item:5]Sword[/url]! a\xF0\x9F\x98\x80");
  t->ProcessText();
  const auto& l = t->lineList().at(0);
  ASSERT_EQ(l.size(), 9u);  // "Sword! a" and the emoji
  // Screen point of an item's box centre: the overlay canvas maps pixels to world units, the rectangle is
  // centred on the 1280 × 720 screen.
  const auto centre = [&](const UIText::LineObject& o) {
    return Vector2{640 + o.x + o.width / 2, 360 + o.y + o.height / 2};
  };
  EXPECT_EQ(t->GetUrlAtPosition(centre(l[0])), std::optional<std::string>("item:5"));  // "S"
  EXPECT_EQ(t->GetUrlAtPosition(centre(l[4])), std::optional<std::string>("item:5"));  // "d"
  EXPECT_EQ(t->GetUrlAtPosition(centre(l[5])), std::nullopt);                         // "!" after the tag
  EXPECT_EQ(t->GetUrlAtPosition({0, 0}), std::nullopt);
  // Indexes are UTF-16 units: the emoji stands at its first unit (26), after "a" at 25.
  EXPECT_EQ(l[8].index, 26);
  EXPECT_EQ(t->GetExactCharacterIndex(Vector3{l[8].x + 1, l[8].y + 1, 0}), 26);
  EXPECT_EQ(t->GetExactCharacterIndex(Vector3{-10000, 0, 0}), -1);

  auto* url = t->sceneObject()->AddComponent<UITextUrl>();
  std::string clicked;
  url->onUrlClick = [&](const std::string& s) { clicked = s; };
  velmar::PointerEventData e;
  e.position = centre(l[1]);
  url->OnPointerClick(e);
  EXPECT_EQ(clicked, "item:5");
}

}  // namespace
}  // namespace game
