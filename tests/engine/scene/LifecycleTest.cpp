#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace velmar {
namespace {

std::vector<std::string> journal;

// Writes every life-cycle call into the journal as "<name>.<Handler>".
class LifecycleProbe : public ScriptBehaviour {
  VELMAR_OBJECT(LifecycleProbe, ScriptBehaviour)
 public:
  std::string tag = "p";
  bool countUpdates = false;
  int updates = 0, fixedUpdates = 0, lateUpdates = 0;
  std::function<void(LifecycleProbe&)> onUpdate;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    ++fixedUpdates;
    if (countUpdates) Note("FixedUpdate");
  }
  void Update() override {
    ++updates;
    if (countUpdates) Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override {
    ++lateUpdates;
    if (countUpdates) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Blur"); }

  void Ping() { Note("Ping"); }
  static void DeclareInvokables(InvokableTable& t) { t.Add("Ping", &LifecycleProbe::Ping); }

 private:
  void Note(const char* what) { journal.push_back(tag + "." + what); }
};

class Lifecycle : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    journal.clear();
  }
  static LifecycleProbe* AddProbe(SceneObject& o, std::string tag) {
    auto* p = o.AddComponent<LifecycleProbe>();
    p->tag = std::move(tag);
    return p;
  }
};

using Lines = std::vector<std::string>;

