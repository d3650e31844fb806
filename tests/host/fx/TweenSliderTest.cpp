/*
 * Moves a UI slider's value with TweenSlider and checks the blend, the slider's own change
 * listeners and the immediate end at duration 0. Writes go through the slider itself, which is why
 * the listener hears them, and a second Begin on the same object restarts the existing tween.
 */
#include "host/fx/TweenSlider.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Slider.h"
#include "tests/engine/ui/UITestSupport.h"

namespace game {
namespace {

class TweenSliderTest : public velmar::test::UITest {};

TEST_F(TweenSliderTest, BlendsTheSliderValueAndItsListenersHear) {
  velmar::Canvas* canvas = MakeCanvas();
  auto* track = MakeElement(canvas->transform(), "slider", {0, 0}, {200, 20});
  auto* slider = track->sceneObject()->AddComponent<velmar::Slider>();
  std::vector<float> heard;
  slider->onValueChanged().AddListener([&heard](float v) { heard.push_back(v); });
  TweenSlider* t = TweenSlider::Begin(slider->sceneObject(), 1.0f, 0.2f, 0.8f);
  ASSERT_NE(nullptr, t);
  Frames(25);  // 0.5 s
  // Halfway through the 1 s run the value is 0.2 + 0.5 × (0.8 − 0.2) = 0.5; the 30 frames after it
  // carry the time past the end.
  EXPECT_NEAR(0.5f, slider->value(), 0.03f);
  Frames(30);
  EXPECT_FLOAT_EQ(0.8f, slider->value());
  EXPECT_FALSE(t->enabled()) << "a Once tween switches off at the end";
  ASSERT_FALSE(heard.empty());
  EXPECT_FLOAT_EQ(0.8f, heard.back());

  TweenSlider* now = TweenSlider::Begin(slider->sceneObject(), 0, 0.9f, 0.1f);
  EXPECT_EQ(t, now) << "one tween of a kind per object";
  EXPECT_FLOAT_EQ(0.1f, slider->value()) << "duration 0: the end at once";
  EXPECT_FALSE(now->enabled());
}

TEST_F(TweenSliderTest, WithoutASliderTheValueIsOne) {
  velmar::Ref<velmar::SceneObject> o = velmar::SceneObject::Create("plain");
  TweenSlider* t = o->AddComponent<TweenSlider>();
  EXPECT_EQ(1.0f, t->value());
  t->SetValue(0.3f);  // nothing to set
  // With no slider to read, the current value falls back to 1, so the start becomes 1 and not the
  // 0.3 passed in above.
  t->SetStartToCurrentValue();
  EXPECT_EQ(1.0f, t->from);
}

}  // namespace
}  // namespace game
