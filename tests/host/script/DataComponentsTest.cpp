#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "host/script/CustomBehaviour.h"
#include "host/script/ElementsMapper.h"
#include "host/script/UserData.h"
#include "tests/host/script/ScriptFixture.h"

namespace game::test {
namespace {

using velmar::MakeRef;
using velmar::Ref;
using velmar::SceneObject;

TEST(CustomBehaviour, LookupsByIndexOrName) {
  auto cb = MakeRef<CustomBehaviour>();
  Ref<SceneObject> go = MakeRef<SceneObject>();
  cb->numbers = {{"hp", 10}, {"mp", 2.5}, {"hp", 99}};
  cb->strings = {{"title", "标题"}};
  cb->bools = {{"on", true}};
  cb->objs = {{"target", go}};
  cb->vector3s = {{"offset", {1, 2, 3}}};
  cb->quaternions = {{"turn", {0, 1, 0, 0}}};
  cb->rectoffsets = {{"pad", {1, 2, 3, 4}}};
  EXPECT_EQ(cb->GetNumber("hp"), 10) << "the first pair of that name";
  EXPECT_EQ(cb->GetNumber(1), 2.5);
  EXPECT_EQ(cb->GetNumber(3), 0);
  EXPECT_EQ(cb->GetNumber(-1), 0);
  EXPECT_EQ(cb->GetNumber("HP"), 0) << "names match exactly";
  EXPECT_EQ(cb->GetString("title"), "标题");
  EXPECT_EQ(cb->GetString("none"), "");
  EXPECT_TRUE(cb->GetBool(0));
  EXPECT_FALSE(cb->GetBool("none"));
  EXPECT_EQ(cb->GetSceneObject("target"), go.Get());
  EXPECT_EQ(cb->GetSceneObject(1), nullptr);
  EXPECT_EQ(cb->GetVector3("offset").z, 3);
  EXPECT_EQ(cb->GetVector3("none"), velmar::Vector3{});
  EXPECT_EQ(cb->GetVector2(0), velmar::Vector2{});
  EXPECT_EQ(cb->GetQuaternion("turn").y, 1);
  EXPECT_EQ(cb->GetQuaternion("none"), velmar::Quaternion::identity());
  EXPECT_EQ(cb->GetRectOffset("pad"), velmar::RectOffset(1, 2, 3, 4));
  EXPECT_EQ(cb->GetRectOffset(5), velmar::RectOffset(0, 0, 0, 0));
}

class CustomBehaviourEvents : public velmar::test::EngineTest {};

TEST_F(CustomBehaviourEvents, CallbacksFollowTheEngineEvents) {
  std::vector<std::string> seen;
  Ref<SceneObject> go = SceneObject::Create("a");
  go->SetActive(false);
  Ref<CustomBehaviour> cb(go->AddComponent<CustomBehaviour>());  // outlives its destruction
  auto note = [&](const char* what) { return [&seen, what] { seen.emplace_back(what); }; };
  cb->onCreate = note("create");
  cb->onActivated = note("on");
  cb->onFirstFrame = note("first");
  cb->onDeactivated = note("off");
  cb->onTeardown = note("teardown");
  cb->onAppQuit = note("quit");
  cb->onPauseChanged = [&](bool p) { seen.push_back(p ? "paused" : "resumed"); };
  cb->onFocusChanged = [&](bool f) { seen.push_back(f ? "focus" : "blur"); };
  go->SetActive(true);
  Frames(1);
  velmar::Application::NotifyPause(true);
  velmar::Application::NotifyFocus(false);
  Frames(1);
  go->SetActive(false);
  go->SetActive(true);
  velmar::Application::Quit(0);
  Frames(1);
  SceneObject::DestroyImmediate(go.Get());
  const std::vector<std::string> expected = {"create", "on", "first", "paused", "blur",
                                             "off",    "on", "quit",  "off",    "teardown"};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(cb->onCreate) << "callbacks go with the component";
}

TEST(ElementsMapper, LaterPairWinsAndElementsEmpty) {
  auto m = MakeRef<ElementsMapper>();
  Ref<SceneObject> a = MakeRef<SceneObject>(), b = MakeRef<SceneObject>();
  m->Elements = {MakeRef<ObjectPair>("btn", a), MakeRef<ObjectPair>("btn", b)};
  m->Panels = {a};
  EXPECT_EQ(m->GetElement("btn"), b.Get());
  EXPECT_TRUE(m->Elements.empty());
  EXPECT_TRUE(m->inited);
  EXPECT_EQ(m->GetElement("none"), nullptr);
  EXPECT_EQ(m->GetElement(&velmar::Transform::StaticType(), "none"), nullptr);
  EXPECT_EQ(m->panelCount(), 1);
  EXPECT_EQ(m->GetPanel(0), a.Get());
  EXPECT_EQ(m->GetPanel(1), nullptr);
  EXPECT_THROW((void)m->GetPanel(-1), std::out_of_range);
}

class UserDataTest : public ScriptTest {};

TEST_F(UserDataTest, HostOperations) {
  Ref<SceneObject> go = SceneObject::Create("a");
  Ref<UserData> ud(go->AddComponent<UserData>());
  ud->setNumber("n", 2);
  ud->setNumber("n", 0);
  EXPECT_EQ(ud->data("n").num, 2) << "unbinding leaves a number";
  std::string s = "v";
  ud->setString("s", &s);
  ud->setString("s", nullptr);
  EXPECT_EQ(ud->data("s").str, "v");
  EXPECT_EQ(ud->data("none").type, ValueType::None);
  Native::pushobj(ctx());
  ud->setRef("r", Native::refobj(ctx()));
  const int handle = ud->data("r").iref;
  ud->setRef("r", 0);
  EXPECT_EQ(ud->data("r").type, ValueType::None);
  EXPECT_EQ(engine.unRefQueue.Count(), 1);
  EXPECT_EQ(engine.unRefQueue.Dequeue(), handle);
  Native::pushobj(ctx());
  ud->setRef("r", Native::refobj(ctx()));
  SceneObject::DestroyImmediate(go.Get());
  EXPECT_EQ(engine.unRefQueue.Count(), 1) << "destruction gives the handles back";
  EXPECT_TRUE(ud->refs.empty());
}

TEST_F(UserDataTest, ScriptFunctions) {
  struct Case {
    const char* src;
    const char* expected;
  } cases[] = {
      {"var go = new VelmarEngine.SceneObject('u'); Game.UserData.get(go)", "null"},
      {"go.GetComponent(VelmarEngine.Type.GetType('Game.UserData'))", "null"},
      {"Game.UserData.set(go, 'k', 2.7); Game.UserData.get(go, 'k')", "2"},
      {"Game.UserData.set(go, 'k', 0); Game.UserData.get(go, 'k')", "2"},
      {"Game.UserData.set(go, -3.9); Game.UserData.get(go)", "null"},
      {"Game.UserData.set(go, 's'); Game.UserData.get(go, 'default')", "s"},
      {"var o = { v: 1 }; Game.UserData.set(go, 'o', o); Game.UserData.get(go, 'o') === o", "true"},
      {"try { Game.UserData.get(null) } catch (e) { e.message }", "sceneobject is null"},
      {"try { Game.UserData.set({}, 1) } catch (e) { e.message }", "sceneobject is null"},
      {"VelmarEngine.VelmarObject.DestroyImmediate(go); try { Game.UserData.get(go) } catch (e) { e.message }",
       "sceneobject is null"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.src), c.expected) << c.src;
}

TEST_F(UserDataTest, NothingWithoutAVm) {
  Ref<SceneObject> go = SceneObject::Create("a");
  Ref<UserData> ud(go->AddComponent<UserData>());
  Native::pushobj(ctx());
  ud->setRef("r", Native::refobj(ctx()));
  engine.OnTeardown();
  ud->setRef("r", 0);
  EXPECT_EQ(ud->data("r").type, ValueType::Ref) << "Unbind needs a VM";
  SceneObject::DestroyImmediate(go.Get());
  EXPECT_EQ(engine.unRefQueue.Count(), 0);
}

}  // namespace
}  // namespace game::test
