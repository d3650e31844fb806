// Every kind of host callback a script function becomes, reached through the wrapper member that takes it:
// the script installs its function on a host object, the host calls the callback the way its class does,
// and the script sees the arguments converted (a 2-vector as a box, a scene object as its script object);
// a callback with a result gives the script's result back to the host.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/assets/AudioClip.h"
#include "engine/core/Vector.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "host/fx/TweenPath.h"
#include "host/map/MapViewportChecker.h"
#include "host/map/UnitStateListener.h"
#include "host/script/CustomBehaviour.h"
#include "host/script/Native.h"
#include "host/script/ZynScriptManager.h"
#include "host/ui/ActiveToggle.h"
#include "host/ui/InputListener.h"
#include "host/ui/JoystickListener.h"
#include "host/voice/KeloVoiceEngine.h"
#include "tests/host/script/ScriptFixture.h"

namespace game::test {
namespace {

using velmar::VelmarObject;

KeloVoiceEngine& Voice() { return static_cast<KeloVoiceEngine&>(*IKeloVoiceEngine::GetEngine()); }

struct Kind {
  const char* name;
  /// Makes the host object the script installs on (published as `subject`); null: the script makes it.
  std::function<velmar::Ref<VelmarObject>()> make;
  /// Script code that installs `record` (or a function calling it) on `subject`.
  const char* install;
  /// Calls the installed callback as the host class does.
  std::function<void(VelmarObject&)> fire;
  /// What `record` saw, one call.
  const char* expected;
};

template <typename T>
std::function<velmar::Ref<VelmarObject>()> Make() {
  return [] { return velmar::Ref<VelmarObject>(velmar::MakeRef<T>()); };
}
template <typename T>
std::function<void(VelmarObject&)> Fire(std::function<void(T&)> f) {
  return [f](VelmarObject& o) { f(static_cast<T&>(o)); };
}

class DelegateKinds : public ScriptTest {
 protected:
  void Publish(velmar::VelmarObject* object) {
    Native::pushglobalobj(ctx());
    ZynScriptManager::PushObject(ctx(), object);
    Native::putfieldstr(ctx(), -2, "subject");
    Native::pop(ctx());
  }
  VelmarObject* Subject() {
    Native::pushglobalobj(ctx());
    Native::getfieldstr(ctx(), -1, "subject");
    VelmarObject* o = ZynScriptManager::GetObject(ctx(), -1);
    Native::pop(ctx());
    Native::pop(ctx());
    return o;
  }
};

/// A scene object at `at` with a collider of kind C (solid unless `trigger`).
template <typename C>
velmar::Ref<velmar::SceneObject> Body(const char* name, velmar::Vector3 at, bool trigger = false) {
  velmar::Ref<velmar::SceneObject> o = velmar::SceneObject::Create(name);
  o->transform()->SetPosition(at);
  o->AddComponent<C>()->SetIsTrigger(trigger);
  return o;
}

/// Brings `visitor` onto `host` for one physics step and takes it back for the next: one Begin, one End.
void Visit(velmar::SceneObject& visitor, const velmar::SceneObject& host) {
  const velmar::Vector3 home = visitor.transform()->position();
  visitor.transform()->SetPosition(host.transform()->position() + velmar::Vector3{0.5f, 0.25f, 0});
  velmar::Physics::Simulate();
  visitor.transform()->SetPosition(home);
  velmar::Physics::Simulate();
}

TEST_F(DelegateKinds, EachKindCallsTheScriptWithItsArguments) {
  velmar::Ref<velmar::SceneObject> hero = velmar::SceneObject::Create("hero");
  // The physics callbacks of CustomBehaviour, heard from the physics step and a character controller's move.
  velmar::Physics::ResetForTests();
  velmar::Ref<velmar::SceneObject> body = Body<velmar::BoxCollider>("body", {100, 0, 0});
  velmar::Ref<velmar::SceneObject> wall = Body<velmar::BoxCollider>("wall", {200, 0, 0});
  velmar::Ref<velmar::SceneObject> gate = Body<velmar::BoxCollider>("gate", {300, 0, 0}, true);
  velmar::Ref<velmar::SceneObject> body2D = Body<velmar::BoxCollider2D>("body2D", {0, 100, 0});
  velmar::Ref<velmar::SceneObject> pad = Body<velmar::BoxCollider2D>("pad", {0, 200, 0});
  velmar::Ref<velmar::SceneObject> zone = Body<velmar::BoxCollider2D>("zone", {0, 300, 0}, true);
  velmar::Ref<velmar::SceneObject> walker = velmar::SceneObject::Create("walker");
  walker->transform()->SetPosition({0, 0, 500});
  auto* controller = walker->AddComponent<velmar::CharacterController>();
  Body<velmar::BoxCollider>("post", {3, 0, 500});  // 2 ahead of the walker's side
  auto behaviourOf = [](velmar::SceneObject& o) {
    velmar::Ref<CustomBehaviour> cb(o.AddComponent<CustomBehaviour>());
    return [cb] { return velmar::Ref<VelmarObject>(cb); };
  };
  const Kind kinds[] = {
      // Engine UI actions, through the value-changed events.
      {"UI action of a string", Make<velmar::InputField>(), "subject.onValueChanged = record;",
       Fire<velmar::InputField>([](auto& f) { f.onValueChanged().Invoke("abc"); }), "abc"},
      {"UI action of a boolean", Make<ActiveToggle>(), "subject.onValueChanged = record;",
       Fire<ActiveToggle>([](auto& t) { t.onValueChanged().Invoke(true); }), "true"},
      {"UI action of an int", Make<velmar::Dropdown>(), "subject.onValueChanged = record;",
       Fire<velmar::Dropdown>([](auto& d) { d.onValueChanged().Invoke(3); }), "3"},
      {"UI action of a float", Make<velmar::Slider>(), "subject.onValueChanged = record;",
       Fire<velmar::Slider>([](auto& s) { s.onValueChanged().Invoke(0.25f); }), "0.25"},
      {"UI action of a 2-vector", Make<velmar::ScrollView>(), "subject.onValueChanged = record;",
       Fire<velmar::ScrollView>([](auto& s) { s.onValueChanged().Invoke(velmar::Vector2{0.5f, 1.0f}); }),
       "Vector2(0.5 1)"},
      // Runtime actions.
      {"action of an int", Make<ActiveToggleGroup>(), "subject.onValueChanged = record;",
       Fire<ActiveToggleGroup>([](auto& g) { g.onValueChanged(2); }), "2"},
      {"action of an int (bound by a method)", nullptr,
       "subject = new Game.UnitStateListener(); subject.BindTerrainTypeChangeAction(record);",
       Fire<UnitStateListener>([](auto& l) { l.onTerrainTypeChange(5); }), "5"},
      {"action of a float", nullptr, "subject = new Tween.TweenPath(); subject.onApproach = record;",
       Fire<TweenPath>([](auto& p) { p.onApproach(1.5f); }), "1.5"},
      {"action of a 2-vector", nullptr, "subject = new Game.JoystickListener(); subject.onJoystickUpdate = record;",
       Fire<JoystickListener>([](auto& j) { j.onJoystickUpdate(velmar::Vector2{-1.0f, 2.0f}); }), "Vector2(-1 2)"},
      {"action of (int, int)", nullptr, "subject = new Game.InputListener(); subject.onGuesture = record;",
       Fire<InputListener>([](auto& l) { l.onGuesture(1, -4); }), "1,-4"},
      {"action of (float, float, float)", nullptr,
       "subject = new Game.MapViewportChecker(); subject.SetListener(record);",
       Fire<MapViewportChecker>([](auto& m) { m.onChange(1.0f, 2.5f, -3.0f); }), "1,2.5,-3"},
      {"action of a scene object and three floats", nullptr,
       "subject = new Game.InputListener(); subject.onClick = record;",
       Fire<InputListener>([&](auto& l) { l.onClick(hero.Get(), 0.5f, 1.0f, 2.0f); }), "SceneObject(hero),0.5,1,2"},
      {"action of (int, string)", nullptr,
       "subject = Game.IKeloVoiceEngine.GetEngine(); subject.addJoinCompleteHandler(record);",
       Fire<KeloVoiceEngine>([](auto& e) { e.onJoinComplete(0, "room 7"); }), "0,room 7"},
      {"action of (string, int)", nullptr,
       "subject = Game.IKeloVoiceEngine.GetEngine(); subject.addRecieveMemberVoiceHandler(record);",
       Fire<KeloVoiceEngine>([](auto& e) { e.OnRecieveMemberVoice({"u1", "u2"}, 1); }), "u1,1|u2,1"},
      // The voice completion handlers, completed by the engine's events.
      {"voice play completion", nullptr,
       "subject = new Game.AudioPlayDelegateImpl(); subject.start('a.silk', record);",
       Fire<VelmarObject>([](auto&) { Voice().OnPlayRecordFileComplete.Raise(0, "a.silk"); }), "0,a.silk"},
      // No microphone here: the recording cannot start and completes at once, once.
      {"voice record completion", nullptr, "subject = new Game.AudioRecordDelegateImpl(); subject.start(record);",
       Fire<VelmarObject>([](auto&) { Voice().OnRecordFileComplete.Raise(0, "r.silk"); }), "-1,"},
      {"voice speech-to-text completion", nullptr,
       "subject = new Game.ConvertTextDelegateImpl(); subject.start('f1', record);",
       Fire<VelmarObject>([](auto&) { Voice().OnSpeechToTextComplete.Raise(0, "f1", "hello"); }), "0,f1,hello"},
      {"voice download completion", nullptr,
       "subject = new Game.FileDownloadDelegateImpl(); subject.start('f2', record);",
       Fire<VelmarObject>([](auto&) { Voice().OnDownloadRecordFileComplete.Raise(0, "d.silk", "f2"); }),
       "0,d.silk,f2"},
      {"voice upload completion", nullptr,
       "subject = new Game.FileUploadDelegateImpl(); subject.start('u.silk', record);",
       Fire<VelmarObject>([](auto&) { Voice().OnUploadReccordFileComplete.Raise(0, "u.silk", "f3"); }),
       "0,u.silk,f3"},
      // The camera callbacks are the class's: scripts set them on Camera itself.
      {"camera callback", Make<velmar::Camera>(), "VelmarEngine.Camera.onPreRender = record; subject.name = 'eye';",
       Fire<velmar::Camera>([](auto& c) { velmar::Camera::onPreRender(&c); }), "Camera"},
      // The physics records arrive as plain objects, read by name; the colliders as their script classes.
      {"action of a 3D collision", behaviourOf(*body), "subject.onContactBegin = record;",
       Fire<VelmarObject>([&](auto&) { Visit(*wall, *body); }), "plain wall (Collision), normal Vector3(-1 0 0)"},
      {"action of a 2D collision", behaviourOf(*body2D), "subject.onContactEnd2D = record;",
       Fire<VelmarObject>([&](auto&) { Visit(*pad, *body2D); }), "plain pad (Collision2D), normal Vector2(0 -1)"},
      {"action of a character-controller hit", behaviourOf(*walker), "subject.onMoverHit = record;",
       Fire<VelmarObject>([&](auto&) { controller->Move({5, 0, 0}); }), "plain post (ControllerColliderHit), moveLength 2"},
      {"action of a 3D collider", nullptr, "subject = body.GetComponent(Game.CustomBehaviour.GetType()); subject.onOverlapBegin = record;",
       Fire<VelmarObject>([&](auto&) { Visit(*gate, *body); }), "Collider(gate)"},
      {"action of a 2D collider", nullptr, "subject = body2D.GetComponent(Game.CustomBehaviour.GetType()); subject.onOverlapStay2D = record;",
       Fire<VelmarObject>([&](auto&) {
         zone->transform()->SetPosition(body2D->transform()->position());
         velmar::Physics::Simulate();
         velmar::Physics::Simulate();
       }),
       "plain (BoxCollider2D), sceneObject SceneObject(zone)"},
      // A callback with a result: the character the script gives back is the one inserted.
      {"input field character validation", Make<velmar::InputField>(),
       "subject.onValidateInput = function (text, pos, ch) { record(text, pos, ch); return ch + 1; };",
       Fire<velmar::InputField>([](auto& f) {
         const char32_t inserted = f.onValidateInput("ab", 2, U'a');
         if (inserted != U'b') throw std::runtime_error("the script's character did not come back");
       }),
       "ab,2,97"},
  };
  Publish(body.Get());
  ASSERT_EQ(Eval("body = subject; subject = null; 'ok'"), "ok");
  Publish(body2D.Get());
  ASSERT_EQ(Eval("body2D = subject; subject = null; 'ok'"), "ok");
  ASSERT_EQ(Eval("var got = [];"
                 "function show(v) {"
                 "  if (v instanceof VelmarEngine.Vector2) return 'Vector2(' + v.x + ' ' + v.y + ')';"
                 "  if (v instanceof VelmarEngine.SceneObject) return 'SceneObject(' + v.name + ')';"
                 "  if (v instanceof VelmarEngine.Vector3) return 'Vector3(' + v.x + ' ' + v.y + ' ' + v.z + ')';"
                 "  if (v instanceof VelmarEngine.Camera) return 'Camera';"
                 "  if (v instanceof VelmarEngine.Collider) return 'Collider(' + v.sceneObject.name + ')';"
                 "  if (v !== null && typeof v === 'object' && !(v instanceof VelmarEngine.VelmarObject)) {"
                 "    var text = call(v, 'ToString').trim(), type = text.replace(/.*\\((.*)\\)$/, '$1');"
                 "    var field = {Collision: 'normal', Collision2D: 'normal', ControllerColliderHit: 'moveLength',"
                 "                 BoxCollider2D: 'sceneObject'}[type];"
                 "    return 'plain ' + text + ', ' + field + ' ' + show(call(v, field));"
                 "  }"
                 "  return String(v);"
                 "}"
                 "function call(o, name) { return Game.DynCaller.Invoke(null, o, name, null, []); }"
                 "function record() { got.push(Array.prototype.map.call(arguments, show).join(',')); }"
                 "'ok'"),
            "ok");
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    velmar::Ref<VelmarObject> made = k.make ? k.make() : velmar::Ref<VelmarObject>();
    if (made.Get()) Publish(made.Get());
    ASSERT_EQ(Eval(std::string("got = [];") + k.install + "'installed'"), "installed");
    VelmarObject* subject = Subject();
    ASSERT_NE(subject, nullptr);
    velmar::Ref<VelmarObject> keep(subject);
    k.fire(*subject);
    EXPECT_EQ(Eval("got.join('|')"), k.expected);
  }
  // The voice engine and the camera callbacks outlive the VM; their script functions must not reach the
  // next test.
  IKeloVoiceEngine::ResetForTests();
  velmar::Camera::onPreRender = nullptr;
}

TEST_F(DelegateKinds, AudioClipSampleReaderAndPositionSetterMakeTheClip) {
  // The reader gets the clip's samples as a host array it fills; the position setter hears 0 first.
  ASSERT_EQ(Eval("var heard = [];"
                 "subject = VelmarEngine.AudioClip.Create('tone', 3, 2, 8000, false,"
                 "  function (data) {"
                 "    heard.push('read ' + Game.ArrayHelper.GetArrayLength(data));"
                 "    for (var i = 0; i < 6; i++) Game.ArrayHelper.SetArrayValue(data, i, i / 10);"
                 "  },"
                 "  function (position) { heard.push('at ' + position); });"
                 "heard.join(',')"),
            "at 0,read 6");
  auto* clip = dynamic_cast<velmar::AudioClip*>(Subject());
  ASSERT_NE(clip, nullptr);
  float samples[6] = {};
  ASSERT_TRUE(clip->GetData(samples, 0));
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(samples[i], static_cast<float>(i) / 10.0f) << i;
  EXPECT_EQ(Eval("VelmarEngine.AudioClip.Create('reader only', 2, 1, 8000, true, function (d) {"
                 "  Game.ArrayHelper.SetArrayValue(d, 1, 0.5); }).samples"),
            "2");
  EXPECT_EQ(Eval("VelmarEngine.AudioClip.Create('plain', 4, 1, 8000, false).samples"), "4");
}

TEST_F(DelegateKinds, TheAdvertisingIdentifierCallbackHearsThatThereIsNone) {
  EXPECT_EQ(Eval("var answer = null;"
                 "var supported = VelmarEngine.Application.RequestAdvertisingIdentifierAsync("
                 "  function (id, tracking, error) { answer = [JSON.stringify(id), tracking, error].join(); });"
                 "supported + ' ' + answer"),
            "false \"\",false,no advertising identifier on this platform");
}

TEST_F(DelegateKinds, TheReflectionFiltersChooseTypesAndMembers) {
  // The type filter gets each registered class's type and the criteria; what it keeps comes back.
  EXPECT_EQ(Eval("var base = Game.CustomBehaviour.GetType(), asked = 0;"
                 "var kept = VelmarEngine.Type.FindTypes(function (t, c) { asked++;"
                 "  return t.IsSubclassOf(c); }, base);"
                 "var names = []; for (var i = 0; i < Game.ArrayHelper.GetArrayLength(kept); i++)"
                 "  names.push(Game.ArrayHelper.GetArrayValue(kept, i).Name);"
                 "(asked > 100) + ' ' + names.sort().join(',')"),
            "true UIFixedList,UIGroupList,UIGroupListItem,UIList,UIListItem");
  // The member filter gets each member's name; the flags choose which members are asked about.
  EXPECT_EQ(Eval("var T = VelmarEngine.Vector2.GetType(), B = VelmarEngine.BindingFlags, M = VelmarEngine.MemberTypes;"
                 "function list(a) { var o = []; for (var i = 0; i < Game.ArrayHelper.GetArrayLength(a); i++)"
                 "  o.push(Game.ArrayHelper.GetArrayValue(a, i)); return o.sort().join(','); }"
                 "[list(T.FindMembers(M.Property, B.Public | B.Instance, function (n, c) { return n.length === c; }, 1)),"
                 " list(T.FindMembers(M.Property, B.Instance, null, null)),"
                 " list(T.FindMembers(M.Method, B.Public | B.Static, function (n, c) { return n === c; }, 'GetType'))]"
                 ".join(' | ')"),
            "x,y |  | GetType");
}

}  // namespace
}  // namespace game::test
