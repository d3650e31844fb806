// The unit effects on the virtual clock: the after-image trail's images (how many, how they fade, what they
// copy, who owns them), the particle follower turning newborn particles, and the effect binder loading
// its effects through the resource loader and attaching them, with a template that carries a particle
// system.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/BundleWriter.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/loop/Time.h"
#include "engine/particles/ParticleRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/FrameMeshes.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "host/fx/AfterImageEffects.h"
#include "host/fx/EffectBinder.h"
#include "host/fx/ParticleFollower.h"
#include "tests/host/res/LoaderFixture.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using velmar::MakeRef;
using velmar::Material;
using velmar::ParticleSystem;
using velmar::Ref;
using velmar::SceneObject;
using velmar::SkinnedMeshRenderer;

// Builds a body and a trail as separate objects, so that a trail can be tested on its own layer
// and also without any renderer.
class UnitEffectsTest : public velmar::test::EngineTest {
 protected:
  /// A unit's body: a quad with a fading material of `alpha` and a texture of its own.
  static SkinnedMeshRenderer* MakeBody(float alpha) {
    // The raw renderer is returned after this local Ref has ended, so callers count on the scene
    // to keep the object alive.
    Ref<SceneObject> o = SceneObject::Create("body");
    auto* r = o->AddComponent<SkinnedMeshRenderer>();
    r->SetSharedMesh(velmar::Mesh::Quad());
    Ref<Material> m = MakeRef<Material>(velmar::Shader::Find("Unlit/Fade"));
    m->SetFloat("_Alpha", alpha);
    m->SetMainTexture(MakeRef<velmar::Texture2D>(2, 2));
    r->SetSharedMaterial(m);
    return r;
  }
  static AfterImageEffects* AddTrail(SkinnedMeshRenderer* body, int32_t layer = 9) {
    Ref<SceneObject> o = SceneObject::Create("trail");
    // The layer must be set before the component is added, because the trail copies it at that
    // moment.
    o->SetLayer(layer);
    auto* fx = o->AddComponent<AfterImageEffects>();
    fx->SetRenderer(body);
    return fx;
  }
};

// Runs 80 frames of 0.05 s, which is 4 s or four image lifetimes, and compares the list of images
// with what was drawn after each frame.
TEST_F(UnitEffectsTest, AfterImagesComeEachIntervalAndFadeFromTheirOwnAlphaOverTheirLife) {
  SkinnedMeshRenderer* body = MakeBody(0.8f);
  AfterImageEffects* fx = AddTrail(body);
  EXPECT_EQ(fx->layer, 9) << "the object's layer, taken on creation";
  ASSERT_FLOAT_EQ(fx->interval, 0.2f);
  ASSERT_FLOAT_EQ(fx->life, 1.0f);
  size_t most = 0;
  for (int frame = 1; frame <= 80; ++frame) {
    // A steady move along x gives each image a different place, which the matrix check after the
    // loop relies on.
    body->transform()->SetPosition({0.05f * static_cast<float>(frame), 0, 0});
    Frames(1, 0.05);
    // Image ages are measured on the unscaled clock, so a changed time scale would not alter the
    // fade.
    const float now = velmar::Time::unscaledTime();
    most = std::max(most, fx->_list.size());
    // By frame 30, at 1.5 s, the first images have died and the count is steady. A life of 1 s at
    // one image per 0.2 s makes five, with a sixth while the newest and the one about to go
    // overlap.
    if (frame >= 30) {
      EXPECT_GE(fx->_list.size(), 5u) << "frame " << frame;
      EXPECT_LE(fx->_list.size(), 6u) << "frame " << frame;
    }
    // Every image drawn this frame, on the trail's layer, with its own material faded by its age.
    const auto& drawn = velmar::FrameMeshes::entries();
    ASSERT_EQ(drawn.size(), fx->_list.size());
    for (size_t i = 0; i < fx->_list.size(); ++i) {
      const AfterImageEffects::AfterImage& image = fx->_list[i];
      EXPECT_FLOAT_EQ(image.fixedAlpha, 0.8f);
      const float age = now - image.startTime;
      // The fade scales the image's starting alpha by the life it has left: at an age of 0.5 s
      // that is 0.8 × 0.5 = 0.4.
      EXPECT_NEAR(image.material->GetFloat("_Alpha"), 0.8f * (1 - age / fx->life), 1e-4f);
      // The list runs from oldest to newest and drawing goes the other way, so with five images
      // the last one drawn is _list[0].
      EXPECT_EQ(drawn[fx->_list.size() - 1 - i].material.Get(), image.material.Get()) << "newest first";
      EXPECT_EQ(drawn[i].layer, 9);
    }
  }
  EXPECT_EQ(most, 6u);
  // Each image keeps where the body was when it was made, and copies what the body is drawn with.
  ASSERT_GE(fx->_list.size(), 2u);
  // Element 12 is the x translation. The body moved towards larger x, so the older image must have
  // the smaller value.
  EXPECT_LT(fx->_list[0].matrix[12], fx->_list[1].matrix[12]);
  const AfterImageEffects::AfterImage& image = fx->_list.back();
  // Each image needs a material copy of its own, since fading a shared one would fade the body and
  // the other images with it.
  EXPECT_NE(image.material.Get(), body->sharedMaterial().Get());
  EXPECT_EQ(image.material->shaderName(), "Unlit/Fade");
  EXPECT_EQ(image.material->mainTexture().Get(), body->sharedMaterial()->mainTexture().Get());
  EXPECT_EQ(image.mesh->vertices().size(), 4u);
  EXPECT_NE(image.mesh.Get(), body->sharedMesh().Get()) << "a baked copy";
}

