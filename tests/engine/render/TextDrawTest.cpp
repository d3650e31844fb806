// Text on the screen: glyphs drawn from the font's atlas in the text's colour, cut where truncation ends the
// text, Chinese and Latin in one small golden picture.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace velmar::test {
namespace {

// U+2588 FULL BLOCK fills its whole cell: where it is drawn every pixel is the text's colour.
constexpr const char* kBlock = "\xE2\x96\x88";

class TextDraw : public RenderTest {
 protected:
  Text* MakeLabel(Vector2 center, Vector2 size, const std::string& s, int32_t fontSize, Color32 c) {
    if (!canvas_) canvas_ = MakeCanvas();
    auto* t = MakeElement<Text>(canvas_->transform(), "label", center, size);
    t->SetFontSize(fontSize);
    t->SetColor(c.ToColor());
    t->SetText(s);
    return t;
  }
  // Screen pixel of a point in the label's local space (the canvas covers the screen, one unit a pixel).
  static Vector2 ScreenOf(const Text& t, Vector2 local) {
    const Vector3 w = t.transform()->TransformPoint({local.x, local.y, 0});
    return {w.x, w.y};
  }
  Canvas* canvas_ = nullptr;
};

TEST_F(TextDraw, GlyphsShowTheTextColourAtTheirCentres) {
  Screen::SetResolution(160, 64, false);
  MakeCamera("cam", Color::black());
  Text* t = MakeLabel({0, 0}, {150, 50}, std::string(kBlock) + "<color=#00ff00>" + kBlock + "</color>中", 32, kRed);
  t->SetAlignment(TextAnchor::MiddleCenter);
  Picture p = Draw();
  const std::vector<UIVertex>& v = t->mesh().vertices;
  ASSERT_EQ(12u, v.size());
  const Color32 expected[] = {kRed, kGreen, kRed};
  for (size_t q = 0; q < 3; ++q) {
    const Vector2 c = ScreenOf(*t, (Vector2(v[q * 4].position) + Vector2(v[q * 4 + 2].position)) * 0.5f);
    // 中 is inked at its centre too: its vertical stroke runs through it.
    EXPECT_PIXEL(p, static_cast<int>(c.x), static_cast<int>(c.y), expected[q]);
  }
  // Between the label and the screen's edge nothing is drawn.
  EXPECT_PIXEL(p, 2, 2, kBlack);
  EXPECT_PIXEL(p, 157, 61, kBlack);
}

TEST_F(TextDraw, TruncatedLinesLeaveNothingBelowTheRectangle) {
  Screen::SetResolution(64, 160, false);
  MakeCamera("cam", Color::black());
  const LineMetrics lm = Font::GetDefault()->GetLineMetrics(24);
  const float twoLines = static_cast<float>(lm.ascent + lm.lineHeight + lm.descent);
  const std::string three = std::string(kBlock) + "\n" + kBlock + "\n" + kBlock;
  Text* t = MakeLabel({0, 20}, {40, twoLines}, three, 24, kWhite);
  Picture p = Draw();
  const Rect r = t->GetPixelAdjustedRect();
  const int bottom = static_cast<int>(ScreenOf(*t, {0, r.yMin()}).y);
  const int x = static_cast<int>(ScreenOf(*t, {r.xMin() + 6, 0}).x);
  int lit = 0;
  for (int y = 0; y < bottom - 1; ++y) lit += p.at(x, y).r > 40 ? 1 : 0;
  EXPECT_EQ(0, lit) << "pixels lit below the rectangle's bottom (" << bottom << ")";
  int litInside = 0;
  for (int y = bottom; y < 160; ++y) litInside += p.at(x, y).r > 200 ? 1 : 0;
  EXPECT_GT(litInside, 20);  // the two lines that fit are there
  // With overflow the third line shows below.
  t->SetVerticalOverflow(VerticalWrapMode::Overflow);
  p = Draw();
  lit = 0;
  for (int y = 0; y < bottom - 1; ++y) lit += p.at(x, y).r > 200 ? 1 : 0;
  EXPECT_GT(lit, 5);
}

TEST_F(TextDraw, ChineseAndLatinMatchTheGoldenPicture) {
  Screen::SetResolution(160, 64, false);
  MakeCamera("cam", Color(0.1f, 0.12f, 0.25f, 1));
  Text* t = MakeLabel({0, 0}, {156, 60}, "网络异常，是否重试？\n<b>Retry</b> <i>now</i> <color=#ffd24a>好</color>", 14,
                      kWhite);
  t->SetAlignment(TextAnchor::MiddleCenter);
  ExpectGolden(Draw(), "text_chinese_latin", 24);
}

}  // namespace
}  // namespace velmar::test
