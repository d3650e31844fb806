#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/ui/UITestSupport.h"

namespace velmar {
namespace {

using test::UITest;

// Screen centre of the default screen; the canvas's origin.
constexpr Vector2 kCentre{640, 360};

/// A child that fills its parent.
RectFrame* Stretched(Transform* parent, const std::string& name) {
  Ref<SceneObject> o = SceneObject::Create(name);
  auto* r = o->AddComponent<RectFrame>();
  r->SetParent(parent, false);
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  r->SetSizeDelta({0, 0});
  r->SetAnchoredPosition({0, 0});
  return r;
}

class SliderTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas();
  }
  /// A slider `size` large at the screen centre: a fill area with its fill, a handle area with a 20 × 20 handle.
  Slider* MakeSlider(Vector2 size, Slider::Direction direction) {
    Image* track = MakeElement(canvas->transform(), "slider", {0, 0}, size);
    auto* s = track->sceneObject()->AddComponent<Slider>();
    RectFrame* fill = Stretched(Stretched(track->transform(), "fillArea"), "fill");
    fill->sceneObject()->AddComponent<Image>()->SetRaycastTarget(false);
    RectFrame* handle = Stretched(Stretched(track->transform(), "handleArea"), "handle");
    handle->SetSizeDelta({20, 20});
    handle->sceneObject()->AddComponent<Image>();
    s->SetFillRect(fill);
    s->SetHandleRect(handle);
    s->SetDirection(direction);
    s->onValueChanged().AddListener([this](float v) { heard.push_back(v); });
    return s;
  }

  Canvas* canvas = nullptr;
  std::vector<float> heard;
};

TEST_F(SliderTest, ValuesAreClampedToTheRangeAndRoundedForWholeNumbers) {
  Slider* s = MakeSlider({200, 20}, Slider::Direction::LeftToRight);
  s->SetMaxValue(10);
  s->SetValue(20);
  EXPECT_EQ(10, s->value());
  s->SetValue(-5);
  EXPECT_EQ(0, s->value());
  s->SetValue(3.4f);
  EXPECT_FLOAT_EQ(3.4f, s->value());
  s->SetWholeNumbers(true);  // the value is rounded at once, and listeners hear of it
  EXPECT_EQ(3, s->value());
  s->SetValue(6.6f);
  EXPECT_EQ(7, s->value());
  s->SetValue(7.2f);  // rounds to the value it has: no change
  s->SetMinValue(8);  // the value follows the range
  EXPECT_EQ(8, s->value());
  EXPECT_EQ((std::vector<float>{10, 0, 3.4f, 3, 7, 8}), heard);
  s->SetValueWithoutNotify(9);
  EXPECT_EQ(9, s->value());
  EXPECT_EQ(6u, heard.size()) << "SetValueWithoutNotify tells nobody";
  EXPECT_FLOAT_EQ(0.5f, s->normalizedValue());
}

TEST_F(SliderTest, APressSetsTheValueAlongTheDirectionAndTheFillAndHandleShowIt) {
  struct Case {
    Slider::Direction direction;
    Vector2 size;
    Vector2 press;  // from the screen centre
    float normalized;
    Vector2 fillAnchorMin, fillAnchorMax;
  };
  const Case cases[] = {
      {Slider::Direction::LeftToRight, {200, 20}, {50, 0}, 0.75f, {0, 0}, {0.75f, 1}},
      {Slider::Direction::RightToLeft, {200, 20}, {50, 0}, 0.25f, {0.75f, 0}, {1, 1}},
      {Slider::Direction::BottomToTop, {20, 200}, {0, -50}, 0.25f, {0, 0}, {1, 0.25f}},
      {Slider::Direction::TopToBottom, {20, 200}, {0, -50}, 0.75f, {0, 0.25f}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    Slider* s = MakeSlider(c.size, c.direction);
    s->SetMinValue(0);
    s->SetMaxValue(100);
    Touch(0, TouchPhase::Began, kCentre + c.press);
    Touch(0, TouchPhase::Ended, kCentre + c.press);
    EXPECT_NEAR(c.normalized * 100, s->value(), 0.01f);
    EXPECT_VEC2_NEAR(c.fillAnchorMin, s->fillRect()->anchorMin());
    EXPECT_VEC2_NEAR(c.fillAnchorMax, s->fillRect()->anchorMax());
    // The handle's centre is where the value is.
    const Rect handle = s->handleRect()->rect();
    const Vector3 centre =
        s->handleRect()->position() + Vector3{handle.x + handle.width / 2, handle.y + handle.height / 2, 0};
    EXPECT_NEAR(kCentre.x + c.press.x, centre.x, 0.01f);
    EXPECT_NEAR(kCentre.y + c.press.y, centre.y, 0.01f);
    SceneObject::DestroyImmediate(s->sceneObject());
  }
}

TEST_F(SliderTest, TakingTheHandleKeepsItUnderTheFingerWhileDragging) {
  Slider* s = MakeSlider({200, 20}, Slider::Direction::LeftToRight);
  s->SetValue(0.5f);
  heard.clear();
  // Taken 6 units right of the handle's centre: nothing jumps.
  Touch(0, TouchPhase::Began, kCentre + Vector2{6, 0});
  EXPECT_FLOAT_EQ(0.5f, s->value());
  Touch(0, TouchPhase::Moved, kCentre + Vector2{56, 0});
  EXPECT_NEAR(0.75f, s->value(), 1e-4f);
  Touch(0, TouchPhase::Moved, kCentre + Vector2{400, 0});  // far past the end
  EXPECT_FLOAT_EQ(1.0f, s->value());
  Touch(0, TouchPhase::Ended, kCentre + Vector2{400, 0});
  ASSERT_EQ(2u, heard.size());
  EXPECT_FLOAT_EQ(1.0f, heard.back());
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresThePointer) {
  Slider* s = MakeSlider({200, 20}, Slider::Direction::LeftToRight);
  s->SetInteractable(false);
  Touch(0, TouchPhase::Began, kCentre + Vector2{50, 0});
  Touch(0, TouchPhase::Ended, kCentre + Vector2{50, 0});
  EXPECT_EQ(0, s->value());
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace velmar
