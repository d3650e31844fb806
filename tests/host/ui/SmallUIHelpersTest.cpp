#include <gtest/gtest.h>

#include "engine/input/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "host/ui/LagPosition.h"
#include "host/ui/UGUIAltas.h"
#include "host/ui/UIBlack.h"
#include "host/ui/UIFixer.h"
#include "tests/engine/ui/UITestSupport.h"

namespace game {
namespace {

using velmar::Ref;
using velmar::SceneObject;
using velmar::Vector2;
using velmar::Vector3;

class SmallUIHelpersTest : public velmar::test::UITest {
 protected:
  void TearDown() override {
    velmar::Screen::ResetForTests();
    UITest::TearDown();
  }
};

TEST_F(SmallUIHelpersTest, UGUIAltasMapsNamesOnceAndLaterDuplicatesWin) {
  Ref<SceneObject> o = SceneObject::Create("atlas");
  UGUIAltas* a = o->AddComponent<UGUIAltas>();
  auto s1 = velmar::MakeRef<velmar::Sprite>();
  auto s2 = velmar::MakeRef<velmar::Sprite>();
  auto s3 = velmar::MakeRef<velmar::Sprite>();
  a->names = {"ok", "close", "ok"};
  a->sprites = {s1, s2, s3};
  EXPECT_EQ(s3.Get(), a->Get("ok"));
  EXPECT_EQ(s2.Get(), a->Get("close"));
  EXPECT_EQ(nullptr, a->Get("missing"));
  a->names.push_back("late");
  a->sprites.push_back(s1);
  EXPECT_EQ(nullptr, a->Get("late")) << "later changes to the lists are not seen";
}

TEST_F(SmallUIHelpersTest, UIFixerMatchesHeightOnScreensAtLeastAsWideAsTheReference) {
  struct Case {
    int w, h;
    float match;
  } cases[] = {{2340, 1080, 1}, {1920, 1080, 1}, {1024, 768, 0}, {1280, 720, 1}};
  for (const Case& c : cases) {
    velmar::Screen::SetResolution(c.w, c.h, true);
    Ref<SceneObject> o = SceneObject::Create("canvas");
    auto* scaler = o->AddComponent<velmar::CanvasScaler>();
    scaler->SetReferenceResolution({1280, 720});
    scaler->SetMatchWidthOrHeight(0.5f);
    o->AddComponent<UIFixer>();
    Frames(1);
    EXPECT_EQ(c.match, scaler->matchWidthOrHeight()) << c.w << "x" << c.h;
    SceneObject::DestroyImmediate(o.Get());
  }
}

TEST_F(SmallUIHelpersTest, UIBlackNarrowsToTheReferenceWidth) {
  velmar::Screen::SetResolution(2340, 1080, true);
  velmar::Canvas* canvas = MakeCanvas();
  auto* scaler = canvas->sceneObject()->AddComponent<velmar::CanvasScaler>();
  scaler->SetUiScaleMode(velmar::CanvasScaler::ScaleMode::ConstantPixelSize);
  scaler->SetScaleFactor(1.5f);
  scaler->SetReferenceResolution({1280, 720});
  velmar::Image* bar = MakeElement(canvas->transform(), "black", {0, 0}, {10, 10});
  bar->sceneObject()->AddComponent<UIBlack>();
  Frames(2);
  ASSERT_NEAR(1.5f, canvas->scaleFactor(), 1e-5f);
  auto* rect = velmar::RectFrame::Of(bar->transform());
  EXPECT_EQ(Vector2(-280, 0), rect->sizeDelta());  // 2340 / 1.5 = 1560 canvas units, 280 more than 1280
  EXPECT_EQ(Vector2(0, 0), rect->anchorMin());
  EXPECT_EQ(Vector2(1, 1), rect->anchorMax());
}

TEST_F(SmallUIHelpersTest, LagPositionClosesASixthOfTheGapPerFrameAtSixtyFramesPerSecond) {
  Ref<SceneObject> parent = SceneObject::Create("parent");
  Ref<SceneObject> child = SceneObject::Create("child");
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({0, 1, 0});
  LagPosition* lag = child->AddComponent<LagPosition>();
  Frames(1, 1.0 / 60);
  parent->transform()->SetPosition({6, 0, 0});
  Frames(1, 1.0 / 60);
  EXPECT_NEAR(1.0f, child->transform()->position().x, 1e-3f) << "10 × 1/60 of the 6 units";
  EXPECT_NEAR(1.0f, child->transform()->position().y, 1e-5f);
  Frames(1, 1.0 / 60);
  EXPECT_NEAR(1.0f + 5.0f / 6.0f, child->transform()->position().x, 1e-3f);
  lag->OnRepositionEnd();
  EXPECT_NEAR(6.0f, child->transform()->position().x, 1e-5f);
}

}  // namespace
}  // namespace game
