/*
 * Presses and releases a scaling button on a stepped clock and follows the TweenScale that
 * UIButtonScale puts on it. The first frame stores the rest scale, so it has to run before any
 * press. Pressing shrinks towards 80 % of that scale; releasing springs back, but an early release
 * is held back by a delayed "BackLateCall" until 60 % of the press has been shown. The length of
 * the way back follows the share of the press that was done.
 */
#include "host/fx/UIButtonScale.h"

#include <gtest/gtest.h>

#include "host/fx/TweenScale.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using velmar::Ref;
using velmar::SceneObject;
using velmar::Vector3;

class UIButtonScaleTest : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    button = SceneObject::Create("button");
    // A rest scale other than 1 shows that the press multiplies the object's own scale: 2 × 0.8 =
    // 1.6.
    button->transform()->SetLocalScale({2, 2, 2});
    scaler = button->AddComponent<UIButtonScale>();
    event = velmar::MakeRef<velmar::PointerEventData>();
    Frames(1, 0.01);  // the first frame takes the rest scale
  }
  void TearDown() override {
    button = nullptr;
    UITweener::ResetStatics();
    EngineTest::TearDown();
  }
  float ScaleX() const { return button->transform()->localScale().x; }
  TweenScale* Tween() const { return button->GetComponent<TweenScale>(); }

  Ref<SceneObject> button;
  UIButtonScale* scaler = nullptr;
  Ref<velmar::PointerEventData> event;
};

TEST_F(UIButtonScaleTest, TheFirstFrameTakesTheRestScaleOfItsOwnObject) {
  EXPECT_EQ(button.Get(), scaler->tweenTarget.Get());
  EXPECT_EQ(Vector3(2, 2, 2), scaler->mScale);
}

TEST_F(UIButtonScaleTest, AQuickTapStillShowsSixtyPercentOfThePress) {
  scaler->OnPointerDown(*event);
  TweenScale* t = Tween();
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(Vector3(1.6f, 1.6f, 1.6f), t->to);
  // Run the press to 20 %: 0.03 s of 0.15 s.
  for (int i = 0; i < 100 && t->mFactor < 0.2f - 1e-4f; ++i) Frames(1, 0.01);
  ASSERT_NEAR(0.2f, t->mFactor, 0.02f);
  const float progress = t->mFactor;
  scaler->OnPointerUp(*event);
  // Released below 60 %, the way back is sized by the 60 % it will have reached: 0.6 × 0.15 = 0.09
  // s.
  EXPECT_NEAR(0.09f, scaler->nextDuration, 1e-6f) << "the spring-back lasts 60 % of the press";
  EXPECT_TRUE(scaler->IsInvoking("BackLateCall"));
  // The press goes on until the spring-back starts (0.6 − 0.2) × 0.15 = 0.06 s later.
  const float wait = (0.6f - progress) * 0.15f;
  int frames = 0;
  while (scaler->IsInvoking("BackLateCall") && frames < 100) {
    Frames(1, 0.01);
    ++frames;
  }
  // The delayed call can run no earlier than a frame boundary, so the counted time may differ from
  // the 0.06 s wait by about one frame.
  EXPECT_NEAR(wait, frames * 0.01f, 0.0151f);
  EXPECT_EQ(Vector3(2, 2, 2), t->to) << "now springing back to rest";
  EXPECT_NEAR(0.09f, t->duration, 1e-6f);
  // 60 % of the 0.4 shrink is a scale of 1.76; the bound of 1.78 leaves a little slack.
  EXPECT_LT(ScaleX(), 2.0f - 0.4f * 0.55f) << "the press reached about 60 % before turning";
  Frames(20, 0.01);
  EXPECT_EQ(Vector3(2, 2, 2), button->transform()->localScale());
}

TEST_F(UIButtonScaleTest, ALateReleaseSpringsBackAtOnceOverTheShareDone) {
  scaler->OnPointerDown(*event);
  TweenScale* t = Tween();
  for (int i = 0; i < 100 && t->mFactor < 0.8f; ++i) Frames(1, 0.01);
  const float progress = t->mFactor;
  scaler->OnPointerUp(*event);
  EXPECT_FALSE(scaler->IsInvoking("BackLateCall"));
  // Past 60 % nothing waits, and the spring-back lasts the share done: a progress of 0.8 gives 0.8
  // × 0.15 = 0.12 s.
  EXPECT_NEAR(progress * 0.15f, scaler->nextDuration, 1e-6f);
  EXPECT_EQ(Vector3(2, 2, 2), t->to);
  // After the press ended the spring-back takes the whole duration.
  Frames(30, 0.01);
  scaler->OnPointerDown(*event);
  Frames(30, 0.01);
  scaler->OnPointerUp(*event);
  EXPECT_FLOAT_EQ(0.15f, scaler->nextDuration);
}

TEST_F(UIButtonScaleTest, DisablingRestoresTheRestScale) {
  scaler->OnPointerDown(*event);
  // 0.05 s is a third of the press, so the scale is between 2 and 1.6 when the component is
  // disabled.
  Frames(5, 0.01);
  scaler->SetEnabled(false);
  EXPECT_EQ(Vector3(2, 2, 2), button->transform()->localScale());
  EXPECT_FALSE(Tween()->enabled());
  scaler->OnPointerDown(*event);  // a disabled scaler ignores presses
  EXPECT_FALSE(Tween()->enabled());
}

}  // namespace
}  // namespace game
