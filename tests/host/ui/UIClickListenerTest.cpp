#include "host/ui/UIClickListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "tests/engine/ui/UITestSupport.h"

namespace game {
namespace {

using velmar::Image;
using velmar::PointerEventData;
using velmar::Ref;
using velmar::SceneObject;
using velmar::TouchPhase;
using velmar::Vector2;
using velmar::Vector3;

// The canvas origin on the default 1280 × 720 screen.
constexpr Vector2 kCentre{640, 360};

class UIClickListenerTest : public velmar::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    UIClickListener::ResetStatics();
    MakeEventSystem();
    canvas = MakeCanvas();
  }
  void TearDown() override {
    UIClickListener::ResetStatics();
    UITest::TearDown();
  }
  /// A 100 × 100 image centred `offset` from the screen centre, with a listener that journals its clicks.
  UIClickListener* Listener(const std::string& name, Vector2 offset = {0, 0}) {
    Image* image = MakeElement(canvas->transform(), name, offset, {100, 100});
    UIClickListener* l = UIClickListener::Get(image->sceneObject());
    l->onClick = [this, name] { clicks.push_back(name); };
    return l;
  }

  velmar::Canvas* canvas = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(UIClickListenerTest, GetFindsTheListenerOrAddsOne) {
  EXPECT_EQ(nullptr, UIClickListener::Get(nullptr));
  Ref<SceneObject> o = SceneObject::Create("o");
  UIClickListener* added = UIClickListener::Get(o.Get());
  ASSERT_NE(nullptr, added);
  EXPECT_EQ(added, UIClickListener::Get(o.Get()));
  EXPECT_EQ(1u, o->GetComponents(UIClickListener::StaticType()).size());

  SceneObject::DestroyImmediate(o.Get());
  EXPECT_EQ(nullptr, UIClickListener::Get(o.Get())) << "a destroyed object counts as null";
}

TEST_F(UIClickListenerTest, PublishesTheEventAndItsObjectBeforeTheCallback) {
  UIClickListener* l = Listener("a", {-200, 0});
  Listener("b", {200, 0});
  Frames(1);
  Ref<PointerEventData> seenEvent;
  Ref<SceneObject> seenTarget;
  l->onClick = [&] {
    seenEvent = UIClickListener::eventData;
    seenTarget = UIClickListener::target;
    // A callback may replace itself while it runs.
    l->onClick = [this] { clicks.push_back("replaced"); };
  };

  Touch(3, TouchPhase::Began, kCentre + Vector2{-190, 5});
  Touch(3, TouchPhase::Ended, kCentre + Vector2{-190, 5});
  ASSERT_TRUE(seenEvent);
  EXPECT_EQ(l->sceneObject(), seenTarget.Get());
  EXPECT_EQ(3, seenEvent->pointerId);
  EXPECT_VEC2_NEAR(kCentre + Vector2(-190, 5), seenEvent->position);

  // The fields are shared by every listener: a click on b replaces them.
  Touch(0, TouchPhase::Began, kCentre + Vector2{200, 0});
  Touch(0, TouchPhase::Ended, kCentre + Vector2{200, 0});
  EXPECT_EQ("b", UIClickListener::target->GetName());
  EXPECT_EQ(std::vector<std::string>{"b"}, clicks);

  Touch(0, TouchPhase::Began, kCentre + Vector2{-200, 0});
  Touch(0, TouchPhase::Ended, kCentre + Vector2{-200, 0});
  EXPECT_EQ((std::vector<std::string>{"b", "replaced"}), clicks);
}

TEST_F(UIClickListenerTest, ClicksOnlyOnAReleaseInsideTheRectangleOfThePress) {
  struct Case {
    const char* name;
    std::vector<Vector2> points;  // press, moves, release (offsets from the element's centre)
    float scaleWhilePressed;      // the element's scale from the first move on (a press animation)
    bool click;
  };
  const Case cases[] = {
      {"tap", {{0, 0}, {0, 0}}, 1.0f, true},
      {"release near the edge", {{0, 0}, {49, -49}}, 1.0f, true},
      {"press inside, drag outside, release outside", {{0, 0}, {300, 0}, {300, 0}}, 1.0f, false},
      {"leave and come back before the release", {{0, 0}, {300, 0}, {10, 0}}, 1.0f, true},
      // Shrunk to 0.8 while held, the element would end at 40; the click area stays the pressed one.
      {"shrunk while held, released inside the pressed rectangle", {{0, 0}, {0, 0}, {45, 0}}, 0.8f, true},
      {"shrunk while held, released outside it", {{0, 0}, {0, 0}, {55, 0}}, 0.8f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIClickListener* l = Listener("t");
    Frames(1);
    clicks.clear();
    UIClickListener::ResetStatics();

    Touch(0, TouchPhase::Began, kCentre + c.points.front());
    l->transform()->SetLocalScale(Vector3{c.scaleWhilePressed, c.scaleWhilePressed, 1});
    for (size_t i = 1; i + 1 < c.points.size(); ++i) Touch(0, TouchPhase::Moved, kCentre + c.points[i]);
    Touch(0, TouchPhase::Ended, kCentre + c.points.back());

    EXPECT_EQ(c.click ? std::vector<std::string>{"t"} : std::vector<std::string>{}, clicks);
    // Every release over the pressed element publishes itself, click or not.
    EXPECT_EQ(l->sceneObject(), UIClickListener::target.Get());
    ASSERT_TRUE(UIClickListener::eventData);
    EXPECT_VEC2_NEAR(kCentre + c.points.back(), UIClickListener::eventData->position);
    SceneObject::DestroyImmediate(l->sceneObject());
  }
}

/// Stands for a scroll view: a parent that takes the drag away from the listener below it.
class DragTaker : public velmar::ScriptBehaviour,
                  public velmar::IBeginDragHandler,
                  public velmar::IDragHandler,
                  public velmar::IEndDragHandler {
  VELMAR_OBJECT(DragTaker, velmar::ScriptBehaviour)

 public:
  void OnBeginDrag(PointerEventData&) override {}
  void OnDrag(PointerEventData&) override {}
  void OnEndDrag(PointerEventData&) override {}
};

TEST_F(UIClickListenerTest, ADragIsNoClickEvenWhenReleasedInside) {
  canvas->sceneObject()->AddComponent<DragTaker>();
  UIClickListener* l = Listener("t");
  Frames(1);
  Touch(0, TouchPhase::Began, kCentre);
  Touch(0, TouchPhase::Moved, kCentre + Vector2{30, 0});
  Touch(0, TouchPhase::Ended, kCentre + Vector2{30, 0});
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(l->sceneObject(), UIClickListener::target.Get());
}

}  // namespace
}  // namespace game
