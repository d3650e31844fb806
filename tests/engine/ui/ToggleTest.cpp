#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UITestSupport.h"

namespace velmar {
namespace {

using test::UITest;

constexpr Vector2 kCentre{640, 360};

class ToggleTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas();
    Ref<SceneObject> g = SceneObject::Create("group");
    g->AddComponent<RectFrame>()->SetParent(canvas->transform(), false);
    group = g->AddComponent<ToggleGroup>();
  }
  /// Toggle i of three, 100 wide, side by side across the screen centre; its check mark is a child image.
  Toggle* MakeToggle(int i, bool on) {
    Image* box =
        MakeElement(group->transform(), "t" + std::to_string(i), {static_cast<float>(i - 1) * 120, 0}, {100, 40});
    auto* t = box->sceneObject()->AddComponent<Toggle>();
    Image* check = MakeElement(box->transform(), "check", {0, 0}, {20, 20});
    check->SetRaycastTarget(false);
    t->SetGraphic(check);
    t->SetIsOnWithoutNotify(on);
    t->SetGroup(group);
    t->onValueChanged().AddListener([this, i](bool v) { heard.push_back("t" + std::to_string(i) + (v ? "+" : "-")); });
    return t;
  }
  static void Tap(int i) {
    const Vector2 at = kCentre + Vector2{static_cast<float>(i - 1) * 120, 0};
    Touch(0, TouchPhase::Began, at);
    Touch(0, TouchPhase::Ended, at);
  }
  static float CheckAlpha(const Toggle* t) { return t->graphic()->tintColor().a; }

  Canvas* canvas = nullptr;
  ToggleGroup* group = nullptr;
  std::vector<std::string> heard;
};

TEST_F(ToggleTest, AloneAClickSwitchesItAndTheCheckMarkFollows) {
  Toggle* t = MakeToggle(1, false);
  t->SetGroup(nullptr);
  Frames(1);
  EXPECT_EQ(0.0f, CheckAlpha(t));
  Tap(1);
  EXPECT_TRUE(t->isOn());
  EXPECT_EQ(1.0f, CheckAlpha(t));
  Tap(1);
  EXPECT_FALSE(t->isOn());
  EXPECT_EQ(0.0f, CheckAlpha(t));
  EXPECT_EQ((std::vector<std::string>{"t1+", "t1-"}), heard);
}

TEST_F(ToggleTest, InAGroupExactlyOneIsOnUnlessTheGroupAllowsAllOff) {
  Toggle* t0 = MakeToggle(0, true);
  Toggle* t1 = MakeToggle(1, false);
  Toggle* t2 = MakeToggle(2, false);
  Frames(1);
  Tap(1);
  EXPECT_FALSE(t0->isOn());
  EXPECT_TRUE(t1->isOn());
  EXPECT_EQ((std::vector<std::string>{"t0-", "t1+"}), heard);
  heard.clear();
  Tap(1);  // the one that is on cannot be switched off: it stays on (and says so)
  EXPECT_TRUE(t1->isOn());
  EXPECT_EQ((std::vector<std::string>{"t1+"}), heard);
  EXPECT_EQ(1.0f, CheckAlpha(t1));
  EXPECT_EQ(0.0f, CheckAlpha(t0));
  EXPECT_EQ(std::vector<Toggle*>{t1}, group->ActiveToggles());

  group->SetAllowSwitchOff(true);
  heard.clear();
  Tap(1);
  EXPECT_FALSE(group->AnyTogglesOn());
  Tap(2);
  EXPECT_TRUE(t2->isOn());
  group->SetAllowSwitchOff(false);
  group->SetAllTogglesOff();  // even a group that must keep one on
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ((std::vector<std::string>{"t1-", "t2+", "t2-"}), heard);
}

TEST_F(ToggleTest, AGroupThatStartsWithNoneOrSeveralOnKeepsOne) {
  Toggle* t0 = MakeToggle(0, false);
  Toggle* t1 = MakeToggle(1, false);
  Frames(1);  // the group's first frame
  EXPECT_TRUE(t0->isOn());
  EXPECT_FALSE(t1->isOn());
  // A toggle that leaves the group takes its state along; the group no longer counts it.
  t0->SetGroup(nullptr);
  EXPECT_FALSE(group->AnyTogglesOn());
  t1->SetIsOn(true);
  EXPECT_TRUE(t0->isOn()) << "not in the group any more";
  // A disabled toggle leaves the group until it comes back.
  t1->sceneObject()->SetActive(false);
  EXPECT_TRUE(group->toggles().empty());
  t1->sceneObject()->SetActive(true);
  EXPECT_EQ(1u, group->toggles().size());
}

}  // namespace
}  // namespace velmar
