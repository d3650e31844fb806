#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

namespace velmar {
namespace {

class InputTest : public test::EngineTest {};

TEST_F(InputTest, TouchesGoThroughTheirPhasesFrameByFrame) {
  struct Step {
    const char* name;
    std::function<void()> feed;
    int32_t count;
    TouchPhase phase;
    Vector2 position, delta;
  };
  const Step steps[] = {
      {"began",
       [] {
         Input::QueueTouch(7, TouchPhase::Began, {10, 20});
       },
       1,
       TouchPhase::Began,
       {10, 20},
       {0, 0}},
      {"nothing new: stationary", [] {}, 1, TouchPhase::Stationary, {10, 20}, {0, 0}},
      {"two moves in one frame add up",
       [] {
         Input::QueueTouch(7, TouchPhase::Moved, {15, 20});
         Input::QueueTouch(7, TouchPhase::Moved, {20, 25});
       },
       1,
       TouchPhase::Moved,
       {20, 25},
       {10, 5}},
      {"ended in place", [] { Input::QueueTouch(7, TouchPhase::Ended); }, 1, TouchPhase::Ended, {20, 25}, {0, 0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.feed();
    Frames(1);
    ASSERT_EQ(s.count, Input::touchCount());
    const Touch t = Input::GetTouch(0);
    EXPECT_EQ(7, t.fingerId);
    EXPECT_EQ(s.phase, t.phase);
    EXPECT_EQ(s.position, t.position);
    EXPECT_EQ(s.delta, t.deltaPosition);
    EXPECT_EQ(Vector2(10, 20), t.rawPosition);
  }
  Frames(1);
  EXPECT_EQ(0, Input::touchCount()) << "an ended touch is gone the frame after";
  EXPECT_EQ(0, Input::GetTouch(5).fingerId) << "out of range gives a default touch";
}

TEST_F(InputTest, AtMostOneEdgePerFingerButtonOrKeyAndFrame) {
  Input::QueueTouch(0, TouchPhase::Began, {1, 1});
  Input::QueueTouch(0, TouchPhase::Ended, {1, 1});
  Input::QueueTouch(1, TouchPhase::Began, {2, 2});
  Input::QueueMouseButton(0, true);
  Input::QueueMouseButton(0, false);
  Input::QueueKey(KeyCode::Escape, true);
  Input::QueueKey(KeyCode::Escape, false);
  Frames(1);
  ASSERT_EQ(2, Input::touchCount());
  EXPECT_EQ(TouchPhase::Began, Input::GetTouch(0).phase);
  EXPECT_EQ(TouchPhase::Began, Input::GetTouch(1).phase);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::anyKeyDown());
  Frames(1);
  EXPECT_EQ(TouchPhase::Ended, Input::GetTouch(0).phase);
  EXPECT_EQ(TouchPhase::Stationary, Input::GetTouch(1).phase);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyUp("escape"));
  EXPECT_FALSE(Input::GetKey("back"));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::anyKey());
}

// What a text field edits with: key downs and typed text of one frame, in the order they were made; text
// typed after a key that must wait for the next frame waits with it, so "b" never jumps ahead of a Backspace.
TEST_F(InputTest, TypedTextAndKeysKeepTheirOrderAcrossFrames) {
  auto events = [] {
    std::string out;
    for (const KeyboardEvent& e : Input::keyboardEvents()) {
      out += e.key == KeyCode::None ? "'" + e.text + "' " : std::to_string(static_cast<int>(e.key)) + " ";
    }
    return out;
  };
  Input::QueueText("a");
  Input::QueueKey(KeyCode::Backspace, true);
  Input::QueueKey(KeyCode::Backspace, false);
  Input::QueueKey(KeyCode::Backspace, true);  // a second press: its down waits for the next frame
  Input::QueueText("你好");
  Input::QueueKey(KeyCode::Backspace, false);
  Frames(1);
  EXPECT_EQ("'a' 8 ", events());
  EXPECT_EQ("a", Input::inputString());
  Frames(1);  // the first release
  EXPECT_EQ("", events());
  Frames(1);
  EXPECT_EQ("8 '你好' ", events());
  EXPECT_EQ("你好", Input::inputString());
  Frames(1);
  EXPECT_EQ("", events());
  EXPECT_EQ("", Input::inputString());
}

TEST_F(InputTest, KeysByNameAndCode) {
  struct Case {
    const char* name;
    KeyCode code;
  };
  const Case cases[] = {{"escape", KeyCode::Escape},
                        {"back", KeyCode::Escape},
                        {"a", KeyCode::A},
                        {"z", KeyCode::Z},
                        {"0", KeyCode::Alpha0},
                        {"f1", KeyCode::F1},
                        {"space", KeyCode::Space},
                        {"return", KeyCode::Return},
                        {"mouse 0", KeyCode::Mouse0},
                        {"[9]", KeyCode::Keypad9},
                        {"left shift", KeyCode::LeftShift}};
  for (const Case& c : cases) EXPECT_EQ(c.code, KeyCodeFromName(c.name)) << c.name;
  EXPECT_EQ("escape", KeyCodeName(KeyCode::Escape));

  Input::QueueKey(KeyCode::A, true);
  Input::QueueMouseButton(0, true);
  Frames(1);
  EXPECT_TRUE(Input::GetKey("a"));
  EXPECT_TRUE(Input::GetKeyDown("mouse 0")) << "mouse buttons are keys too";
  EXPECT_FALSE(Input::GetKey("no such key"));
  EXPECT_TRUE(Logged(LogType::Error, "Input Key named: no such key is unknown"));
  EXPECT_FALSE(KeyCodeFromName("Escape").has_value()) << "names are lower case";
}

TEST_F(InputTest, MouseFollowsItsMoves) {
  Input::QueueMouseMove({100, 200});
  Frames(1);
  EXPECT_EQ(Vector3(100, 200, 0), Input::mousePosition());
  Input::QueueMouseButton(1, true);
  Input::QueueMouseButton(1, false);
  Input::QueueMouseMove({300, 400});  // waits behind the release
  Frames(1);
  EXPECT_EQ(Vector3(100, 200, 0), Input::mousePosition());
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_EQ(Vector3(300, 400, 0), Input::mousePosition());
}

}  // namespace
}  // namespace velmar
