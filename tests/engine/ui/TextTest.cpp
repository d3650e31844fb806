// Text: layout checked through the mesh it builds: alignment, wrapping (Latin words, CJK), overflow,
// truncation, line spacing, best fit, rich-text tags, preferred sizes, the atlas behind the texture
// coordinates.
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/core/Utf8.h"
#include "tests/engine/ui/UITestSupport.h"

namespace velmar {
namespace {

using test::UITest;

constexpr int32_t kSize = 20;

struct Quad {
  Vector2 min, max, uvMin, uvMax;
  Color32 color;
};

std::u32string U32(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) out.push_back(NextCodePoint(s, i));
  return out;
}

class TextTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    font_ = Font::GetDefault();
    ASSERT_TRUE(font_) << "the default font " << Font::kDefaultFontPath << " is missing";
  }

  Text* MakeText(Vector2 size, const std::string& s, int32_t fontSize = kSize) {
    if (!canvas_) canvas_ = MakeCanvas();
    auto* t = MakeElement<Text>(canvas_->transform(), "text", {0, 0}, size);
    t->SetFontSize(fontSize);
    t->SetText(s);
    return t;
  }

  static std::vector<Quad> Quads(const Text& t) {
    std::vector<Quad> out;
    const auto& v = t.mesh().vertices;
    for (size_t i = 0; i + 3 < v.size(); i += 4)  // bottom-left, top-left, top-right, bottom-right
      out.push_back({Vector2(v[i].position), Vector2(v[i + 2].position), v[i].uv0, v[i + 2].uv0, v[i].color});
    return out;
  }

  CharacterInfo M(char32_t c, int32_t size = kSize, FontStyle style = FontStyle::Normal) {
    CharacterInfo info;
    EXPECT_TRUE(font_->GetGlyphMetrics(c, size, style, info));
    return info;
  }
  float Advance(std::string_view s, int32_t size = kSize) {
    float a = 0;
    for (char32_t c : U32(s)) a += static_cast<float>(M(c, size).advance);
    return a;
  }

  // The drawn glyphs grouped into lines by their baselines, top first; `glyphs` are the text's visible
  // characters in order (what the quads draw).
  std::vector<std::u32string> Lines(const Text& t, std::u32string_view glyphs) {
    const std::vector<Quad> q = Quads(t);
    EXPECT_EQ(glyphs.size(), q.size());
    std::vector<std::u32string> lines;
    float last = NAN;
    for (size_t i = 0; i < q.size() && i < glyphs.size(); ++i) {
      const float baseline = q[i].min.y - static_cast<float>(M(glyphs[i]).minY);
      if (lines.empty() || std::fabs(baseline - last) > 0.5f) lines.emplace_back();
      lines.back().push_back(glyphs[i]);
      last = baseline;
    }
    return lines;
  }

  static std::u32string Visible(std::string_view s) {
    std::u32string out;
    for (char32_t c : U32(s))
      if (c != U' ' && c != U'\n' && c != U'\t' && c != U'\r') out.push_back(c);
    return out;
  }

  Ref<Font> font_;
  Canvas* canvas_ = nullptr;
};

TEST_F(TextTest, NineAnchorsPlaceTheLineInTheRectangle) {
  const LineMetrics lm = font_->GetLineMetrics(kSize);
  for (const char* s : {"Hi", "中文"}) {
    const std::u32string cps = U32(s);
    const float lineWidth = Advance(s);
    for (int a = 0; a < 9; ++a) {
      SCOPED_TRACE(std::string(s) + " anchor " + std::to_string(a));
      Text* t = MakeText({200, 100}, s);
      t->SetAlignment(static_cast<TextAnchor>(a));
      Frames(1);
      const Rect r = t->GetPixelAdjustedRect();
      const std::vector<Quad> q = Quads(*t);
      ASSERT_EQ(2u, q.size());
      const float penStart = q[0].min.x - static_cast<float>(M(cps[0]).minX);
      const float penEnd = penStart + lineWidth;
      const float baseline = q[0].min.y - static_cast<float>(M(cps[0]).minY);
      const float top = baseline + static_cast<float>(lm.ascent), bottom = baseline - static_cast<float>(lm.descent);
      switch (a % 3) {
        case 0:
          EXPECT_NEAR(r.xMin(), penStart, 0.01f);
          break;
        case 1:
          EXPECT_NEAR(r.center().x, (penStart + penEnd) / 2, 0.51f);
          break;
        default:
          EXPECT_NEAR(r.xMax(), penEnd, 0.51f);
          break;
      }
      switch (a / 3) {
        case 0:
          EXPECT_NEAR(r.yMax(), top, 0.01f);
          break;
        case 1:
          EXPECT_NEAR(r.center().y, (top + bottom) / 2, 0.51f);
          break;
        default:
          EXPECT_NEAR(r.yMin(), bottom, 0.51f);
          break;
      }
      // The second glyph follows at the first one's advance.
      EXPECT_NEAR(penStart + static_cast<float>(M(cps[0]).advance) + static_cast<float>(M(cps[1]).minX), q[1].min.x,
                  0.01f);
      SceneObject::Destroy(t->sceneObject());
      Frames(1);
    }
  }
}

