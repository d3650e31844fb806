#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace velmar {
namespace {

using Event = InputScript::Event;

class InputScriptTest : public test::EngineTest {};

TEST_F(InputScriptTest, ReadsEachKindOfLine) {
  struct Case {
    const char* line;
    Event::Kind kind;
    int32_t id;
    TouchPhase phase;
    Event::Action action;
    KeyCode key;
    bool hasPosition;
  };
  const Case cases[] = {
      {R"({"t": 1.25, "touch": 0, "phase": "began", "x": 640, "y": 360})", Event::Kind::Touch, 0, TouchPhase::Began,
       Event::Action::Press, KeyCode::None, true},
      {R"({"t": 1.5, "touch": 2, "phase": "moved", "x": 1, "y": 2})", Event::Kind::Touch, 2, TouchPhase::Moved,
       Event::Action::Press, KeyCode::None, true},
      {R"({"t": 2, "touch": 2, "phase": "ended"})", Event::Kind::Touch, 2, TouchPhase::Ended, Event::Action::Press,
       KeyCode::None, false},
      {R"({"t": 2, "touch": 1, "phase": "cancelled", "x": 3, "y": 4})", Event::Kind::Touch, 1, TouchPhase::Canceled,
       Event::Action::Press, KeyCode::None, true},
      {R"({"t": 0, "mouse": 0, "phase": "down", "x": 10, "y": 20})", Event::Kind::Mouse, 0, TouchPhase::Began,
       Event::Action::Down, KeyCode::None, true},
      {R"({"t": 0, "mouse": 1, "phase": "up"})", Event::Kind::Mouse, 1, TouchPhase::Began, Event::Action::Up,
       KeyCode::None, false},
      {R"({"t": 0, "mouse": 0, "phase": "move", "x": 5, "y": 5})", Event::Kind::Mouse, 0, TouchPhase::Began,
       Event::Action::Move, KeyCode::None, true},
      {R"({"t": 2.0, "key": "escape"})", Event::Kind::Key, 0, TouchPhase::Began, Event::Action::Press, KeyCode::Escape,
       false},
      {R"({"t": 2.0, "key": "back", "phase": "down"})", Event::Kind::Key, 0, TouchPhase::Began, Event::Action::Down,
       KeyCode::Escape, false},
      {R"({"t": 2.0, "key": 97, "phase": "up"})", Event::Kind::Key, 0, TouchPhase::Began, Event::Action::Up, KeyCode::A,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    InputScript script;
    ASSERT_EQ("", InputScript::Parse(c.line, script));
    ASSERT_EQ(1u, script.events().size());
    const Event& e = script.events()[0];
    EXPECT_EQ(c.kind, e.kind);
    if (c.kind != Event::Kind::Key) {
      EXPECT_EQ(c.id, e.id);
    }
    if (c.kind == Event::Kind::Touch) {
      EXPECT_EQ(c.phase, e.phase);
    } else {
      EXPECT_EQ(c.action, e.action);
    }
    EXPECT_EQ(c.key, e.key);
    EXPECT_EQ(c.hasPosition, e.position.has_value());
    EXPECT_EQ(1, e.line);
  }
}

TEST_F(InputScriptTest, ReportsTheFirstBadLineByNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"{\"t\": 1, \"key\": \"a\"}\n{\"t\": 1, \"key\"", "line 2: not valid JSON"},
      {"[1, 2]", "line 1: not a JSON object"},
      {"# comment\n\n{\"key\": \"a\"}", "line 3: missing \"t\""},
      {"{\"t\": \"soon\", \"key\": \"a\"}", "line 1: \"t\" must be a number"},
      {"{\"t\": -1, \"key\": \"a\"}", "line 1: \"t\" must not be negative"},
      {"{\"t\": 1}", "line 1: needs exactly one of \"touch\", \"mouse\", \"key\" or \"text\""},
      {"{\"t\": 1, \"touch\": 0, \"key\": \"a\"}", "line 1: needs exactly one of \"touch\", \"mouse\", \"key\" or \"text\""},
      {"{\"t\": 1, \"touch\": 0, \"x\": 1, \"y\": 1}", "line 1: missing \"phase\""},
      {"{\"t\": 1, \"touch\": 0, \"phase\": \"pressed\", \"x\": 1, \"y\": 1}",
       "line 1: unknown touch phase \"pressed\""},
      {"{\"t\": 1, \"touch\": 0.5, \"phase\": \"began\", \"x\": 1, \"y\": 1}", "line 1: \"touch\" must be an integer"},
      {"{\"t\": 1, \"touch\": 0, \"phase\": \"began\", \"x\": 1}", "line 1: missing \"y\""},
      {"{\"t\": 1, \"mouse\": 9, \"phase\": \"down\"}", "line 1: mouse button must be 0 … 6"},
      {"{\"t\": 1, \"mouse\": 0, \"phase\": \"move\"}", "line 1: missing \"x\""},
      {"{\"t\": 1, \"text\": \"\"}", "line 1: \"text\" must be a non-empty string"},
      {"{\"t\": 1, \"text\": 7}", "line 1: \"text\" must be a non-empty string"},
      {"{\"t\": 1, \"text\": \"a\", \"key\": \"a\"}", "line 1: needs exactly one of \"touch\", \"mouse\", \"key\" or \"text\""},
      {"{\"t\": 1, \"key\": \"hyper\"}", "line 1: unknown key \"hyper\""},
      {"{\"t\": 1, \"key\": true}", "line 1: \"key\" must be a key name or a key code"},
      {"{\"t\": 1, \"key\": \"a\", \"phase\": \"tap\"}", "line 1: unknown key phase \"tap\""},
      {"{\"t\": 1, \"key\": \"a\", \"phase\": 3}", "line 1: \"phase\" must be a string"},
      {"{\"from\": \"boot\"}", "line 1: \"from\" is \"program\" or \"scripts\""},
      {"{\"from\": \"scripts\", \"t\": 1}", "line 1: a \"from\" line holds nothing else"},
      {"{\"t\": 1, \"key\": \"a\"}\n{\"from\": \"scripts\"}", "line 2: \"from\" comes once, before the first event"},
      {"{\"from\": \"scripts\"}\n{\"from\": \"scripts\"}", "line 2: \"from\" comes once, before the first event"},
  };
  for (const Case& c : cases) {
    InputScript script;
    ASSERT_EQ("", InputScript::Parse("{\"t\": 0, \"key\": \"a\"}", script));
    EXPECT_EQ(c.error, InputScript::Parse(c.text, script)) << c.text;
    EXPECT_EQ(1u, script.events().size()) << "a failed parse leaves the script as it was";
  }
}

