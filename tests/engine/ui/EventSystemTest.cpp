#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UITestSupport.h"

namespace velmar {
namespace {

using test::DragProbe;
using test::EventJournal;
using test::EventProbe;
using test::UITest;
using Lines = std::vector<std::string>;

// Screen centre of the default screen; the canvas's origin.
constexpr Vector2 kCentre{640, 360};

class EventSystemTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    system = MakeEventSystem();
    canvas = MakeCanvas();
  }
  /// A 100 × 100 image with a probe, centred `offset` from the screen centre.
  template <typename Probe = EventProbe>
  SceneObject* Target(const std::string& name, Vector2 offset = {0, 0}, Transform* parent = nullptr) {
    Image* image = MakeElement(parent ? parent : canvas->transform(), name, offset, {100, 100});
    image->sceneObject()->AddComponent<Probe>();
    return image->sceneObject();
  }
  /// Plays a touch: began at the first point, moved through the middle ones, ended at the last; one frame each.
  static void Gesture(const std::vector<Vector2>& points) {
    Touch(0, TouchPhase::Began, points.front());
    for (size_t i = 1; i + 1 < points.size(); ++i) Touch(0, TouchPhase::Moved, points[i]);
    Touch(0, TouchPhase::Ended, points.back());
  }

  EventSystem* system = nullptr;
  Canvas* canvas = nullptr;
};

