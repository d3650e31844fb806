// The pointer listener family beside UIClickListener, the event pass, the invisible catcher, the joystick
// and the radar polygon, driven through the event system by queued touches on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/ui/Image.h"
#include "host/ui/JoystickListener.h"
#include "host/ui/UIEventPass.h"
#include "host/ui/UIPointerListeners.h"
#include "host/ui/UIPolygon.h"
#include "host/ui/UIRaycaster.h"
#include "host/ui/UITouchListener.h"
#include "tests/engine/ui/UITestSupport.h"

namespace game {
namespace {

using velmar::Image;
using velmar::Input;
using velmar::RectFrame;
using velmar::Ref;
using velmar::SceneObject;
using velmar::TouchPhase;
using velmar::Vector2;
using velmar::Vector3;

constexpr Vector2 kCentre{640, 360};

// The listeners publish the latest target and event in static members, which outlive a test. They
// are therefore cleared on both sides of each one.
class PointerListenersTest : public velmar::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    ResetPointerListenerStatics();
    MakeEventSystem();
    canvas = MakeCanvas();
  }
  void TearDown() override {
    ResetPointerListenerStatics();
    UITest::TearDown();
  }
  // The offset counts from the middle of the canvas, so by default the element covers 50 units on
  // each side of kCentre.
  SceneObject* Element(const std::string& name, Vector2 offset = {0, 0}, Vector2 size = {100, 100}) {
    return MakeElement(canvas->transform(), name, offset, size)->sceneObject();
  }

  velmar::Canvas* canvas = nullptr;
  std::vector<std::string> calls;
};

TEST_F(PointerListenersTest, GetOfEveryListenerFindsOrAddsAndRefusesNull) {
  EXPECT_EQ(nullptr, UIPointerDownListener::Get(nullptr));
  EXPECT_EQ(nullptr, UIPointerUpListener::Get(nullptr));
  EXPECT_EQ(nullptr, UIPointerExitListener::Get(nullptr));
  EXPECT_EQ(nullptr, UIDragListener::Get(nullptr));
  EXPECT_EQ(nullptr, UITouchListener::Get(nullptr));
  SceneObject* o = Element("o");
  // Asking twice must give the same component. The count below also shows that the second call did
  // not add another one.
  EXPECT_EQ(UIPointerDownListener::Get(o), UIPointerDownListener::Get(o));
  EXPECT_EQ(UITouchListener::Get(o), UITouchListener::Get(o));
  EXPECT_EQ(1u, o->GetComponents(UITouchListener::StaticType()).size());
}

TEST_F(PointerListenersTest, PointerDownFiresAtThePressWithoutWaitingForTheRelease) {
  SceneObject* o = Element("down");
  UIPointerDownListener* l = UIPointerDownListener::Get(o);
  l->onClick = [&] { calls.push_back("down"); };
  Frames(1);
  // Uses finger 2, so that the published pointerId can be told from a default of 0. The point is
  // still inside the element, whose edges are 50 units from the centre.
  Touch(2, TouchPhase::Began, kCentre + Vector2{10, -10});
  EXPECT_EQ(std::vector<std::string>{"down"}, calls);
  EXPECT_EQ(o, UIPointerDownListener::target.Get());
  ASSERT_TRUE(UIPointerDownListener::eventData);
  EXPECT_EQ(2, UIPointerDownListener::eventData->pointerId);
  Touch(2, TouchPhase::Ended, kCentre + Vector2{10, -10});
  EXPECT_EQ(1u, calls.size()) << "the release adds nothing";
}

TEST_F(PointerListenersTest, PointerUpClicksOnlyInsideThePressedRectangle) {
  SceneObject* o = Element("up");
  UIPointerUpListener::Get(o)->onClick = [&] { calls.push_back("up"); };
  Frames(1);
  Touch(0, TouchPhase::Began, kCentre);
  EXPECT_TRUE(calls.empty());
  Touch(0, TouchPhase::Ended, kCentre);
  EXPECT_EQ(std::vector<std::string>{"up"}, calls);

  Touch(0, TouchPhase::Began, kCentre);
  Touch(0, TouchPhase::Moved, kCentre + Vector2{300, 0});
  // The finger lifts 300 units from the centre, far outside the pressed element. No click follows,
  // but the release still sets the static target.
  Touch(0, TouchPhase::Ended, kCentre + Vector2{300, 0});
  EXPECT_EQ(1u, calls.size());
  EXPECT_EQ(o, UIPointerUpListener::target.Get()) << "a release without a click still publishes";
}

