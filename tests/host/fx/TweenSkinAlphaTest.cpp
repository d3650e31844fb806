/*
 * Fades the "_Alpha" value of the skinned meshes below an object through TweenSkinAlpha and checks
 * what is read, what is written and what stays untouched. The tween reads its start value from the
 * first mesh and writes to all of them through their own material, not the shared one. Its first
 * SetValue finds the renderers without changing them, so a direct caller needs a second call.
 */
#include "host/fx/TweenSkinAlpha.h"

#include <gtest/gtest.h>

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using velmar::Ref;
using velmar::SceneObject;

class TweenSkinAlphaTest : public velmar::test::EngineTest {
 protected:
  void TearDown() override {
    UITweener::ResetStatics();
    EngineTest::TearDown();
  }
  static velmar::SkinnedMeshRenderer* Body(SceneObject* parent, const char* name, float alpha) {
    Ref<SceneObject> o = SceneObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    auto* r = o->AddComponent<velmar::SkinnedMeshRenderer>();
    auto m = velmar::MakeRef<velmar::Material>(std::string("Unlit/Transparent"));
    m->SetFloat("_Alpha", alpha);
    r->SetSharedMaterial(m);
    return r;
  }
};

TEST_F(TweenSkinAlphaTest, FadesEverySkinnedMeshBelowAndReadsTheFirst) {
  Ref<SceneObject> unit = SceneObject::Create("unit");
  auto* a = Body(unit.Get(), "body", 0.8f);
  auto* b = Body(unit.Get(), "weapon", 0.3f);
  // Kept from before the fade, so that the last check can compare the original material with the
  // one a->material() returns after the writes.
  const Ref<velmar::Material> shared = a->sharedMaterial();
  TweenSkinAlpha* t = TweenSkinAlpha::Begin(unit.Get(), 1.0f, 0.0f);
  ASSERT_NE(nullptr, t);
  EXPECT_FLOAT_EQ(0.8f, t->from);
  // 60 frames of 0.05 s are 3 s, well past the 1 s fade, so the exact end value can be expected.
  Frames(60, 0.05);
  EXPECT_FALSE(t->enabled());
  EXPECT_FLOAT_EQ(0.0f, a->material()->GetFloat("_Alpha"));
  EXPECT_FLOAT_EQ(0.0f, b->material()->GetFloat("_Alpha"));
  EXPECT_FLOAT_EQ(0.8f, shared->GetFloat("_Alpha")) << "the shared material is left alone";
}

TEST_F(TweenSkinAlphaTest, WithoutSkinnedMeshesTheValueIsOneAndTheFirstWriteOnlyLooksUp) {
  Ref<SceneObject> empty = SceneObject::Create("empty");
  TweenSkinAlpha* t = empty->AddComponent<TweenSkinAlpha>();
  EXPECT_EQ(1.0f, t->value());

  Ref<SceneObject> unit = SceneObject::Create("unit");
  auto* a = Body(unit.Get(), "body", 0.5f);
  TweenSkinAlpha* u = unit->AddComponent<TweenSkinAlpha>();
  // This call looks up the renderers and leaves the alpha at 0.5; the same call repeated is the
  // one that writes 0.1.
  u->SetValue(0.1f);
  EXPECT_FLOAT_EQ(0.5f, a->material()->GetFloat("_Alpha"));
  u->SetValue(0.1f);
  EXPECT_FLOAT_EQ(0.1f, a->material()->GetFloat("_Alpha"));
  // A duration of 0 applies the end at once.
  TweenSkinAlpha::Begin(unit.Get(), 0, 0.9f);
  EXPECT_FLOAT_EQ(0.9f, a->material()->GetFloat("_Alpha"));
}

}  // namespace
}  // namespace game