TEST_F(EventSystemTest, ClicksOnlyWhenReleasedOverThePressedObjectWithoutADrag) {
  struct Case {
    const char* name;
    bool dragHandler;
    std::vector<Vector2> points;
    Lines expected;
  };
  const Vector2 outside = kCentre + Vector2{300, 0};
  const Case cases[] = {
      {"tap", false, {kCentre, kCentre}, {"t.Enter", "t.Down", "t.Up", "t.Click1", "t.Exit"}},
      {"press inside, drag outside, release",
       false,
       {kCentre, outside, outside},
       {"t.Enter", "t.Down", "t.Exit", "t.Up"}},
      {"press, leave and come back, release",
       false,
       {kCentre, outside, kCentre + Vector2{5, 0}},
       {"t.Enter", "t.Down", "t.Exit", "t.Up", "t.Click1"}},
      {"small move under the drag threshold is still a click",
       true,
       {kCentre, kCentre + Vector2{6, 6}, kCentre + Vector2{6, 6}},
       {"t.Enter", "t.Down", "t.Up", "t.Click1", "t.Exit"}},
      {"a drag on a drag handler is no click",
       true,
       {kCentre, kCentre + Vector2{20, 0}, kCentre + Vector2{20, 0}},
       {"t.Enter", "t.Down", "t.BeginDrag", "t.Drag(20,0)", "t.Up", "t.EndDrag", "t.Exit"}},
      {"pressed outside every element", false, {outside, kCentre}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* t = c.dragHandler ? Target<DragProbe>("t") : Target("t");
    Frames(1);
    EventJournal().clear();
    Gesture(c.points);
    EXPECT_EQ(c.expected, EventJournal());
    SceneObject::DestroyImmediate(t);
  }
}

TEST_F(EventSystemTest, DragBeginsAfterTheThresholdAndEndsAtRelease) {
  SceneObject* list = Target<DragProbe>("list");
  Target("item", {0, 0}, list->transform());  // a click target inside a draggable list
  system->SetPixelDragThreshold(10);
  Frames(1);
  EventJournal().clear();
  Gesture(
      {kCentre, kCentre + Vector2{0, 4}, kCentre + Vector2{0, 12}, kCentre + Vector2{3, 20}, kCentre + Vector2{3, 20}});
  // The list takes over at 12 pixels: the item's press ends there, without a click.
  EXPECT_EQ((Lines{"item.Enter", "list.Enter", "item.Down", "list.BeginDrag", "item.Up", "list.Drag(0,8)",
                   "list.Drag(3,8)", "list.EndDrag", "item.Exit", "list.Exit"}),
            EventJournal());
}

TEST_F(EventSystemTest, PointerEventDataDescribesThePress) {
  SceneObject* t = Target<DragProbe>("t");
  Frames(1);
  Touch(3, TouchPhase::Began, kCentre + Vector2{1, 2});
  PointerEventData* e = system->pointerData(3);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(3, e->pointerId);
  EXPECT_EQ(t, e->pointerPress.Get());
  EXPECT_EQ(t, e->pointerDrag.Get());
  EXPECT_EQ(t, e->pointerEnter.Get());
  EXPECT_TRUE(e->eligibleForClick);
  EXPECT_FALSE(e->dragging);
  EXPECT_EQ(nullptr, e->pressEventCamera());
  EXPECT_EQ(1, e->clickCount);
  Touch(3, TouchPhase::Moved, kCentre + Vector2{31, 2});
  EXPECT_TRUE(e->dragging);
  EXPECT_VEC2_NEAR(kCentre + Vector2(1, 2), e->pressPosition);
  EXPECT_VEC2_NEAR(kCentre + Vector2(31, 2), e->position);
  EXPECT_VEC2_NEAR(Vector2(30, 0), e->delta);
  Touch(3, TouchPhase::Ended, kCentre);
  EXPECT_EQ(nullptr, system->pointerData(3)) << "a lifted finger is forgotten";
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestAncestorThatHandlesThem) {
  SceneObject* grandparent = Target("grandparent");
  SceneObject* parent = Target("parent", {0, 0}, grandparent->transform());
  Image* leaf = MakeElement(parent->transform(), "leaf", {0, 0}, {20, 20});  // no handler of its own
  (void)leaf;
  Frames(1);
  EventJournal().clear();
  Gesture({kCentre, kCentre});
  // Enter and exit go to every object the pointer is inside of; down, up and click to the nearest handler only.
  EXPECT_EQ((Lines{"parent.Enter", "grandparent.Enter", "parent.Down", "parent.Up", "parent.Click1", "parent.Exit",
                   "grandparent.Exit"}),
            EventJournal());
}

TEST_F(EventSystemTest, EveryHandlingComponentOfTheObjectReceivesTheEvent) {
  SceneObject* t = Target("t");
  t->AddComponent<EventProbe>();
  t->AddComponent<EventProbe>()->SetEnabled(false);
  Frames(1);
  EventJournal().clear();
  Gesture({kCentre, kCentre});
  EXPECT_EQ(
      (Lines{"t.Enter", "t.Enter", "t.Down", "t.Down", "t.Up", "t.Up", "t.Click1", "t.Click1", "t.Exit", "t.Exit"}),
      EventJournal());
}

TEST_F(EventSystemTest, MouseHoverSendsEnterAndExit) {
  Target("a", {-100, 0});
  Target("b", {100, 0});
  Frames(1);
  EventJournal().clear();
  for (Vector2 p : {kCentre + Vector2{-100, 0}, kCentre + Vector2{100, 0}, kCentre + Vector2{100, 200}}) {
    Input::QueueMouseMove(p);
    Frames(1);
  }
  EXPECT_EQ((Lines{"a.Enter", "a.Exit", "b.Enter", "b.Exit"}), EventJournal());

  EventJournal().clear();
  Input::QueueMouseMove(kCentre + Vector2{-100, 0});
  Input::QueueMouseButton(0, true);
  Frames(1);
  Input::QueueMouseButton(0, false);
  Frames(1);
  Input::QueueMouseButton(0, true);
  Frames(1);
  Input::QueueMouseButton(0, false);
  Frames(1);
  // Frames are 20 ms apart: the second press is a double click. The mouse stays over "a".
  EXPECT_EQ((Lines{"a.Enter", "a.Down", "a.Up", "a.Click1", "a.Down", "a.Up", "a.Click2"}), EventJournal());
  EXPECT_TRUE(system->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, KnowsWhetherATouchIsOverTheUI) {
  Target("t");
  Frames(1);
  Touch(0, TouchPhase::Began, kCentre);
  EXPECT_TRUE(system->IsPointerOverGameObject(0));
  EXPECT_FALSE(system->IsPointerOverGameObject(1));
  Touch(1, TouchPhase::Began, kCentre + Vector2{400, 0});
  EXPECT_FALSE(system->IsPointerOverGameObject(1));
  Touch(0, TouchPhase::Ended, kCentre);
  EXPECT_FALSE(system->IsPointerOverGameObject(0));
  EXPECT_EQ(system, EventSystem::current());
}

TEST_F(EventSystemTest, ButtonsClickWhenInteractableAndSubmitWhenSelected) {
  Image* image = MakeElement(canvas->transform(), "button", {0, 0}, {100, 40});
  auto* button = image->sceneObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });
  Frames(1);
  Gesture({kCentre, kCentre});
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(image->sceneObject(), system->currentSelectedGameObject());

  Input::QueueKey(KeyCode::Return, true);
  Frames(1);
  EXPECT_EQ(2, clicks) << "return submits the selected button";
  Input::QueueKey(KeyCode::Return, false);

  auto* group = image->sceneObject()->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  Frames(1);
  EXPECT_EQ(Selectable::SelectionState::Disabled, button->currentSelectionState());
  EXPECT_EQ(button->colors().disabledColor, image->tintColor());
  Gesture({kCentre, kCentre});
  EXPECT_EQ(2, clicks) << "not interactable";

  group->SetInteractable(true);
  button->SetInteractable(false);
  Gesture({kCentre, kCentre});
  EXPECT_EQ(2, clicks);
}

TEST_F(EventSystemTest, NothingHappensWithoutAnEventSystem) {
  Target("t");
  SceneObject::DestroyImmediate(system->sceneObject());
  EXPECT_EQ(nullptr, EventSystem::current());
  Frames(1);
  Gesture({kCentre, kCentre});
  EXPECT_TRUE(EventJournal().empty());
}

}  // namespace
}  // namespace velmar
