#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace velmar {
namespace {

class AnimatorTest : public test::EngineTest {};

TEST_F(AnimatorTest, EachLayerHasOneCurrentStateByName) {
  Ref<SceneObject> o = SceneObject::Create("hero");
  Animator* a = o->AddComponent<Animator>();
  a->SetLayerStates(0, {"idle", "run", "attack"});
  a->SetLayerStates(1, {"blink"});
  EXPECT_TRUE(a->IsInState(0, "idle")) << "the first state is the default";
  EXPECT_TRUE(a->Play("run"));
  a->Update(0.5f);
  EXPECT_TRUE(a->IsInState(0, "run"));
  EXPECT_FLOAT_EQ(0.5f, a->GetCurrentAnimatorStateInfo(0)->time);
  EXPECT_TRUE(a->IsInState(1, "blink")) << "layers are independent";
  EXPECT_FALSE(a->Play("fly"));
  EXPECT_TRUE(Logged(LogType::Warning, "fly"));
  EXPECT_TRUE(a->IsInState(0, "run")) << "an unknown state changes nothing";
  EXPECT_FALSE(a->Play("run", 5));
  EXPECT_EQ(nullptr, a->GetCurrentAnimatorStateInfo(5));
}

}  // namespace
}  // namespace velmar