TEST_F(UnitEffectsTest, AnImageMaterialAndACurveChangeWhatTheImagesLookLike) {
  SkinnedMeshRenderer* body = MakeBody(1.0f);
  AfterImageEffects* fx = AddTrail(body);
  Ref<Material> ghost = MakeRef<Material>(velmar::Shader::Find("Unlit/Fade"));
  ghost->SetFloat("_Alpha", 0.5f);
  auto own = MakeRef<velmar::Texture2D>(4, 4);
  ghost->SetMainTexture(own);
  // A material set here replaces the body's as the source of the copies, so the starting alpha is
  // its 0.5 and not the body's 1.0.
  fx->material = ghost;
  fx->useOriginalTexture = false;
  fx->animationCurve = velmar::AnimationCurve::Linear(0, 0, 1, 0.5f);  // fades only halfway over its life
  // 0.2 s is exactly one interval, hence a single image.
  Frames(4, 0.05);
  ASSERT_EQ(fx->_list.size(), 1u);
  EXPECT_EQ(fx->_list[0].material->mainTexture().Get(), own.Get());
  EXPECT_FLOAT_EQ(fx->_list[0].fixedAlpha, 0.5f);
  Frames(10, 0.05);  // half its life
  // The curve gives the share of alpha lost: at half the life it is 0.25, so 0.5 × (1 − 0.25) =
  // 0.375 is left.
  EXPECT_NEAR(fx->_list[0].material->GetFloat("_Alpha"), 0.5f * (1 - 0.25f), 1e-4f);
  // The flag is read when an image is made. Another interval has to pass, and the newest image is
  // the one to look at.
  fx->useOriginalTexture = true;
  Frames(4, 0.05);
  EXPECT_EQ(fx->_list.back().material->mainTexture().Get(), body->sharedMaterial()->mainTexture().Get());
}

TEST_F(UnitEffectsTest, AutoDisableLetsTheImagesFadeThenSwitchesOffAndDisablingDestroysThem) {
  SkinnedMeshRenderer* body = MakeBody(1.0f);
  AfterImageEffects* fx = AddTrail(body);
  // One second yields images at 0.2, 0.4, 0.6, 0.8 and 1.0 s, none of them old enough to go.
  Frames(20, 0.05);
  ASSERT_EQ(fx->_list.size(), 5u);
  fx->autoDisable = true;
  // These references keep the mesh objects readable after the trail drops its images, so
  // IsDestroyed can be asked of them later.
  std::vector<Ref<velmar::Mesh>> meshes;
  for (const auto& image : fx->_list) meshes.push_back(image.mesh);
  // At 1.25 s the image from 0.2 s has passed its life of 1 s, while the one from 0.4 s has not.
  // The 20 frames after that outlast the image from 1.0 s too.
  Frames(5, 0.05);
  EXPECT_EQ(fx->_list.size(), 4u) << "the oldest went, none came";
  Frames(20, 0.05);
  EXPECT_TRUE(fx->_list.empty());
  EXPECT_FALSE(fx->enabled()) << "switched itself off";
  for (const auto& m : meshes) EXPECT_TRUE(m->IsDestroyed());

  // Switched off with images left: every mesh and material copy goes at once.
  fx->autoDisable = false;
  fx->SetEnabled(true);
  Frames(10, 0.05);
  ASSERT_FALSE(fx->_list.empty());
  Ref<velmar::Mesh> mesh = fx->_list[0].mesh;
  Ref<Material> material = fx->_list[0].material;
  fx->SetEnabled(false);
  EXPECT_TRUE(fx->_list.empty());
  EXPECT_TRUE(mesh->IsDestroyed());
  EXPECT_TRUE(material->IsDestroyed());
}