TEST_F(Lifecycle, AwakeAndOnEnableRunAtOnceStartBeforeTheFirstUpdate) {
  Ref<SceneObject> o = SceneObject::Create("o");
  LifecycleProbe* p = o->AddComponent<LifecycleProbe>();
  // Awake/OnEnable ran inside AddComponent, before the tag could be set.
  EXPECT_EQ(journal, (Lines{"p.Awake", "p.OnEnable"}));
  p->countUpdates = true;
  journal.clear();
  Player::Step(0.02);
  EXPECT_EQ(journal, (Lines{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectDefersAwakeUntilActivated) {
  Ref<SceneObject> o = SceneObject::Create("o");
  o->SetActive(false);
  LifecycleProbe* p = AddProbe(*o, "p");
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(p->awakeCalled());
  Frames(2);
  EXPECT_EQ(p->updates, 0);
  o->SetActive(true);
  EXPECT_EQ(journal, (Lines{"p.Awake", "p.OnEnable"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesEverythingBelowIt) {
  Ref<SceneObject> parent = SceneObject::Create("parent");
  Ref<SceneObject> child = SceneObject::Create("child");
  child->transform()->SetParent(parent->transform());
  LifecycleProbe* a = AddProbe(*parent, "a");
  LifecycleProbe* b = AddProbe(*child, "b");
  Frames(1);
  journal.clear();

  parent->SetActive(false);
  EXPECT_EQ(journal, (Lines{"a.OnDisable", "b.OnDisable"}));
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  int before = b->updates;
  Frames(3);
  EXPECT_EQ(b->updates, before);
  EXPECT_EQ(a->updates, 1);

  journal.clear();
  parent->SetActive(true);
  EXPECT_EQ(journal, (Lines{"a.OnEnable", "b.OnEnable"}));
  Frames(1);
  EXPECT_EQ(b->updates, before + 1);  // no second Start
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.Start"), 0);
}

TEST_F(Lifecycle, DisablingABehaviourStopsItsUpdatesOnly) {
  Ref<SceneObject> o = SceneObject::Create("o");
  LifecycleProbe* a = AddProbe(*o, "a");
  LifecycleProbe* b = AddProbe(*o, "b");
  Frames(1);
  a->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(b->updates, 3);
  EXPECT_TRUE(o->activeInHierarchy());
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrame) {
  Ref<SceneObject> o = SceneObject::Create("o");
  LifecycleProbe* p = AddProbe(*o, "p");
  Ref<LifecycleProbe> held(p);
  Frames(1);
  journal.clear();
  SceneObject::Destroy(o.Get());
  EXPECT_FALSE(o == nullptr);  // still there until the frame ends
  Player::Step(0.02);
  EXPECT_EQ(journal.back(), "p.OnDestroy");
  EXPECT_TRUE(o == nullptr);
  EXPECT_TRUE(held == nullptr);
  EXPECT_EQ(held->sceneObject(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
}

TEST_F(Lifecycle, DestroyImmediateTakesChildrenAndCallsDisableThenDestroy) {
  Ref<SceneObject> parent = SceneObject::Create("parent");
  Ref<SceneObject> child = SceneObject::Create("child");
  child->transform()->SetParent(parent->transform());
  AddProbe(*parent, "a");
  AddProbe(*child, "b");
  journal.clear();
  SceneObject::DestroyImmediate(parent.Get());
  EXPECT_EQ(journal, (Lines{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
  EXPECT_TRUE(child == nullptr);
}

TEST_F(Lifecycle, NeverActivatedBehaviourGetsNoOnDestroy) {
  Ref<SceneObject> o = SceneObject::Create("o");
  o->SetActive(false);
  AddProbe(*o, "p");
  SceneObject::DestroyImmediate(o.Get());
  EXPECT_TRUE(journal.empty());
}

TEST_F(Lifecycle, ComponentDestroyedAloneLeavesTheObject) {
  Ref<SceneObject> o = SceneObject::Create("o");
  LifecycleProbe* p = AddProbe(*o, "p");
  Ref<LifecycleProbe> held(p);
  SceneObject::Destroy(p);
  Frames(1);
  EXPECT_TRUE(held == nullptr);
  EXPECT_FALSE(o == nullptr);
  EXPECT_EQ(o->GetComponent<LifecycleProbe>(), nullptr);
  EXPECT_NE(o->transform(), nullptr);
}

TEST_F(Lifecycle, BehaviourAddedDuringUpdateStartsNextFrame) {
  Ref<SceneObject> o = SceneObject::Create("o");
  LifecycleProbe* adder = AddProbe(*o, "a");
  LifecycleProbe* added = nullptr;
  adder->onUpdate = [&](LifecycleProbe& self) {
    if (!added) added = AddProbe(*self.sceneObject(), "b");
  };
  Player::Step(0.02);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->updates, 0);
  EXPECT_FALSE(added->startCalled());
  Player::Step(0.02);
  EXPECT_TRUE(added->startCalled());
  EXPECT_EQ(added->updates, 1);
}

TEST_F(Lifecycle, BehaviourDestroyingItselfInUpdateIsSafe) {
  Ref<SceneObject> o = SceneObject::Create("o");
  LifecycleProbe* p = AddProbe(*o, "p");
  AddProbe(*o, "q");
  p->onUpdate = [](LifecycleProbe& self) { SceneObject::DestroyImmediate(self.sceneObject()); };
  o = nullptr;  // the scene is the only owner now
  Frames(2);
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
}

TEST_F(Lifecycle, FixedUpdateRunsOncePerFixedStepOfScaledTime) {
  Ref<SceneObject> o = SceneObject::Create("o");
  LifecycleProbe* p = AddProbe(*o, "p");
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  Player::Step(0.0);   // first frame: no time has passed
  Player::Step(0.05);  // 2 steps (0.04), 0.01 carried
  EXPECT_EQ(p->fixedUpdates, 2);
  Player::Step(0.01);  // carried 0.01 + 0.01 makes a third
  EXPECT_EQ(p->fixedUpdates, 3);
  Time::SetTimeScale(0.0f);
  Player::Step(0.1);
  EXPECT_EQ(p->fixedUpdates, 3);
  EXPECT_EQ(p->updates, 4);
}

TEST_F(Lifecycle, PauseAndFocusReachActiveBehavioursNextFrame) {
  Ref<SceneObject> o = SceneObject::Create("o");
  AddProbe(*o, "p");
  Ref<SceneObject> off = SceneObject::Create("off");
  AddProbe(*off, "off");
  off->SetActive(false);
  journal.clear();
  Application::NotifyPause(true);
  Application::NotifyFocus(false);
  EXPECT_TRUE(journal.empty());
  Player::Step(0.02);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.Pause"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.Blur"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "off.Pause"), 0);
  EXPECT_TRUE(Application::isPaused());
}

TEST_F(Lifecycle, ComponentsAreFoundByTypeOrBaseType) {
  Ref<SceneObject> o = SceneObject::Create("o");
  LifecycleProbe* p = o->AddComponent<LifecycleProbe>();
  EXPECT_EQ(o->GetComponent<LifecycleProbe>(), p);
  EXPECT_EQ(o->GetComponent(ScriptBehaviour::StaticType()), p);
  EXPECT_EQ(o->GetComponent(Component::StaticType()), o->transform());  // the transform comes first
  EXPECT_EQ(o->GetComponents(Behaviour::StaticType()).size(), 1u);
  Component* byType = o->AddComponent(*Type::Find("LifecycleProbe"));
  ASSERT_NE(byType, nullptr);
  EXPECT_EQ(o->GetComponents(LifecycleProbe::StaticType()).size(), 2u);
  EXPECT_EQ(o->AddComponent(SceneObject::StaticType()), nullptr);  // not a component
  EXPECT_EQ(o->AddComponent(Transform::StaticType()), nullptr);    // already has one
  EXPECT_TRUE(Logged(LogType::Error, "not a component type"));
}

}  // namespace
}  // namespace velmar