TEST_F(TextTest, LinesBreakBetweenWordsAndBetweenChineseCharacters) {
  const float zh = Advance("网");
  struct Case {
    const char* text;
    float width;
    HorizontalWrapMode mode;
    std::vector<std::u32string> lines;
  };
  const Case cases[] = {
      {"hello world", Advance("hello world") - 1, HorizontalWrapMode::Wrap, {U"hello", U"world"}},
      {"hello world", 1000, HorizontalWrapMode::Wrap, {U"helloworld"}},
      {"hello world", Advance("hello") - 1, HorizontalWrapMode::Overflow, {U"helloworld"}},
      {"abcdefghij", Advance("abc") + 1, HorizontalWrapMode::Wrap, {U"abc", U"def", U"ghi", U"j"}},
      {"网络异常是否重试", 3 * zh + 1, HorizontalWrapMode::Wrap, {U"网络异", U"常是否", U"重试"}},
      // "，" must not begin a line: the character before it goes along.
      {"网络异常，是否", 4 * zh + 1, HorizontalWrapMode::Wrap, {U"网络异", U"常，是否"}},
      {"中文abc def", Advance("中文abc") + 1, HorizontalWrapMode::Wrap, {U"中文abc", U"def"}},
      {"ab\ncd", 1000, HorizontalWrapMode::Wrap, {U"ab", U"cd"}},
      {"ab\r\ncd\n\nef", 1000, HorizontalWrapMode::Overflow, {U"ab", U"cd", U"ef"}},
      {"a narrow", 1, HorizontalWrapMode::Wrap, {U"a", U"n", U"a", U"r", U"r", U"o", U"w"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Text* t = MakeText({c.width, 400}, c.text);
    t->SetHorizontalOverflow(c.mode);
    Frames(1);
    EXPECT_EQ(c.lines, Lines(*t, Visible(c.text)));
    // Every wrapped line starts at the left edge.
    const Rect r = t->GetPixelAdjustedRect();
    const std::vector<Quad> q = Quads(*t);
    size_t k = 0;
    for (const std::u32string& line : Lines(*t, Visible(c.text))) {
      EXPECT_NEAR(r.xMin() + static_cast<float>(M(line[0]).minX), q[k].min.x, 0.51f);  // snapped to a pixel
      k += line.size();
    }
    SceneObject::Destroy(t->sceneObject());
    Frames(1);
  }
}

TEST_F(TextTest, TruncationDropsWholeLinesThatReachBelowTheRectangle) {
  const LineMetrics lm = font_->GetLineMetrics(kSize);
  const float twoLines = static_cast<float>(lm.ascent + lm.lineHeight + lm.descent);
  struct Case {
    const char* text;
    float height;
    VerticalWrapMode mode;
    std::vector<std::u32string> lines;
  };
  const Case cases[] = {
      {"a\nb\nc", twoLines, VerticalWrapMode::Truncate, {U"a", U"b"}},
      {"a\nb\nc", twoLines, VerticalWrapMode::Overflow, {U"a", U"b", U"c"}},
      {"一\n二\n三", twoLines - 1, VerticalWrapMode::Truncate, {U"一"}},
      {"一", static_cast<float>(lm.ascent), VerticalWrapMode::Truncate, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.height));
    Text* t = MakeText({200, c.height}, c.text);
    t->SetVerticalOverflow(c.mode);
    Frames(1);
    EXPECT_EQ(c.lines, Lines(*t, Visible(c.text).substr(0, Quads(*t).size())));
    if (c.mode == VerticalWrapMode::Truncate) {
      const Rect r = t->GetPixelAdjustedRect();
      for (const Quad& q : Quads(*t)) EXPECT_GE(q.min.y, r.yMin() - 0.01f);
    }
    SceneObject::Destroy(t->sceneObject());
    Frames(1);
  }
}

TEST_F(TextTest, LineSpacingScalesTheDistanceBetweenBaselines) {
  const float lineHeight = static_cast<float>(font_->GetLineMetrics(kSize).lineHeight);
  for (float spacing : {1.0f, 2.0f, 0.5f}) {
    for (const char* s : {"x\nx", "字\n字"}) {
      SCOPED_TRACE(std::string(s) + " " + std::to_string(spacing));
      Text* t = MakeText({200, 200}, s);
      t->SetLineSpacing(spacing);
      Frames(1);
      const std::vector<Quad> q = Quads(*t);
      ASSERT_EQ(2u, q.size());
      EXPECT_NEAR(spacing * lineHeight, q[0].min.y - q[1].min.y, 0.51f);
      EXPECT_NEAR(q[0].min.x, q[1].min.x, 0.01f);
      SceneObject::Destroy(t->sceneObject());
      Frames(1);
    }
  }
}

TEST_F(TextTest, BestFitChoosesTheLargestSizeThatFits) {
  struct Case {
    const char* text;
    Vector2 rect;
    int32_t expectMin, expectMax;
  };
  const Case cases[] = {
      {"网络异常，是否重试？", {200, 50}, 10, 30},
      {"网络异常，是否重试？", {400, 200}, 31, 60},
      {"短", {300, 300}, 60, 60},
      {"a very long text that can never fit in here at all", {20, 10}, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Text* t = MakeText(c.rect, c.text);
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextMinSize(10);
    t->SetResizeTextMaxSize(60);
    t->SetVerticalOverflow(VerticalWrapMode::Overflow);
    Frames(1);
    const int32_t used = t->fontSizeUsedForBestFit();
    EXPECT_GE(used, c.expectMin);
    EXPECT_LE(used, c.expectMax);
    const Rect r = t->GetPixelAdjustedRect();
    if (used > 10) {
      for (const Quad& q : Quads(*t)) {
        EXPECT_GE(q.min.x, r.xMin() - 1);
        EXPECT_LE(q.max.x, r.xMax() + 1);
        EXPECT_GE(q.min.y, r.yMin() - 1);
        EXPECT_LE(q.max.y, r.yMax() + 1);
      }
      // One size larger does not fit.
      t->SetResizeTextForBestFit(false);
      t->SetFontSize(used + 1);
      if (used < 60) {
        EXPECT_GT(t->preferredHeight(), c.rect.y);
      }
    }
    SceneObject::Destroy(t->sceneObject());
    Frames(1);
  }
}

TEST_F(TextTest, RichTextTagsStyleColourAndSizeTheirRuns) {
  const Color32 plain{50, 50, 50, 255};
  auto width = [](const Quad& q) { return q.max.x - q.min.x; };
  auto height = [](const Quad& q) { return q.max.y - q.min.y; };
  struct Case {
    const char* text;
    bool rich;
    size_t glyphs;
    std::function<void(const std::vector<Quad>&)> check;
  };
  const Case cases[] = {
      {"<b>W</b>W", true, 2, [&](const auto& q) { EXPECT_GT(width(q[0]), width(q[1])); }},
      {"<b>WW", true, 2, [&](const auto& q) { EXPECT_EQ(width(q[0]), width(q[1])); }},
      {"<b>粗</b>粗", true, 2, [&](const auto& q) { EXPECT_GT(width(q[0]), width(q[1])); }},
      {"<i>l</i>l", true, 2, [&](const auto& q) { EXPECT_GT(width(q[0]), width(q[1])); }},
      {"<color=#ff0000>r</color>g", true, 2,
       [&](const auto& q) {
         EXPECT_EQ((Color32{255, 0, 0, 255}), q[0].color);
         EXPECT_EQ(plain, q[1].color);
       }},
      {"<color=#00ff0080>g", true, 1,
       [&](const auto& q) {
         EXPECT_EQ((Color32{0, 255, 0, 128}), q[0].color);
       }},
      {"<color=red>中<color=#0000ff>文</color>字</color>字", true, 4,
       [&](const auto& q) {
         EXPECT_EQ((Color32{255, 0, 0, 255}), q[0].color);
         EXPECT_EQ((Color32{0, 0, 255, 255}), q[1].color);
         EXPECT_EQ((Color32{255, 0, 0, 255}), q[2].color);
         EXPECT_EQ(plain, q[3].color);
       }},
      {"<size=40>A</size>A", true, 2, [&](const auto& q) { EXPECT_NEAR(2 * height(q[1]), height(q[0]), 2); }},
      {"<x>a", true, 4, nullptr},                       // unknown tag: shown as written
      {"a</b>", true, 5, nullptr},                      // closing tag with nothing open
      {"<color=#gg0000>a</color>", true, 24, nullptr},  // bad colour: the tag and the stray closing one show
      {"<size=0>a", true, 9, nullptr},
      {"<b>W</b>", false, 8, nullptr},  // rich text off: every character shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Text* t = MakeText({400, 200}, c.text);
    t->SetSupportRichText(c.rich);
    Frames(1);
    const std::vector<Quad> q = Quads(*t);
    ASSERT_EQ(c.glyphs, q.size());
    if (c.check) c.check(q);
    SceneObject::Destroy(t->sceneObject());
    Frames(1);
  }
}

TEST_F(TextTest, PreferredSizesMeasureTheText) {
  const LineMetrics lm = font_->GetLineMetrics(kSize);
  Text* t = MakeText({Advance("hello world") - 1, 10}, "hello world");
  EXPECT_NEAR(Advance("hello world"), t->preferredWidth(), 0.01f);
  EXPECT_NEAR(static_cast<float>(lm.ascent + lm.lineHeight + lm.descent), t->preferredHeight(), 0.01f);
  t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  EXPECT_NEAR(static_cast<float>(lm.ascent + lm.descent), t->preferredHeight(), 0.01f);
  t->SetText("");
  EXPECT_EQ(0.0f, t->preferredWidth());
}

TEST_F(TextTest, EmptyTextsAndSpacesDrawNothing) {
  for (const char* s : {"", " ", "\n\n", " \t "}) {
    Text* t = MakeText({100, 100}, s);
    Frames(1);
    EXPECT_TRUE(t->mesh().empty()) << '"' << s << '"';
    SceneObject::Destroy(t->sceneObject());
  }
}

TEST_F(TextTest, TextureCoordinatesPointAtTheGlyphsInTheAtlas) {
  Text* t = MakeText({400, 100}, "Hello, 世界！");
  Frames(1);
  Texture* tex = t->mainTexture();
  ASSERT_TRUE(tex);
  EXPECT_EQ(font_->texture().Get(), tex);
  const auto* atlas = static_cast<const Texture2D*>(tex);
  const std::vector<Quad> q = Quads(*t);
  ASSERT_EQ(9u, q.size());
  for (const Quad& k : q) {
    for (float v : {k.uvMin.x, k.uvMin.y, k.uvMax.x, k.uvMax.y}) EXPECT_TRUE(v >= 0 && v <= 1);
    // The quad is as large as the glyph's pixels, and those pixels carry coverage.
    EXPECT_NEAR((k.uvMax.x - k.uvMin.x) * static_cast<float>(atlas->width()), k.max.x - k.min.x, 0.01f);
    float best = 0;
    for (int y = static_cast<int>(k.uvMin.y * atlas->height()); y < static_cast<int>(k.uvMax.y * atlas->height()); ++y)
      for (int x = static_cast<int>(k.uvMin.x * atlas->width()); x < static_cast<int>(k.uvMax.x * atlas->width()); ++x)
        best = std::max(best, atlas->GetPixel(x, y).w);
    EXPECT_GT(best, 0.5f);
  }
}

TEST_F(TextTest, TheMeshIsRebuiltWhenTheAtlasGrows) {
  std::ifstream in(Font::kDefaultFontPath, std::ios::binary);
  Ref<Font> own = MakeRef<Font>(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
  own->SetAtlasLimitsForTests(64, 512);
  Text* t = MakeText({200, 100}, "中");
  t->SetFont(own);
  Frames(1);
  ASSERT_EQ(1u, Quads(*t).size());
  const Vector2 before = Quads(*t)[0].uvMax;
  std::u32string many;
  for (char32_t c = 0x4E01; c < 0x4E01 + 40; ++c) many.push_back(c);
  ASSERT_TRUE(own->RequestCharactersInTexture(many, kSize));
  EXPECT_TRUE(t->verticesDirty());
  Frames(1);
  CharacterInfo now;
  ASSERT_TRUE(own->GetCharacterInfo(U'中', now, kSize));
  EXPECT_NE(before, Quads(*t)[0].uvMax);
  EXPECT_EQ(now.uvTopRight, Quads(*t)[0].uvMax);
  EXPECT_EQ(own->texture().Get(), t->mainTexture());
}

}  // namespace
}  // namespace velmar

namespace velmar {
namespace {

// The first text's glyphs are placed, then the second text's grow the atlas in the same UI phase: the first
// one is made again before the frame is drawn, so its coordinates are current.
TEST_F(TextTest, TextsOfAFontStayCurrentInTheFrameTheAtlasGrows) {
  std::ifstream in(Font::kDefaultFontPath, std::ios::binary);
  Ref<Font> own = MakeRef<Font>(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
  own->SetAtlasLimitsForTests(64, 1024);
  std::string many;  // 60 Chinese characters (three-byte UTF-8)
  for (char32_t c = 0x4E01; c < 0x4E01 + 60; ++c) {
    many.push_back(static_cast<char>(0xE0 | (c >> 12)));
    many.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    many.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  Text* first = MakeText({200, 100}, "中");
  first->SetFont(own);
  Text* second = MakeText({2000, 1000}, many);
  second->SetFont(own);
  const uint32_t before = own->atlasGeneration();
  Frames(1);
  ASSERT_NE(before, own->atlasGeneration());
  CharacterInfo now;
  ASSERT_TRUE(own->GetCharacterInfo(U'中', now, kSize));
  ASSERT_EQ(1u, Quads(*first).size());
  EXPECT_EQ(now.uvTopRight, Quads(*first)[0].uvMax);
  EXPECT_EQ(now.uvBottomLeft, Quads(*first)[0].uvMin);
}

}  // namespace
}  // namespace velmar

namespace velmar {
namespace {

// On a canvas scaled by 2 a text takes the same room in canvas units, but its glyphs are rendered at twice
// the pixel size, so that they stay crisp on screen.
TEST_F(TextTest, ScaledCanvasesGetGlyphsRenderedAtScreenSize) {
  Text* plain = MakeText({300, 100}, "中A");
  Frames(1);
  const std::vector<Quad> one = Quads(*plain);
  SceneObject::Destroy(plain->sceneObject());
  canvas_->SetScaleFactor(2);
  Text* scaled = MakeText({300, 100}, "中A");
  Frames(1);
  const std::vector<Quad> two = Quads(*scaled);
  ASSERT_EQ(2u, one.size());
  ASSERT_EQ(2u, two.size());
  const auto* atlas = static_cast<const Texture2D*>(scaled->mainTexture());
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(one[i].max.y - one[i].min.y, two[i].max.y - two[i].min.y, 1.0f);
    EXPECT_NEAR(one[i].max.x - one[i].min.x, two[i].max.x - two[i].min.x, 1.0f);
    const float texelsHigh = (two[i].uvMax.y - two[i].uvMin.y) * static_cast<float>(atlas->height());
    EXPECT_NEAR(2 * (two[i].max.y - two[i].min.y), texelsHigh, 0.01f);
  }
}

}  // namespace
}  // namespace velmar

namespace velmar {
namespace {

// A game's own font comes in a bundle. Its Latin letters are its own; Chinese, which it lacks, comes from the
// default font, rendered into the game font's atlas so that the text still draws with one texture.
TEST_F(TextTest, AFontFromABundleDrawsItsOwnGlyphsAndFallsBackForTheRest) {
  std::ifstream in(Font::kLatinFallbackPath, std::ios::binary);
  ASSERT_TRUE(in) << Font::kLatinFallbackPath << " is missing";
  BundleWriter w;
  ASSERT_TRUE(w.Add("assets/assetsources/fonts/game.ttf", "Font",
                    std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {})));
  std::string error;
  Ref<AssetBundle> bundle = AssetBundle::LoadFromMemory(w.Finish(), &error);
  ASSERT_TRUE(bundle) << error;
  Ref<Font> game = bundle->LoadAsset<Font>("assets/assetsources/fonts/game.ttf");
  ASSERT_TRUE(game);
  EXPECT_FALSE(game->HasCharacter(0xE123));
  EXPECT_TRUE(game->HasCharacter(U'中'));  // through the default font

  Text* t = MakeText({300, 100}, "A中");
  t->SetFont(game);
  Frames(1);
  const std::vector<Quad> q = Quads(*t);
  ASSERT_EQ(2u, q.size());
  EXPECT_EQ(game->texture().Get(), t->mainTexture());
  CharacterInfo own, fromDefault;
  ASSERT_TRUE(game->GetCharacterInfo(U'中', own, kSize));
  ASSERT_TRUE(font_->GetPlacedCharacter(U'中', kSize, FontStyle::Normal, fromDefault));
  EXPECT_EQ(fromDefault.glyphWidth, own.glyphWidth);  // the same glyph, in the game font's atlas
  EXPECT_EQ(own.uvTopRight, q[1].uvMax);
  // The game font's line metrics rule: its ascent puts the baseline.
  const float baseline = q[0].min.y - static_cast<float>(M(U'A').minY);
  EXPECT_NEAR(t->GetPixelAdjustedRect().yMax() - static_cast<float>(game->GetLineMetrics(kSize).ascent), baseline,
              0.01f);
}

}  // namespace
}  // namespace velmar
