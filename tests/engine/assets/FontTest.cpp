// Font: glyphs rendered through FreeType into the atlas, their metrics and texture coordinates, synthesised
// styles, atlas growth and reset, unusable font files.
#include "engine/assets/Font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/GlyphAtlas.h"

namespace velmar {
namespace {

Ref<Font> DefaultFont() {
  Ref<Font> f = Font::GetDefault();
  EXPECT_TRUE(f) << "the default font " << Font::kDefaultFontPath << " is missing";
  return f;
}

// A font of its own over the default font's bytes: what a bundle's font object is.
Ref<Font> FreshFont() {
  std::ifstream in(Font::kDefaultFontPath, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return MakeRef<Font>(std::move(bytes));
}

bool InUnitSquare(Vector2 v) { return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1; }

// Largest alpha among the atlas texels the glyph's texture coordinates cover.
int MaxCoverage(const Texture2D& t, const CharacterInfo& info) {
  const int x0 = static_cast<int>(info.uvBottomLeft.x * t.width() + 0.5f);
  const int y0 = static_cast<int>(info.uvBottomLeft.y * t.height() + 0.5f);
  const int x1 = static_cast<int>(info.uvTopRight.x * t.width() + 0.5f);
  const int y1 = static_cast<int>(info.uvTopRight.y * t.height() + 0.5f);
  int best = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) best = std::max(best, static_cast<int>(t.GetPixel(x, y).w * 255.0f + 0.5f));
  return best;
}

TEST(Font, GlyphsOfLatinAndChineseHaveMetricsAndAtlasPlaces) {
  Ref<Font> font = DefaultFont();
  ASSERT_TRUE(font);
  struct Case {
    char32_t c;
    int descends;  // reaches below the baseline: 1 yes, 0 no, -1 either (CJK glyphs sit on their em box)
  };
  const Case cases[] = {{U'A', 0}, {U'g', 1}, {U'W', 0}, {U'中', -1}, {U'文', -1}, {U'，', -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(k.c));
    ASSERT_TRUE(font->HasCharacter(k.c));
    CharacterInfo info;
    ASSERT_TRUE(font->GetPlacedCharacter(k.c, 24, FontStyle::Normal, info));
    EXPECT_EQ(k.c, info.index);
    EXPECT_EQ(24, info.size);
    EXPECT_GT(info.advance, 0);
    EXPECT_LE(info.advance, 30);
    EXPECT_GT(info.glyphWidth, 0);
    EXPECT_GT(info.glyphHeight, 0);
    if (k.descends >= 0) {
      EXPECT_EQ(k.descends == 1, info.minY < 0);
    }
    for (Vector2 uv : {info.uvBottomLeft, info.uvBottomRight, info.uvTopRight, info.uvTopLeft})
      EXPECT_TRUE(InUnitSquare(uv));
    EXPECT_LT(info.uvBottomLeft.x, info.uvTopRight.x);
    EXPECT_LT(info.uvBottomLeft.y, info.uvTopRight.y);
    EXPECT_EQ(info.uvBottomLeft.y, info.uvBottomRight.y);
    EXPECT_EQ(info.uvTopLeft.x, info.uvBottomLeft.x);
    // The texels are white and carry the glyph's coverage.
    Ref<Texture2D> atlas = font->texture();
    ASSERT_TRUE(atlas);
    EXPECT_GT(MaxCoverage(*atlas, info), 200);
    const Vector4 texel = atlas->GetPixel(static_cast<int>(info.uvBottomLeft.x * atlas->width()),
                                          static_cast<int>(info.uvBottomLeft.y * atlas->height()));
    EXPECT_EQ(1.0f, texel.x);

    CharacterInfo again;
    ASSERT_TRUE(font->GetCharacterInfo(k.c, again, 24, FontStyle::Normal));
    EXPECT_EQ(info.uvBottomLeft, again.uvBottomLeft);
    EXPECT_EQ(info.uvTopRight, again.uvTopRight);
    EXPECT_EQ(info.advance, again.advance);
  }
  // Chinese characters are square: the advance is about the size.
  CharacterInfo zhong;
  ASSERT_TRUE(font->GetCharacterInfo(U'中', zhong, 24, FontStyle::Normal));
  EXPECT_NEAR(24, zhong.advance, 2);
  // Sizes are kept apart.
  CharacterInfo big;
  ASSERT_TRUE(font->GetPlacedCharacter(U'中', 48, FontStyle::Normal, big));
  EXPECT_NEAR(2 * zhong.advance, big.advance, 2);
  EXPECT_NE(zhong.uvBottomLeft, big.uvBottomLeft);
}

TEST(Font, CharactersNotRequestedAreNotInTheTexture) {
  Ref<Font> font = FreshFont();
  CharacterInfo info;
  EXPECT_FALSE(font->GetCharacterInfo(U'Q', info, 16, FontStyle::Normal));
  ASSERT_TRUE(font->RequestCharactersInTexture("Q中", 16));
  EXPECT_TRUE(font->GetCharacterInfo(U'Q', info, 16, FontStyle::Normal));
  EXPECT_TRUE(font->GetCharacterInfo(U'中', info, 16, FontStyle::Normal));
  EXPECT_FALSE(font->GetCharacterInfo(U'Q', info, 17, FontStyle::Normal));
  EXPECT_FALSE(font->GetCharacterInfo(U'Q', info, 16, FontStyle::Bold));
}

TEST(Font, SynthesisedStylesChangeTheGlyphs) {
  Ref<Font> font = DefaultFont();
  ASSERT_TRUE(font);
  for (char32_t c : {U'W', U'中', U'l'}) {
    SCOPED_TRACE(static_cast<uint32_t>(c));
    CharacterInfo regular, bold, italic;
    ASSERT_TRUE(font->GetPlacedCharacter(c, 32, FontStyle::Normal, regular));
    ASSERT_TRUE(font->GetPlacedCharacter(c, 32, FontStyle::Bold, bold));
    ASSERT_TRUE(font->GetPlacedCharacter(c, 32, FontStyle::Italic, italic));
    // Bold: thicker strokes make a wider glyph that advances further.
    EXPECT_GT(bold.glyphWidth, regular.glyphWidth);
    EXPECT_GT(bold.advance, regular.advance);
    // Italic: the top leans right, the advance stays.
    EXPECT_GT(italic.maxX(), regular.maxX());
    EXPECT_EQ(italic.advance, regular.advance);
    EXPECT_NE(bold.uvBottomLeft, regular.uvBottomLeft);
  }
}

TEST(Font, LargeSizesAreScaledFromTheLargestRenderedOne) {
  Ref<Font> font = DefaultFont();
  ASSERT_TRUE(font);
  CharacterInfo at256, at512;
  ASSERT_TRUE(font->GetPlacedCharacter(U'中', 256, FontStyle::Normal, at256));
  ASSERT_TRUE(font->GetPlacedCharacter(U'中', 512, FontStyle::Normal, at512));
  EXPECT_EQ(at256.uvBottomLeft, at512.uvBottomLeft);  // the same pixels
  EXPECT_NEAR(2 * at256.advance, at512.advance, 1);
  EXPECT_NEAR(2 * at256.glyphHeight, at512.glyphHeight, 1);
  EXPECT_NEAR(2 * font->GetLineMetrics(256).lineHeight, font->GetLineMetrics(512).lineHeight, 1);
}

TEST(Font, LineMetricsGrowWithTheSize) {
  Ref<Font> font = DefaultFont();
  ASSERT_TRUE(font);
  const LineMetrics m20 = font->GetLineMetrics(20), m40 = font->GetLineMetrics(40);
  EXPECT_GT(m20.ascent, 0);
  EXPECT_GT(m20.descent, 0);
  EXPECT_GE(m20.lineHeight, m20.ascent + m20.descent);
  EXPECT_NEAR(2 * m20.lineHeight, m40.lineHeight, 2);
}

TEST(Font, TheAtlasGrowsKeepingGlyphsThenResetsWhenFull) {
  Ref<Font> font = FreshFont();
  font->SetAtlasLimitsForTests(64, 128);
  int rebuilt = 0;
  font->AddTextureRebuiltListener([&](Font&) { ++rebuilt; });

  CharacterInfo first;
  ASSERT_TRUE(font->GetPlacedCharacter(U'中', 20, FontStyle::Normal, first));
  const int firstCoverage = MaxCoverage(*font->texture(), first);
  ASSERT_GT(firstCoverage, 0);
  EXPECT_EQ(64, font->texture()->width());

  // Enough Chinese glyphs to outgrow 64 × 64, not yet 128 × 128.
  const std::u32string some = U"一二三四五六七八九十百千万";
  ASSERT_TRUE(font->RequestCharactersInTexture(some, 20));
  EXPECT_GE(rebuilt, 1);
  EXPECT_GT(font->texture()->width() * font->texture()->height(), 64 * 64);
  CharacterInfo moved;
  ASSERT_TRUE(font->GetCharacterInfo(U'中', moved, 20, FontStyle::Normal));
  EXPECT_NE(first.uvTopRight, moved.uvTopRight);                   // coordinates follow the new size
  EXPECT_EQ(firstCoverage, MaxCoverage(*font->texture(), moved));  // the pixels stayed

  // Far more than 128 × 128 holds: the atlas starts over and says so.
  const int before = rebuilt;
  std::u32string many;
  for (char32_t c = 0x4E00; c < 0x4E00 + 120; ++c) many.push_back(c);
  ASSERT_TRUE(font->RequestCharactersInTexture(many, 20));
  EXPECT_GT(rebuilt, before);
  EXPECT_EQ(128, font->texture()->width());
  EXPECT_EQ(128, font->texture()->height());
  // The last glyph requested is always there, with sound coordinates.
  CharacterInfo last;
  ASSERT_TRUE(font->GetCharacterInfo(many.back(), last, 20, FontStyle::Normal));
  EXPECT_TRUE(InUnitSquare(last.uvTopRight));
  EXPECT_GT(MaxCoverage(*font->texture(), last), 0);
}

TEST(Font, UnreadableFilesGiveAFontWithoutGlyphs) {
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}}) {
    Ref<Font> font = MakeRef<Font>(bytes);
    EXPECT_FALSE(font->RequestCharactersInTexture("a", 16));
    CharacterInfo info;
    EXPECT_FALSE(font->GetPlacedCharacter(U'a', 16, FontStyle::Normal, info));
    EXPECT_FALSE(font->HasCharacter(U'a'));
    EXPECT_FALSE(font->loadError().empty());
    EXPECT_FALSE(font->texture());
  }
}

