#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UITestSupport.h"

namespace velmar {
namespace {

using test::UITest;
using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;

class CanvasScalerTest : public UITest {};

TEST_F(CanvasScalerTest, ComputesTheScaleFactorForEachMode) {
  struct Case {
    const char* name;
    Mode mode;
    Match match;
    float matchWidthOrHeight;
    Vector2 screen;
    float dpi;
    float expected;
  };
  const Case cases[] = {
      {"reference size", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {1280, 720}, 160, 1.0f},
      {"wider, match width", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {1920, 1080}, 160, 1.5f},
      {"taller, match width", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {1280, 1440}, 160, 1.0f},
      {"taller, match height", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, {1280, 1440}, 160, 2.0f},
      {"taller, half way (log blend)",
       Mode::ScaleWithScreenSize,
       Match::MatchWidthOrHeight,
       0.5f,
       {1280, 1440},
       160,
       std::sqrt(2.0f)},
      {"expand takes the smaller ratio", Mode::ScaleWithScreenSize, Match::Expand, 0, {1920, 720}, 160, 1.0f},
      {"shrink takes the larger ratio", Mode::ScaleWithScreenSize, Match::Shrink, 0, {1920, 720}, 160, 1.5f},
      {"constant pixel size", Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, {1920, 1080}, 160, 1.0f},
      {"physical size in points", Mode::ConstantPhysicalSize, Match::MatchWidthOrHeight, 0, {1280, 720}, 144, 2.0f},
      {"physical size without dpi falls back",
       Mode::ConstantPhysicalSize,
       Match::MatchWidthOrHeight,
       0,
       {1280, 720},
       0,
       96.0f / 72.0f},
  };
  Ref<SceneObject> o = SceneObject::Create("canvas");
  o->AddComponent<Canvas>();
  auto* scaler = o->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({1280, 720});
  for (const Case& c : cases) {
    scaler->SetUiScaleMode(c.mode);
    scaler->SetScreenMatchMode(c.match);
    scaler->SetMatchWidthOrHeight(c.matchWidthOrHeight);
    EXPECT_NEAR(c.expected, scaler->ComputeScaleFactor(c.screen, c.dpi), 1e-5f) << c.name;
  }
}

TEST_F(CanvasScalerTest, ScalesTheRootCanvasToTheScreenEveryFrame) {
  Screen::SetResolution(1920, 1080, true);
  Canvas* canvas = MakeCanvas();
  auto* scaler = canvas->sceneObject()->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(Mode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1280, 720});
  Frames(1);
  EXPECT_FLOAT_EQ(1.5f, canvas->scaleFactor());
  const RectFrame* frame = canvas->rectFrame();
  EXPECT_VEC2_NEAR(Vector2(1280, 720), frame->rect().size());
  EXPECT_VEC2_NEAR(Vector2(0, 0), frame->GetWorldCorners()[0]);
  EXPECT_VEC2_NEAR(Vector2(1920, 1080), frame->GetWorldCorners()[2]);

  // A child anchored to the top-right corner follows the screen.
  Image* corner = MakeElement(canvas->transform(), "corner", {0, 0}, {100, 50});
  corner->rectFrame()->SetAnchorMin({1, 1});
  corner->rectFrame()->SetAnchorMax({1, 1});
  corner->rectFrame()->SetPivot({1, 1});
  corner->rectFrame()->SetAnchoredPosition({0, 0});
  Screen::SetResolution(2560, 1440, true);
  Frames(1);
  EXPECT_FLOAT_EQ(2.0f, canvas->scaleFactor());
  EXPECT_VEC2_NEAR(Vector2(2560, 1440), corner->rectFrame()->GetWorldCorners()[2]);
  EXPECT_VEC2_NEAR(Vector2(2560 - 200, 1440 - 100), corner->rectFrame()->GetWorldCorners()[0]);

  scaler->SetEnabled(false);
  EXPECT_FLOAT_EQ(1.0f, canvas->scaleFactor());
}

}  // namespace
}  // namespace velmar
