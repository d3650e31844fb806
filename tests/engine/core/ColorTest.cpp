#include "engine/core/Color.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Color32.h"

namespace velmar {
namespace {

TEST(Color32, FromColorClampsScalesAndRounds) {
  struct Case {
    float in;
    uint8_t out;
  } cases[] = {
      {0, 0},   {1, 255},        {0.5f, 128},       {0.2f, 51},        {0.1f, 26},         {-1, 0}, {2, 255},
      {NAN, 0}, {1.0f / 255, 1}, {0.499f / 255, 0}, {0.501f / 255, 1}, {254.5f / 255, 254}};  // 254.5: half to even
  for (const Case& c : cases) {
    Color32 got = Color32::FromColor({c.in, c.in, c.in, c.in});
    EXPECT_EQ(got, Color32(c.out, c.out, c.out, c.out)) << c.in << " gave " << int(got.r);
  }
}

TEST(Color32, RoundTripsEveryByteThroughColor) {
  for (int v = 0; v < 256; ++v) {
    Color32 c(uint8_t(v), uint8_t(255 - v), uint8_t(v / 2), 255);
    EXPECT_EQ(Color32::FromColor(c.ToColor()), c);
  }
  EXPECT_TRUE(Color32(255, 0, 51, 255).ToColor() == Color(1, 0, 0.2f, 1));
}

TEST(Color32, LerpTruncates) {
  EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 10, 3, 255}, 0.5f), Color32(127, 5, 1, 127));
  EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 10, 3, 255}, 2.0f), Color32(255, 10, 3, 255));
}

TEST(Color, NamedColours) {
  EXPECT_TRUE(Color::white() == Color(1, 1, 1, 1));
  EXPECT_TRUE(Color::black() == Color(0, 0, 0, 1));
  EXPECT_TRUE(Color::clear() == Color(0, 0, 0, 0));
  EXPECT_TRUE(Color::gray() == Color::grey());
  EXPECT_EQ(Color32::FromColor(Color::yellow()), Color32(255, 235, 4, 255));
}

TEST(Color, ArithmeticAndLerp) {
  Color a(0.2f, 0.4f, 0.6f, 1);
  EXPECT_TRUE(a * Color(0.5f, 0.5f, 0.5f, 0.5f) == Color(0.1f, 0.2f, 0.3f, 0.5f));
  EXPECT_TRUE(a + a == a * 2.0f);
  EXPECT_TRUE(a - a == Color::clear());
  EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 0.25f) == Color(0.25f, 0.25f, 0.25f, 1));
  EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 3.0f) == Color::white());
  EXPECT_TRUE(Color::LerpUnclamped(Color::black(), Color::white(), 2.0f) == Color(2, 2, 2, 1));
  EXPECT_NEAR(Color::white().grayscale(), 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(a.maxColorComponent(), 0.6f);
}

}  // namespace
}  // namespace velmar