TEST(Font, MissingCharactersDrawTheFaceBox) {
  Ref<Font> font = DefaultFont();
  ASSERT_TRUE(font);
  const char32_t privateUse = 0xE123;
  EXPECT_FALSE(font->HasCharacter(privateUse));
  CharacterInfo info;
  EXPECT_TRUE(font->GetPlacedCharacter(privateUse, 16, FontStyle::Normal, info));
  EXPECT_GT(info.advance, 0);
}

TEST(GlyphAtlas, GlyphsDoNotOverlapAndKeepAGutter) {
  GlyphAtlas atlas(64, 64);
  const std::vector<uint8_t> full(10 * 12, 255);
  std::vector<std::pair<int, int>> placed;
  for (int i = 0; i < 12; ++i) {
    int x = 0, y = 0;
    ASSERT_EQ(GlyphAtlas::Result::Placed, atlas.Place(10, 12, full, x, y)) << i;
    for (auto [px, py] : placed) {
      const bool apart = x >= px + 10 + GlyphAtlas::kPadding || px >= x + 10 + GlyphAtlas::kPadding ||
                         y >= py + 12 + GlyphAtlas::kPadding || py >= y + 12 + GlyphAtlas::kPadding;
      EXPECT_TRUE(apart) << i;
    }
    placed.emplace_back(x, y);
  }
  int x = 0, y = 0;
  EXPECT_EQ(GlyphAtlas::Result::TooLarge, atlas.Place(70, 2, std::vector<uint8_t>(140, 1), x, y));
}

}  // namespace
}  // namespace velmar
