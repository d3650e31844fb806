// Toggle groups: exactly one on, the switch-off rules, the index reports, and the two state objects.
#include "host/ui/ActiveToggle.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/ui/UITestSupport.h"

namespace game {
namespace {

using velmar::SceneObject;
using velmar::TouchPhase;
using velmar::Vector2;

// Screen point from which the tabs' canvas positions are measured. Tab 2 is placed at x = 200 on
// the canvas, so Click(2) touches 840, 360.
constexpr Vector2 kCentre{640, 360};

// Three tabs share one group, and both the tabs and the group write to one journal. A test can
// therefore check the order of reports across objects, not just that each one arrived.
class ActiveToggleTest : public velmar::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas();
    // The group sits on an object of its own, apart from the tabs under the canvas. Its name,
    // "tabs", turns up in the error text checked by the last test.
    group = SceneObject::Create("tabs")->AddComponent<ActiveToggleGroup>();
    group->onValueChanged = [this](int32_t i) { journal.push_back("group " + std::to_string(i)); };
    for (int i = 0; i < 3; ++i) {
      const std::string name = "tab" + std::to_string(i);
      SceneObject* o = MakeElement(canvas->transform(), name, {-200.0f + 200.0f * i, 0}, {100, 100})->sceneObject();
      ActiveToggle* t = o->AddComponent<ActiveToggle>();
      t->normalState = StateObject(o, name + "-off");
      t->selectedState = StateObject(o, name + "-on");
      t->onValueChanged().AddListener([this, name](bool on) { journal.push_back(name + (on ? " on" : " off")); });
      // Tabs join in index order, and the tests rely on tab i answering to index i in Selected,
      // SetSelected and GetToggle.
      t->SetGroup(group);
      tabs.push_back(t);
    }
  }
  /// A look of the toggle: art over it that lets the pointer through to the toggle.
  static velmar::Ref<velmar::Selectable> StateObject(SceneObject* toggle, const std::string& name) {
    velmar::Image* art = MakeElement(toggle->transform(), name, {0, 0}, {100, 100});
    art->SetRaycastTarget(false);
    return velmar::Ref<velmar::Selectable>(art->sceneObject()->AddComponent<velmar::Selectable>());
  }
  /// Starts with `on` switched on, then forgets what that reported.
  void StartWith(int32_t on) {
    tabs[static_cast<size_t>(on)]->Set(true, false);
    Frames(1);
    journal.clear();
  }
  // Presses and releases finger 0 on the same spot. The offset repeats the layout formula in
  // SetUp, so the two must change together.
  void Click(int32_t i) {
    const Vector2 at = kCentre + Vector2{-200.0f + 200.0f * static_cast<float>(i), 0};
    Touch(0, TouchPhase::Began, at);
    Touch(0, TouchPhase::Ended, at);
  }

  velmar::Canvas* canvas = nullptr;
  ActiveToggleGroup* group = nullptr;
  std::vector<ActiveToggle*> tabs;
  std::vector<std::string> journal;
};

TEST_F(ActiveToggleTest, ClickingAnotherTabSwitchesTheOldOneOffAndReportsTheNewIndexOnce) {
  StartWith(1);
  EXPECT_EQ(1, group->Selected());
  Click(1);
  EXPECT_EQ(std::vector<std::string>{"tab1 on"}, journal) << "re-selecting is no change of the group";
  EXPECT_TRUE(tabs[1]->isOn());

  journal.clear();
  Click(2);
  // The order matters: the old tab reports off, the group reports its new index, and only then
  // does the new tab report on. No index of -1 is reported in between.
  EXPECT_EQ((std::vector<std::string>{"tab1 off", "group 2", "tab2 on"}), journal);
  EXPECT_EQ(2, group->Selected());
  EXPECT_EQ(1u, group->ActiveToggles().size());
}

TEST_F(ActiveToggleTest, TheStateObjectsFollowTheState) {
  StartWith(0);
  EXPECT_FALSE(tabs[0]->normalState->sceneObject()->activeSelf());
  EXPECT_TRUE(tabs[0]->selectedState->sceneObject()->activeSelf());
  EXPECT_TRUE(tabs[1]->normalState->sceneObject()->activeSelf());
  EXPECT_FALSE(tabs[1]->selectedState->sceneObject()->activeSelf());
  // Only tab 1 is called here; tab 0 changes its look because the group switches it off.
  tabs[1]->SetOn();
  EXPECT_TRUE(tabs[0]->normalState->sceneObject()->activeSelf());
  EXPECT_FALSE(tabs[1]->normalState->sceneObject()->activeSelf());
}

TEST_F(ActiveToggleTest, AGroupThatAllowsNoneOffTurnsTheLastToggleBackOn) {
  StartWith(0);
  // Index -1 asks for no selection, which this group does not allow by default.
  group->SetSelected(-1);
  EXPECT_TRUE(tabs[0]->isOn());
  EXPECT_EQ(std::vector<std::string>{"tab0 on"}, journal) << "off and at once back on: no index report";

  journal.clear();
  tabs[0]->InternalToggle();
  EXPECT_TRUE(tabs[0]->isOn());

  tabs[2]->interactable = false;
  Click(2);
  EXPECT_FALSE(tabs[2]->isOn()) << "a toggle that is not interactable ignores clicks";

  group->SetSelected(1);
  EXPECT_EQ(1, group->Selected());
  // Unlike SetSelected(-1), this call does empty a group that forbids switching off, and the flag
  // still reads false when it is done.
  group->SetAllTogglesOff();
  EXPECT_EQ(-1, group->Selected());
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_FALSE(group->allowSwitchOff()) << "restored afterwards";
}

TEST_F(ActiveToggleTest, AGroupThatAllowsAllOffLetsTheLastOneGo) {
  group->SetAllowSwitchOff(true);
  StartWith(2);
  Click(2);
  // Selected() drops to -1, but the group's own callback stays silent: the journal holds the tab's
  // line alone.
  EXPECT_EQ(std::vector<std::string>{"tab2 off"}, journal);
  EXPECT_EQ(-1, group->Selected());
  EXPECT_TRUE(group->ActiveToggles().empty());
  EXPECT_EQ(nullptr, group->GetToggle(3));
  EXPECT_EQ(tabs[0], group->GetToggle(0));
}

TEST_F(ActiveToggleTest, AToggleOutsideTheGroupIsRefused) {
  StartWith(0);
  ActiveToggle* stray = SceneObject::Create("stray")->AddComponent<ActiveToggle>();
  // Caught by hand because the message is checked too; FAIL covers the case where nothing is
  // thrown.
  try {
    group->NotifyToggleOn(stray);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ("Toggle stray is not part of ToggleGroup tabs", e.what());
  }
  EXPECT_THROW(group->NotifyToggleOn(nullptr), std::invalid_argument);
  // Unregistering leaves the toggle itself alive but empties index 2, so the group then refuses
  // tab 2 just like the stray one.
  group->UnregisterToggle(tabs[2]);
  EXPECT_EQ(nullptr, group->GetToggle(2));
  EXPECT_THROW(group->NotifyToggleOn(tabs[2]), std::invalid_argument);
}

}  // namespace
}  // namespace game