TEST_F(UnitEffectsTest, WithoutARendererNothingIsMade) {
  Ref<SceneObject> o = SceneObject::Create("trail");
  auto* fx = o->AddComponent<AfterImageEffects>();
  // Five intervals go by, so a trail with a renderer would hold images by now; this one stays
  // enabled and simply waits.
  Frames(20, 0.05);
  EXPECT_TRUE(fx->_list.empty());
  EXPECT_TRUE(fx->enabled());
}

TEST_F(UnitEffectsTest, AParticleFollowerTurnsNewParticlesToItsTargetsYaw) {
  Ref<SceneObject> unit = SceneObject::Create("unit");
  Ref<SceneObject> dust = SceneObject::Create("dust");
  // The particle object must hang under the unit, with its system added, before the follower is,
  // because the follower searches for it on creation.
  dust->transform()->SetParent(unit->transform(), false);
  auto* ps = dust->AddComponent<ParticleSystem>();
  // Without automatic play the two Emit calls are the sole source of particles, which makes the
  // counts and indices below exact.
  ps->main().playOnAwake = false;
  auto* follower = unit->AddComponent<ParticleFollower>();
  EXPECT_EQ(follower->cacheParticleMain.Get(), ps) << "the first system in the object or its children";
  EXPECT_TRUE(ps->main().startRotation3D) << "three axes from now on";
  ps->Emit(1);
  Frames(1);
  EXPECT_FLOAT_EQ(ps->main().startRotationY.constant(), 0.0f) << "no target: left alone";

  Ref<SceneObject> body = SceneObject::Create("body");
  body->transform()->SetLocalEulerAngles({0, 90, 0});
  follower->SetTarget(body->transform());
  Frames(1);
  // The target's yaw is in degrees and the start rotation in radians, so 90 becomes about 1.5708.
  EXPECT_FLOAT_EQ(ps->main().startRotationY.constant(), 90.0f * 3.14159274f / 180.0f);
  // Emitted after the frame in which the follower wrote the new start rotation; a particle takes
  // its rotation at birth, so the earlier one keeps 0.
  ps->Emit(1);
  ASSERT_EQ(ps->particleCount(), 2);
  EXPECT_FLOAT_EQ(ps->particles()[0].rotation3D.y, 0.0f) << "particles in flight keep theirs";
  EXPECT_NEAR(ps->particles()[1].rotation3D.y, 1.5707964f, 1e-6f);

  // On an object without particles it does nothing.
  Ref<SceneObject> bare = SceneObject::Create("bare");
  auto* idle = bare->AddComponent<ParticleFollower>();
  idle->SetTarget(body->transform());
  Frames(1);
  EXPECT_EQ(idle->cacheParticleMain.Get(), nullptr);
}

// ---- EffectBinder ---------------------------------------------------------------------------------------

class EffectBinderTest : public testing::LoaderFixture {
 protected:
  /// Puts the effect template "fx/glow" in the cache: a particle system with its renderer, as content makes.
  void UseGlow() {
    UseCatalogue({{"fx/glow.ab"}});
    velmar::BundleWriter w;
    ASSERT_TRUE(w.AddText(std::string(Asset::kObjectPrefix) + "fx/glow", "Template", R"({
      "name": "Glow",
      "components": [
        {"type": "ParticleSystem", "fields": {
          "main": {"duration": 2, "loop": false, "startLifetime": [1, 2], "startSpeed": 0.5,
                   "startColor": {"min": [1, 0, 0, 1], "max": [1, 1, 0, 1]}, "simulationSpace": "World",
                   "startRotation3D": true, "startRotationY": 1.5},
          "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "minCount": 6, "maxCount": 6}]},
          "shape": {"enabled": false}}},
        {"type": "ParticleRenderer", "fields": {"renderMode": "HorizontalBillboard", "sortMode": "YoungestInFront",
                                                "sortingOrder": 3}}
      ]})"));
    // The file name has to equal the catalogue entry above, or the loader would not find the
    // bundle in the cache.
    Write(cache() / "fx/glow.ab", w.Finish());
  }
  /// A unit with the two child transforms effects hang under.
  static Ref<SceneObject> MakeUnit(std::vector<std::string> paths) {
    Ref<SceneObject> unit = SceneObject::Create("unit");
    Ref<SceneObject> hand = SceneObject::Create("hand");
    Ref<SceneObject> foot = SceneObject::Create("foot");
    hand->transform()->SetParent(unit->transform(), false);
    foot->transform()->SetParent(unit->transform(), false);
    // Moved off the origin so that a particle's world position tells whether the effect really
    // hangs under the foot.
    foot->transform()->SetLocalPosition({0, -1, 0});
    // The binder's fields can be filled after it is added because loading starts on its first
    // frame, not on creation.
    auto* binder = unit->AddComponent<EffectBinder>();
    binder->effectT = {Ref<velmar::Transform>(hand->transform()), Ref<velmar::Transform>(foot->transform())};
    binder->effectPath = std::move(paths);
    return unit;
  }
};