TEST_F(InputScriptTest, PlaysEachEventInTheFirstFrameAtOrAfterItsTime) {
  InputScript parsed;
  ASSERT_EQ("", InputScript::Parse(R"({"t": 0.05, "touch": 0, "phase": "began", "x": 640, "y": 360}
{"t": 0.03, "key": "escape"}
{"t": 0.05, "touch": 0, "phase": "ended"}
{"t": 0.10, "mouse": 0, "phase": "down", "x": 5, "y": 6}
)",
                                   parsed));
  Input::SetScript(std::make_unique<InputScript>(std::move(parsed)));
  Frames(1);  // t = 0.02
  EXPECT_EQ(0, Input::touchCount());
  EXPECT_FALSE(Input::GetKeyDown("escape"));
  Frames(1);  // 0.04: the key, pressed for one frame
  EXPECT_TRUE(Input::GetKeyDown("escape"));
  Frames(1);  // 0.06
  EXPECT_FALSE(Input::GetKey("escape"));
  ASSERT_EQ(1, Input::touchCount());
  EXPECT_EQ(TouchPhase::Began, Input::GetTouch(0).phase);
  Frames(1);  // 0.08: the end waited one frame behind the begin, in place
  ASSERT_EQ(1, Input::touchCount());
  EXPECT_EQ(TouchPhase::Ended, Input::GetTouch(0).phase);
  EXPECT_EQ(Vector2(640, 360), Input::GetTouch(0).position);
  EXPECT_FALSE(Input::script()->finished());
  Frames(1);  // 0.10
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Vector3(5, 6, 0), Input::mousePosition());
  EXPECT_TRUE(Input::script()->finished());
}

TEST_F(InputScriptTest, TimesCountFromTheScriptsStartWhenTheFileSaysSo) {
  InputScript parsed;
  ASSERT_EQ("", InputScript::Parse("{\"from\": \"scripts\"}\n{\"t\": 0.03, \"key\": \"escape\"}\n", parsed));
  Input::SetScript(std::make_unique<InputScript>(std::move(parsed)));
  Frames(5);  // 0.10: nothing plays before the scripts start, however late they are
  EXPECT_EQ(0u, Input::script()->played());
  Input::ScriptsStarted(Time::realtimeSinceStartupAsDouble());
  Frames(1);  // 0.02 after the start
  EXPECT_FALSE(Input::GetKeyDown("escape"));
  Frames(1);  // 0.04
  EXPECT_TRUE(Input::GetKeyDown("escape"));
  EXPECT_FALSE(Logged(LogType::Warning, "input file"));
}

TEST_F(InputScriptTest, EventsPlayedBeforeTheScriptsStartAreWarnedAbout) {
  InputScript parsed;
  ASSERT_EQ("", InputScript::Parse("{\"t\": 0.01, \"key\": \"a\"}\n{\"t\": 9, \"key\": \"b\"}\n", parsed));
  Input::SetScript(std::make_unique<InputScript>(std::move(parsed)));
  Frames(2);
  Input::ScriptsStarted(Time::realtimeSinceStartupAsDouble());
  EXPECT_TRUE(
      Logged(LogType::Warning, "input file: 1 events were due before the scripts started (the first on line 1)"));
}

TEST_F(InputScriptTest, LoadsAFile) {
  testkit::TempDir dir;
  const std::string path =
      dir.Write("input.jsonl", "{\"t\": 1, \"key\": \"space\"}\r\n{\"t\": 2, \"key\": \"q\"}\r\n").string();
  InputScript script;
  ASSERT_EQ("", InputScript::Load(path, script));
  ASSERT_EQ(2u, script.events().size());
  EXPECT_EQ(KeyCode::Space, script.events()[0].key);
  EXPECT_EQ(2, script.events()[1].line);
  const std::string missing = (dir / "missing").string();
  EXPECT_EQ("cannot read " + missing, InputScript::Load(missing, script));
}

}  // namespace
}  // namespace velmar
