// Gradient on the screen: the top colour above the bend at its position, then a fade to the bottom colour.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "host/ui/Gradient.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace velmar::test {
namespace {

class GradientDraw : public RenderTest {};

TEST_F(GradientDraw, TopBendAndBottomColoursReachThePixels) {
  MakeCamera("cam", Color::black());
  Canvas* canvas = MakeCanvas();
  // The whole 64 × 64 screen, rows 0 (bottom) … 63 (top).
  auto* image = MakeElement(canvas->transform(), "bar", {0, 0}, {64, 64});
  image->rectFrame()->SetAnchorMin({0, 0});
  image->rectFrame()->SetAnchorMax({1, 1});
  image->rectFrame()->SetSizeDelta({0, 0});
  auto* g = image->sceneObject()->AddComponent<game::Gradient>();
  g->topColor = kRed;
  g->bottomColor = kBlue;
  g->position = 0.25f;  // the bend 16 rows below the top
  g->smoothDegree = 0;  // so the upper part is flat red
  Picture p = Draw();
  EXPECT_PIXEL(p, 32, 62, kRed);
  EXPECT_PIXEL(p, 32, 49, kRed);
  EXPECT_PIXEL(p, 32, 1, (Color32{4, 0, 251, 255}));
  const Color32 half = p.at(32, 24);  // half-way down the lower part: half red, half blue
  EXPECT_NEAR(128, half.r, 8);
  EXPECT_NEAR(128, half.b, 8);
}

}  // namespace
}  // namespace velmar::test
