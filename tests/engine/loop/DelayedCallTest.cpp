#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "tests/support/EngineFixture.h"

namespace velmar {
namespace {

class Caller : public ScriptBehaviour {
  VELMAR_OBJECT(Caller, ScriptBehaviour)
 public:
  std::vector<std::pair<std::string, float>> calls;
  void FadeOut() { calls.emplace_back("FadeOut", Time::time()); }
  void ChangeScene() {
    calls.emplace_back("ChangeScene", Time::time());
    Invoke("FadeOut", 0);  // queued from inside a delayed call: not this frame
  }
  static void DeclareInvokables(InvokableTable& t) {
    t.Add("FadeOut", &Caller::FadeOut);
    t.Add("ChangeScene", &Caller::ChangeScene);
  }
};

// Inherits the table of its base.
class DerivedCaller : public Caller {
  VELMAR_OBJECT(DerivedCaller, Caller)
};

class DelayedCall : public test::EngineTest {};

TEST_F(DelayedCall, FiresInTheFirstFrameAtOrAfterItsDueTime) {
  Ref<SceneObject> o = SceneObject::Create("o");
  auto* c = o->AddComponent<Caller>();
  c->Invoke("FadeOut", 2.5f);
  c->Invoke("ChangeScene", 3.5f);
  EXPECT_TRUE(c->IsInvoking("FadeOut"));
  EXPECT_TRUE(c->IsInvoking());
  Player::RunFor(2.4, 0.1);
  EXPECT_TRUE(c->calls.empty());
  Player::RunFor(0.2, 0.1);
  ASSERT_EQ(c->calls.size(), 1u);
  EXPECT_NEAR(c->calls[0].second, 2.5f, 0.01f);
  EXPECT_FALSE(c->IsInvoking("FadeOut"));
  Player::RunFor(1.0, 0.1);
  ASSERT_EQ(c->calls.size(), 3u);
  EXPECT_EQ(c->calls[1].first, "ChangeScene");
  EXPECT_EQ(c->calls[2].first, "FadeOut");
  EXPECT_GT(c->calls[2].second, c->calls[1].second);  // the call queued inside ran a frame later
}

TEST_F(DelayedCall, CancelAndUnknownNames) {
  Ref<SceneObject> o = SceneObject::Create("o");
  auto* c = o->AddComponent<DerivedCaller>();
  c->Invoke("FadeOut", 1);
  c->Invoke("ChangeScene", 1);
  c->CancelInvoke("FadeOut");
  EXPECT_FALSE(c->IsInvoking("FadeOut"));
  EXPECT_TRUE(c->IsInvoking("ChangeScene"));
  c->CancelInvoke();
  EXPECT_FALSE(c->IsInvoking());
  c->Invoke("NoSuchMethod", 0);
  EXPECT_TRUE(Logged(LogType::Error, "DerivedCaller.NoSuchMethod"));
  EXPECT_FALSE(c->IsInvoking());
  Player::RunFor(2);
  EXPECT_TRUE(c->calls.empty());
}

TEST_F(DelayedCall, RepeatingCallsKeepTheirRateAndDestroyedTargetsAreDropped) {
  Ref<SceneObject> o = SceneObject::Create("o");
  auto* c = o->AddComponent<Caller>();
  c->InvokeRepeating("FadeOut", 0.5f, 0.25f);
  Player::RunFor(1.01, 0.05);
  EXPECT_EQ(c->calls.size(), 3u);  // 0.5, 0.75, 1.0
  Ref<Caller> held(c);
  SceneObject::Destroy(o.Get());
  Player::RunFor(1.0, 0.05);
  EXPECT_EQ(held->calls.size(), 3u);
  EXPECT_FALSE(held->IsInvoking());
}

TEST_F(DelayedCall, DisabledBehaviourStillReceivesItsCalls) {
  Ref<SceneObject> o = SceneObject::Create("o");
  auto* c = o->AddComponent<Caller>();
  c->SetEnabled(false);
  c->Invoke("FadeOut", 0.1f);
  Player::RunFor(0.2, 0.05);
  EXPECT_EQ(c->calls.size(), 1u);
}

}  // namespace
}  // namespace velmar