TEST_F(PointerListenersTest, ExitAndDragPublishTheEventButNotTheTarget) {
  SceneObject* o = Element("o");
  UIPointerExitListener::Get(o)->onClick = [&] { calls.push_back("exit"); };
  UIDragListener::Get(o)->onDrag = [&] { calls.push_back("drag"); };
  Frames(1);
  Touch(0, TouchPhase::Began, kCentre);
  // The first move stays inside the element and starts the drag; the second leaves it and causes
  // the exit. Only the first entry is checked for its place, since several drags may come before
  // or after the exit.
  Touch(0, TouchPhase::Moved, kCentre + Vector2{30, 0});
  Touch(0, TouchPhase::Moved, kCentre + Vector2{300, 0});
  Touch(0, TouchPhase::Ended, kCentre + Vector2{300, 0});
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ("drag", calls.front());
  EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "exit"));
  EXPECT_TRUE(UIDragListener::eventData);
  EXPECT_TRUE(UIPointerExitListener::eventData);
  EXPECT_FALSE(UIDragListener::target);
  EXPECT_FALSE(UIPointerExitListener::target);
}

TEST_F(PointerListenersTest, TouchListenerRepeatsEveryTouchingDeltaAfterTheBeginDelay) {
  struct Case {
    float touchingDelta;
    double holdSeconds;
    std::vector<float> expected;  // seconds after the press
  };
  // The first call comes 0.5 s after the press and the next ones touchingDelta apart. With 0.2
  // that gives 0.5, 0.7 and 0.9, and 1.1 would fall after the release at 1.0. A delta of 0 means
  // no repeat.
  const Case cases[] = {
      {0.2f, 1.0, {0.5f, 0.7f, 0.9f}},
      {0.0f, 1.0, {0.5f}},  // the defaults: once
      {0.2f, 0.4, {}},      // released before the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.touchingDelta);
    SceneObject* o = Element("t");
    UITouchListener* l = UITouchListener::Get(o);
    l->touchingDelta = c.touchingDelta;
    std::vector<float> at;
    std::vector<std::string> order;
    float pressedAt = 0;
    l->onTouchBegin = [&] { order.push_back("begin"); };
    l->onTouchEnd = [&] { order.push_back("end"); };
    l->onTouching = [&] {
      at.push_back(velmar::Time::time() - pressedAt);
      EXPECT_EQ(o, UITouchListener::target.Get());
    };
    Frames(1);
    Input::QueueTouch(0, TouchPhase::Began, kCentre);
    Frames(1);
    // Read once the frame with the press has run. The callback captures this variable by
    // reference, so it measures from the value set here.
    pressedAt = velmar::Time::time();
    EXPECT_TRUE(l->pressed);
    // Turns seconds into frames of 0.02 s, so 1.0 becomes 50 and 0.4 becomes 20. Rounding keeps a
    // quotient just under a whole number from losing a frame.
    Frames(static_cast<int>(std::lround(c.holdSeconds / 0.02)));
    Touch(0, TouchPhase::Ended, kCentre);
    EXPECT_FALSE(l->pressed);
    Frames(50);  // nothing more after the release
    ASSERT_EQ(c.expected.size(), at.size());
    // Calls can happen only on a frame, so a time may be off by one frame of 0.02 s, plus a little
    // for float error.
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(c.expected[i], at[i], 0.021f) << i;
    EXPECT_EQ((std::vector<std::string>{"begin", "end"}), order);
    // The callbacks refer to variables of this loop pass, so the listener must be gone before they
    // are. It also clears the spot for the next case's element.
    SceneObject::DestroyImmediate(o);
  }
}

