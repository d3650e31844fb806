// The markup of UIText, tag by tag, and its colour helpers, as tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/UITextMarkup.h"

namespace game {
namespace {

using velmar::Color;

struct State {
  std::vector<Color> stack;
  bool endParse = false, bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
  int32_t sub = 0;
};

bool Parse(std::u16string_view text, int32_t& i, State& s, Color nomal = {0.2f, 0.4f, 0.6f, 0.5f}) {
  return UITextMarkup::ParseSymbol(text, i, nomal, s.stack, s.endParse, s.sub, s.bold, s.italic, s.underline,
                                   s.strike, s.ignoreColor);
}

struct TagCase {
  std::u16string text;
  int32_t start;
  bool recognised;
  int32_t end;  // index after the call
};

TEST(UITextMarkup, TagsMoveTheIndexOrAreLiteral) {
  const TagCase cases[] = {
      {u"[b]x", 0, true, 3},          {u"[i]", 0, true, 3},           {u"[u]", 0, true, 3},
      {u"[s]", 0, true, 3},           {u"[c]", 0, true, 3},           {u"[-]", 0, true, 3},
      {u"[/b]", 0, true, 4},          {u"[/c]", 0, true, 4},          {u"[7f]", 0, true, 4},
      {u"[sub]", 0, true, 5},         {u"[sup]", 0, true, 5},         {u"[end]", 0, true, 5},
      {u"[/sub]", 0, true, 6},        {u"[/sup]", 0, true, 6},        {u"[/url]", 0, true, 6},
      {u"[ff0000]", 0, true, 8},      {u"[FF000080]x", 0, true, 10},  {u"a[b]", 1, true, 4},
      {u"[B]", 0, false, 0},          {u"[x]", 0, false, 0},          {u"[b", 0, false, 0},
      {u"[", 0, false, 0},            {u"", 0, false, 0},             {u"[g0]", 0, false, 0},
      {u"[gg0000]", 0, false, 0},     {u"[ff00g0]", 0, false, 0},     {u"[/x]", 0, false, 0},
      {u"[SUB]", 0, false, 0},        {u"b]", 0, false, 0},           {u"[b]", 3, false, 3},
      {u"[b]", -1, false, -1},        {u"[ff000080", 0, false, 0},    {u"[ff0000", 0, false, 0},
      // A link tag ends after the first "]" from its "=" on, or swallows the rest of the text, and no more.
      {u"[url=item:5]Sword", 0, true, 12}, {u"[url=]", 0, true, 6},  {u"[url=item:5 Sword", 0, true, 17},
      {u"[url=", 0, false, 0},  // five units: the six-unit test comes first and ends it
      {u"[url=a", 0, true, 6},
  };
  for (const auto& c : cases) {
    State s;
    int32_t i = c.start;
    EXPECT_EQ(Parse(c.text, i, s), c.recognised) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(i, c.end) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(UITextMarkup, TagsSetTheirState) {
  State s;
  int32_t i = 0;
  const std::u16string t = u"[b][i][u][s][c][sub]";
  while (Parse(t, i, s)) {
  }
  EXPECT_TRUE(s.bold && s.italic && s.underline && s.strike && s.ignoreColor);
  EXPECT_EQ(s.sub, 1);
  // The flags do not count nesting: one closing tag clears however many opening tags.
  const std::u16string close = u"[b][b][/b][/i][/u][/s][/c][sup]";
  i = 0;
  while (Parse(close, i, s)) {
  }
  EXPECT_FALSE(s.bold || s.italic || s.underline || s.strike || s.ignoreColor);
  EXPECT_EQ(s.sub, 2);
  i = 0;
  ASSERT_TRUE(Parse(u"[/sup]", i, s));
  EXPECT_EQ(s.sub, 0);
  i = 0;
  ASSERT_TRUE(Parse(u"[end]", i, s));
  EXPECT_TRUE(s.endParse);
}

TEST(UITextMarkup, ColoursStackAndPop) {
  State s;
  const Color nomal{0.2f, 0.4f, 0.6f, 0.5f};
  int32_t i = 0;
  const std::u16string t = u"[ff0000][00FF0080][-][-][-]";
  ASSERT_TRUE(Parse(t, i, s, nomal));
  ASSERT_EQ(s.stack.size(), 1u);
  EXPECT_FLOAT_EQ(s.stack[0].r, 1.0f);
  EXPECT_FLOAT_EQ(s.stack[0].a, 0.5f);  // a 24-bit colour takes the component colour's alpha
  ASSERT_TRUE(Parse(t, i, s, nomal));
  ASSERT_EQ(s.stack.size(), 2u);
  EXPECT_FLOAT_EQ(s.stack[1].g, 1.0f);
  EXPECT_NEAR(s.stack[1].a, 128 / 255.0f, 1e-6);
  ASSERT_TRUE(Parse(t, i, s, nomal));
  ASSERT_TRUE(Parse(t, i, s, nomal));
  EXPECT_TRUE(s.stack.empty());
  ASSERT_TRUE(Parse(t, i, s, nomal));  // "[-]" on an empty stack is consumed and does nothing
  EXPECT_EQ(i, static_cast<int32_t>(t.size()));
}

TEST(UITextMarkup, ColourHelpers) {
  EXPECT_TRUE(UITextMarkup::IsHex(u'0') && UITextMarkup::IsHex(u'f') && UITextMarkup::IsHex(u'F'));
  EXPECT_FALSE(UITextMarkup::IsHex(u'g') || UITextMarkup::IsHex(u'G') || UITextMarkup::IsHex(u'/'));
  struct HexCase { char16_t c; int32_t v; };
  for (const HexCase h : {HexCase{u'0', 0}, {u'9', 9}, {u'a', 10}, {u'F', 15}, {u'g', 15}, {u'[', 15}})
    EXPECT_EQ(UITextMarkup::HexToDecimal(h.c), h.v);

  const float kTie15 = 1.5f / 255.0f, kTie25 = 2.5f / 255.0f;
  ASSERT_EQ(kTie15 * 255.0f, 1.5f);  // the cases below are real ties
  ASSERT_EQ(kTie25 * 255.0f, 2.5f);
  struct ColourCase {
    Color c;
    int32_t packed;
    const char* hex24;
    const char* hex32;
  };
  const ColourCase cases[] = {
      {{1, 0, 0, 1}, static_cast<int32_t>(0xFF0000FFu), "FF0000", "FF0000FF"},
      {{0, 0, 0, 0}, 0, "000000", "00000000"},
      {UITextMarkup::ParseColor32(u"12ab9C80", 0), 0x12AB9C80, "12AB9C", "12AB9C80"},
      // 127.5, 1.5 and 2.5 after × 255: ties go to the even neighbour (128, 2, 2).
      {{0.5f, kTie15, kTie25, 1}, static_cast<int32_t>(0x800202FFu), "800202", "800202FF"},
      // Out of range: each channel cut to its own 8 bits (510 → FE, −255 → 01), none spilling into another.
      {{2, -1, 0, 1}, static_cast<int32_t>(0xFE0100FFu), "FE0100", "FE0100FF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UITextMarkup::ColorToInt(c.c), c.packed) << c.hex32;
    EXPECT_EQ(UITextMarkup::EncodeColor24(c.c), c.hex24);
    EXPECT_EQ(UITextMarkup::EncodeColor32(c.c), c.hex32);
  }
  const Color p = UITextMarkup::ParseColor24(u"x80ff00", 1);
  EXPECT_NEAR(p.r, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(p.g, 1.0f);
  EXPECT_FLOAT_EQ(p.a, 1.0f);
  EXPECT_EQ(UITextMarkup::DecimalToHex8(0x1AB), "AB");
  EXPECT_EQ(UITextMarkup::DecimalToHex24(-1), "FFFFFF");
  EXPECT_EQ(UITextMarkup::DecimalToHex32(-1), "FFFFFFFF");
  EXPECT_EQ(UITextMarkup::DecimalToHex32(10), "0000000A");
}

TEST(UITextMarkup, Utf16RoundTrip) {
  const std::string s = "a\xE4\xB8\xAD\xF0\x9F\x98\x80";  // a, 中, 😀
  const std::u16string u = UITextMarkup::ToUtf16(s);
  ASSERT_EQ(u.size(), 4u);  // the emoji is two units
  EXPECT_EQ(u[2], 0xD83D);
  EXPECT_EQ(UITextMarkup::ToUtf8(u), s);
  EXPECT_EQ(UITextMarkup::ToUtf8(u"\xD83D"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace game
