// World input: taps on colliders through the main camera, swipes, touches that begin on the UI, and a
// second finger while one is tracked.
#include "host/ui/InputListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "tests/engine/ui/UITestSupport.h"

namespace game {
namespace {

using velmar::BoxCollider;
using velmar::Input;
using velmar::Ref;
using velmar::SceneObject;
using velmar::TouchPhase;
using velmar::Vector2;

// A tap here meets the fixture's box, which stands straight ahead of the camera. The tests use
// corners such as {10, 10} or {100, 100} when the ray must miss it.
constexpr Vector2 kCentre{640, 360};

class InputListenerTest : public velmar::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    velmar::Physics::ResetForTests();
    Ref<SceneObject> cam = SceneObject::Create("camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<velmar::Camera>();
    // A box straight ahead of the camera, its front face 9.5 units away.
    box = SceneObject::Create("box").Get();
    box->transform()->SetPosition({0, 0, 10});
    box->AddComponent<BoxCollider>();
    listener = SceneObject::Create("input")->AddComponent<InputListener>();
    listener->onClick = [this](SceneObject* o, float x, float y, float z) {
      // The depth of the hit goes into the text as whole tenths, so that it can be compared as a
      // string: the front face at 9.5 gives 9.5 * 10 = 95, hence "click box 95".
      calls.push_back("click " + o->GetName() + " " + std::to_string(static_cast<int>(z * 10)));
      (void)x;
      (void)y;
    };
    listener->onUIClick = [this] { calls.push_back("ui"); };
    listener->onGuesture = [this](int32_t dx, int32_t dy) {
      calls.push_back("swipe " + std::to_string(dx) + "," + std::to_string(dy));
    };
    Frames(1);
  }

  SceneObject* box = nullptr;
  InputListener* listener = nullptr;
  std::vector<std::string> calls;
};

TEST_F(InputListenerTest, ATapReportsTheColliderAndThePointHit) {
  EXPECT_FLOAT_EQ(64.0f, listener->fingerActionSensitivity) << "5% of the 1280-pixel screen";
  Touch(0, TouchPhase::Began, kCentre);
  EXPECT_TRUE(calls.empty()) << "a tap is reported when the finger lifts";
  EXPECT_EQ(0, listener->fingerID);
  Touch(0, TouchPhase::Ended, kCentre);
  EXPECT_EQ(std::vector<std::string>{"click box 95"}, calls);
  EXPECT_EQ(InputListener::kNoFinger, listener->fingerID);
  EXPECT_EQ(listener->FINGER_STATE_NULL, listener->fingerTouchState);

  calls.clear();
  Touch(0, TouchPhase::Began, {10, 10});
  Touch(0, TouchPhase::Ended, {10, 10});
  EXPECT_TRUE(calls.empty()) << "a tap beside every collider reports nothing";
}

// The finger must get 64 pixels away from its start, and the larger axis then gives the direction.
// {60, -60} is about 85 pixels long, and its equal axes are settled as vertical. {40, 30} is 50
// pixels and reports nothing, but {80, 60} after it is 100 pixels from the start, although that
// last step is again only 50.
TEST_F(InputListenerTest, SwipesAreReportedOncePerTouchInFourDirections) {
  struct Case {
    std::vector<Vector2> moves;  // offsets from the start, then released at the last
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{{100, 0}, {200, 0}}, {"swipe 1,0"}},  // further on: still one swipe
      {{{-100, 10}}, {"swipe -1,0"}},
      {{{5, 100}}, {"swipe 0,1"}},
      {{{0, -100}}, {"swipe 0,-1"}},
      {{{60, -60}}, {"swipe 0,-1"}},          // equal magnitudes count as vertical
      {{{40, 30}}, {}},                       // 50 pixels: under the threshold; a tap beside the box
      {{{40, 30}, {80, 60}}, {"swipe 1,0"}},  // the threshold counts from where the touch began
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves.back().x);
    calls.clear();
    // Far enough from the centre that the touch which stays under the threshold, and so ends as a
    // tap, hits no collider and leaves the expected list empty.
    const Vector2 start{200, 200};
    Touch(0, TouchPhase::Began, start);
    for (Vector2 m : c.moves) Touch(0, TouchPhase::Moved, start + m);
    Touch(0, TouchPhase::Ended, start + c.moves.back());
    EXPECT_EQ(c.expected, calls);
  }
}

// The move covers 200 pixels, well over the 64 needed, and the finger lifts exactly where a plain
// tap would give "click box 95". Once a swipe has been reported, the release must not cast a ray
// as well.
TEST_F(InputListenerTest, ASwipeThatEndsOnTheBoxIsNoTap) {
  Touch(0, TouchPhase::Began, kCentre + Vector2{-200, 0});
  Touch(0, TouchPhase::Moved, kCentre);
  Touch(0, TouchPhase::Ended, kCentre);
  EXPECT_EQ(std::vector<std::string>{"swipe 1,0"}, calls);
}

TEST_F(InputListenerTest, ATouchThatBeganOnTheUIIsNeverTrackedOrCast) {
  // The other tests here run without an event system or canvas. This one needs both, so that the
  // press lands on the button, which is centred on the screen and lies in front of the box.
  MakeEventSystem();
  velmar::Canvas* canvas = MakeCanvas();
  MakeElement(canvas->transform(), "button", {0, 0}, {200, 200});
  Frames(1);
  Touch(0, TouchPhase::Began, kCentre);
  EXPECT_EQ(std::vector<std::string>{"ui"}, calls);
  EXPECT_EQ(InputListener::kNoFinger, listener->fingerID);
  // The 300 pixels would count as a swipe for a tracked finger. This finger was never taken into
  // fingerID, so its later phases are passed over.
  Touch(0, TouchPhase::Moved, kCentre + Vector2{300, 0});
  Touch(0, TouchPhase::Ended, kCentre + Vector2{300, 0});
  EXPECT_EQ(std::vector<std::string>{"ui"}, calls) << "no swipe and no tap follow it";
}

TEST_F(InputListenerTest, ASecondFingerTapsAtOnceAndItsEndIsIgnored) {
  Touch(0, TouchPhase::Began, {100, 100});
  // Finger 0 holds the tracking, so finger 1 is cast at its press instead of at its release. Its
  // end must then neither click again nor clear fingerID.
  Touch(1, TouchPhase::Began, kCentre);
  EXPECT_EQ(std::vector<std::string>{"click box 95"}, calls);
  Touch(1, TouchPhase::Ended, kCentre);
  EXPECT_EQ(1u, calls.size());
  EXPECT_EQ(0, listener->fingerID) << "the first finger is still the tracked one";
  // The tracked finger lifts where it began, which is a tap, but no collider lies under {100,
  // 100}, so the count stays at one.
  Touch(0, TouchPhase::Ended, {100, 100});
  EXPECT_EQ(1u, calls.size());
  EXPECT_EQ(InputListener::kNoFinger, listener->fingerID);
}

TEST_F(InputListenerTest, WithoutAMainCameraNothingIsCast) {
  Ref<SceneObject> o = SceneObject::Create("late");
  InputListener* l = o->AddComponent<InputListener>();
  l->onClick = [this](SceneObject*, float, float, float) { calls.push_back("click"); };
  Frames(1);
  l->mainCamera = nullptr;
  // The fixture's listener still has its camera and would hit the box. Without its callback, only
  // the camera-less listener could add a "click".
  listener->onClick = nullptr;
  Touch(0, TouchPhase::Began, kCentre);
  Touch(0, TouchPhase::Ended, kCentre);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace game