// All three elements lie under the finger and the child receives the press. The probe on the
// parent must hear of it, while the one on the grandparent must not, so the event goes up one
// level only.
TEST_F(PointerListenersTest, EventPassHandsPressAndReleaseToTheParentOnly) {
  SceneObject* grand = Element("grand", {0, 0}, {400, 400});
  SceneObject* parent = MakeElement(grand->transform(), "parent", {0, 0}, {300, 300})->sceneObject();
  SceneObject* child = MakeElement(parent->transform(), "child", {0, 0}, {100, 100})->sceneObject();
  grand->AddComponent<velmar::test::EventProbe>();
  parent->AddComponent<velmar::test::EventProbe>();
  child->AddComponent<UIEventPass>();
  Frames(1);
  Touch(0, TouchPhase::Began, kCentre);
  Touch(0, TouchPhase::Ended, kCentre);
  const auto& j = velmar::test::EventJournal();
  EXPECT_NE(j.end(), std::find(j.begin(), j.end(), "parent.Down"));
  EXPECT_NE(j.end(), std::find(j.begin(), j.end(), "parent.Up"));
  EXPECT_EQ(j.end(), std::find(j.begin(), j.end(), "grand.Down"));
  // Without a parent nothing happens (and nothing breaks).
  SceneObject* lone = SceneObject::Create("lone").Get();
  velmar::PointerEventData e;
  // Called directly, because an object outside the canvas would get no pointer events.
  lone->AddComponent<UIEventPass>()->OnPointerDown(e);
}

TEST_F(PointerListenersTest, RaycasterDrawsNothingButCatchesThePointer) {
  SceneObject* back = Element("back", {0, 0}, {400, 400});
  UIPointerDownListener::Get(back)->onClick = [&] { calls.push_back("back"); };
  // Made after `back` under the same canvas, so it lies in front of it. It has no image, and the
  // 200-unit square catches the press through its UIRaycaster alone.
  SceneObject* cover = SceneObject::Create("cover").Get();
  cover->transform()->SetParent(canvas->transform(), false);
  UIRaycaster* r = cover->AddComponent<UIRaycaster>();
  RectFrame::Of(cover->transform())->SetSizeDelta({200, 200});
  UIPointerDownListener::Get(cover)->onClick = [&] { calls.push_back("cover"); };
  Frames(1);
  r->Rebuild();
  // The rebuild leaves no vertices, so the touch below is caught by an element without any
  // geometry.
  EXPECT_TRUE(r->mesh().vertices.empty());
  Touch(0, TouchPhase::Began, kCentre);
  Touch(0, TouchPhase::Ended, kCentre);
  EXPECT_EQ(std::vector<std::string>{"cover"}, calls);
}

TEST_F(PointerListenersTest, JoystickReportsTheUnitDirectionAndHoldsTheKnobWithinItsRadius) {
  SceneObject* pad = Element("pad", {0, 0}, {400, 400});
  SceneObject* knob = MakeElement(pad->transform(), "knob", {0, 0}, {40, 40})->sceneObject();
  JoystickListener* j = pad->AddComponent<JoystickListener>();
  j->arrow = Ref<RectFrame>(RectFrame::Of(knob->transform()));
  j->distance = 50;
  std::vector<Vector2> dirs;
  int ends = 0;
  j->onJoystickUpdate = [&](Vector2 d) { dirs.push_back(d); };
  j->onJoystickEnd = [&] { ++ends; };
  Frames(1);

  // The press alone already reports, without a drag. At 120 units from the centre the knob is held
  // at the distance of 50, while the reported direction has length 1.
  Touch(0, TouchPhase::Began, kCentre + Vector2{120, 0});
  ASSERT_EQ(1u, dirs.size());
  EXPECT_VEC2_NEAR(Vector2(1, 0), dirs.back());
  EXPECT_VEC2_NEAR(Vector2(50, 0), j->arrow->anchoredPosition());
  // At 20 units the finger is within the radius, so the knob follows it exactly. The direction is
  // still scaled to length 1.
  Touch(0, TouchPhase::Moved, kCentre + Vector2{0, 20});
  ASSERT_EQ(2u, dirs.size());
  EXPECT_VEC2_NEAR(Vector2(0, 1), dirs.back());
  EXPECT_VEC2_NEAR(Vector2(0, 20), j->arrow->anchoredPosition());
  // An offset of zero has no direction, so there is no third report. The release then ends the use
  // and puts the knob back in the middle.
  Touch(0, TouchPhase::Moved, kCentre);
  EXPECT_EQ(2u, dirs.size()) << "the centre itself reports nothing";
  Touch(0, TouchPhase::Ended, kCentre);
  EXPECT_EQ(1, ends);
  EXPECT_VEC2_NEAR(Vector2(0, 0), j->arrow->anchoredPosition());
}