TEST_F(EffectBinderTest, LoadsOnItsFirstFrameAndAttachesACopyUnderEachListedTransform) {
  UseGlow();
  // The path ends in ".prefab" although the bundle holds plain "fx/glow"; the load has to resolve
  // it all the same.
  Ref<SceneObject> unit = MakeUnit({"fx/glow.prefab"});
  auto* binder = unit->GetComponent<EffectBinder>();
  Run(1);
  ASSERT_NE(binder->assetRequest, nullptr) << "one request, started on the first frame";
  EXPECT_EQ(binder->assetRequest->priority(), AssetPriority::BelowNormal3);
  // The binder clears assetRequest when the load has ended, so the wait uses that as its signal.
  ASSERT_TRUE(Frames([&] { return binder->assetRequest == nullptr; }));
  for (const char* where : {"hand", "foot"}) {
    SCOPED_TRACE(where);
    velmar::Transform* t = unit->transform()->Find(where);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->childCount(), 1);
    SceneObject* glow = t->GetChild(0)->sceneObject();
    EXPECT_EQ(glow->GetName(), "Glow");
    // The copy sits at its new parent's origin; with the world position kept, the one under the
    // foot would have a local y of 1.
    EXPECT_EQ(glow->transform()->localPosition(), velmar::Vector3::zero()) << "world position not kept";
    // What the template said of its particle system came through.
    auto* ps = glow->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->main().simulationSpace, velmar::ParticleSystemSimulationSpace::World);
    EXPECT_EQ(ps->main().startLifetime.mode, velmar::ParticleSystemCurveMode::TwoConstants);
    EXPECT_FLOAT_EQ(ps->main().startLifetime.constantMin, 1.0f);
    EXPECT_TRUE(ps->main().startColor.twoColors);
    EXPECT_FALSE(ps->main().loop);
    ASSERT_EQ(ps->emission().bursts.size(), 1u);
    auto* pr = glow->GetComponent<velmar::ParticleRenderer>();
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(pr->renderMode(), velmar::ParticleSystemRenderMode::HorizontalBillboard);
    EXPECT_EQ(pr->sortingOrder(), 3);
  }
  // It plays on awake: a burst of six, each turned as the template said.
  Run(1);
  auto* ps = unit->transform()->Find("foot")->GetChild(0)->sceneObject()->GetComponent<ParticleSystem>();
  ASSERT_EQ(ps->particleCount(), 6);
  EXPECT_FLOAT_EQ(ps->particles()[0].rotation3D.y, 1.5f);
  EXPECT_NEAR(ps->particles()[0].position.y, -1.0f, 1e-3f) << "world space, born at the foot";
  // More frames after the load must not start it again, so the child count stays at one.
  Run(20);
  EXPECT_EQ(unit->transform()->Find("hand")->childCount(), 1) << "loads once per instance";
}

TEST_F(EffectBinderTest, AFailedLoadWarnsAndAttachesNothing) {
  UseGlow();
  Ref<SceneObject> unit = MakeUnit({"fx/missing"});
  auto* binder = unit->GetComponent<EffectBinder>();
  Run(1);
  // A failed load clears the request as well, so the same wait works here and the warning is the
  // sign of the failure.
  ASSERT_TRUE(Frames([&] { return binder->assetRequest == nullptr; }));
  EXPECT_TRUE(Logged(velmar::LogType::Warning, "加载绑定物件失败："));
  EXPECT_EQ(unit->transform()->Find("hand")->childCount(), 0);
  EXPECT_EQ(unit->transform()->Find("foot")->childCount(), 0);
}

TEST_F(EffectBinderTest, DestroyedWhileLoadingItAbortsAndNothingIsAttached) {
  UseGlow();
  Ref<SceneObject> unit = MakeUnit({"fx/glow"});
  auto* binder = unit->GetComponent<EffectBinder>();
  Run(1);
  // A reference of the test's own keeps the request alive after the binder is destroyed, so its
  // callback can still be examined.
  Ref<AssetRequest> request = binder->assetRequest;
  ASSERT_NE(request, nullptr);
  Ref<SceneObject> hand(unit->transform()->Find("hand")->sceneObject());
  // The destruction falls between the start of the load and its end, and takes effect at once, so
  // the binder has to drop its callback here.
  SceneObject::DestroyImmediate(unit.Get());
  EXPECT_FALSE(request->hasCallback()) << "aborted";
  Run(20);
  // The 20 frames give the load time to finish. Searching the scene by name also catches a copy
  // made without a parent, which a look at the child counts would miss.
  EXPECT_EQ(SceneObject::Find("Glow"), nullptr);
}

}  // namespace
}  // namespace game