TEST_F(PointerListenersTest, JoystickOutsideTheUIRemovesItself) {
  Ref<SceneObject> o = SceneObject::Create("plain");
  o->AddComponent<JoystickListener>();
  // The error is logged while the component is being added. Its removal is checked only after a
  // frame has run.
  EXPECT_TRUE(Logged(velmar::LogType::Error, "JoystickListener必须挂载到拥有RectFrame的节点"));
  Frames(1);
  EXPECT_EQ(nullptr, o->GetComponent<JoystickListener>());
}

TEST_F(PointerListenersTest, PolygonIsARegularPentagonWithTheFirstSpokeUpAndClampsItsPercents) {
  SceneObject* o = SceneObject::Create("radar").Get();
  o->transform()->SetParent(canvas->transform(), false);
  UIPolygon* p = o->AddComponent<UIPolygon>();
  // The radius is half of the shorter side: 200 / 2 = 100, not 150.
  RectFrame::Of(o->transform())->SetSizeDelta({200, 300});  // r = 100
  Frames(1);
  // Vertex 0 is the centre and vertices 1 to 5 are the corners.
  ASSERT_EQ(6u, p->vertexes.size());
  EXPECT_VEC3_NEAR(Vector3(0, 0, 0), p->vertexes[0]);
  EXPECT_VEC3_NEAR(Vector3(0, 100, 0), p->vertexes[1]);
  for (size_t i = 1; i < 6; ++i) EXPECT_NEAR(100.0f, Vector3(p->vertexes[i]).magnitude(), 1e-3f);
  // Clockwise: 90° − 72° = 18° comes second.
  EXPECT_NEAR(100.0f * std::cos(18.0f * 3.1415927f / 180.0f), p->vertexes[2].x, 1e-3f);
  p->Rebuild();
  ASSERT_EQ(6u, p->mesh().vertices.size());
  // Five triangles with three indices each. Every one names the next corner, the centre and then
  // its own corner, so the last wraps round to corner 1 as {1, 0, 5}.
  ASSERT_EQ(15u, p->mesh().indices.size());
  EXPECT_EQ((std::vector<int32_t>{2, 0, 1}),
            std::vector<int32_t>(p->mesh().indices.begin(), p->mesh().indices.begin() + 3));
  EXPECT_EQ((std::vector<int32_t>{1, 0, 5}),
            std::vector<int32_t>(p->mesh().indices.end() - 3, p->mesh().indices.end()));

  // Percents are limited to 0 to 1 and numbered from 0, while the corners start at vertex 1.
  // Percent 3 at 0.5 therefore puts vertices[4] of the polygon at 50, and percent 1 at 0 pulls
  // vertex 2 into the centre.
  p->SetPercent(2, 1.7f);
  EXPECT_FLOAT_EQ(1.0f, p->GetPercent(2));
  p->SetPercent(1, -0.5f);
  EXPECT_FLOAT_EQ(0.0f, p->GetPercent(1));
  p->SetPercent(3, 0.5f);
  p->SetPercent(7, 0.5f);  // out of range: nothing
  EXPECT_FLOAT_EQ(0.0f, p->GetPercent(7));
  EXPECT_FLOAT_EQ(0.0f, p->GetPercent(-1));
  // The corners are compared only after a frame, which gives the polygon the chance to apply the
  // new percents.
  Frames(1);
  EXPECT_NEAR(50.0f, Vector3(p->vertexes[4]).magnitude(), 1e-3f);
  EXPECT_NEAR(0.0f, Vector3(p->vertexes[2]).magnitude(), 1e-3f);
}

}  // namespace
}  // namespace game
