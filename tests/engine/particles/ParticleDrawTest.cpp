// Particles on the screen: a particle is a quad of its colour and size where it is, facing the camera from
// any side (lying flat when asked), sorted among sprites by sorting order, faded over its life, and added
// to what is behind it with the additive shader.
#include <gtest/gtest.h>

#include "engine/particles/ParticleRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace velmar::test {
namespace {

class ParticleDraw : public RenderTest {
 protected:
  /// One still particle of `size` units in `c` at `at` (world units), shown by a renderer of `order`.
  static ParticleRenderer* MakeParticle(Color c, float size, Vector3 at = {}, int32_t order = 0, float life = 10) {
    Ref<SceneObject> o = SceneObject::Create("fx");
    o->transform()->SetPosition(at);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->main().startSpeed = 0.0f;
    ps->main().startSize = size;
    ps->main().startLifetime = life;
    ps->main().startColor = c;
    ps->shape().enabled = false;
    ps->emission().rateOverTime = 0.0f;
    ps->emission().bursts = {{0, 1, 1, 1, 0.01f}};
    auto* r = o->AddComponent<ParticleRenderer>();
    r->SetSortingOrder(order);
    return r;
  }
};

TEST_F(ParticleDraw, AParticleIsAQuadOfItsColourAndSizeWhereItIs) {
  MakeCamera("cam", Color::blue());
  MakeParticle(Color::red(), 0.16f, {0.08f, 0, 0});  // 16 pixels wide, centred 8 right of the middle
  Picture p = Draw();
  EXPECT_PIXEL(p, 40, 32, kRed);
  EXPECT_PIXEL(p, 33, 25, kRed);
  EXPECT_PIXEL(p, 47, 39, kRed);
  EXPECT_PIXEL(p, 30, 32, kBlue);
  EXPECT_PIXEL(p, 50, 32, kBlue);
  EXPECT_PIXEL(p, 40, 42, kBlue);
}

TEST_F(ParticleDraw, ParticlesFaceTheCameraFromTheSideUnlessTheyLieFlat) {
  // The camera looks along -x at the origin: a quad in the xy plane would be seen edge-on.
  Camera* cam = MakeCamera("cam", Color::blue());
  cam->transform()->SetPosition({10, 0, 0});
  cam->transform()->SetEulerAngles({0, -90, 0});
  MakeParticle(Color::red(), 0.16f);
  Picture p = Draw();
  EXPECT_PIXEL(p, 32, 32, kRed);
  EXPECT_PIXEL(p, 38, 38, kRed);

  // Lying flat in the ground plane, a particle seen level from the side is a line at most.
  Player::Reset();
  Screen::SetResolution(64, 64, false);
  MakeCamera("cam", Color::blue());
  MakeParticle(Color::red(), 0.16f)->SetRenderMode(ParticleSystemRenderMode::HorizontalBillboard);
  p = Draw();
  EXPECT_PIXEL(p, 32, 38, kBlue);
  EXPECT_PIXEL(p, 32, 26, kBlue);
  // From above it is a square again.
  Player::Reset();
  Screen::SetResolution(64, 64, false);
  cam = MakeCamera("cam", Color::blue());
  cam->transform()->SetPosition({0, 10, 0});
  cam->transform()->SetEulerAngles({90, 0, 0});
  MakeParticle(Color::red(), 0.16f)->SetRenderMode(ParticleSystemRenderMode::HorizontalBillboard);
  p = Draw();
  EXPECT_PIXEL(p, 32, 38, kRed);
  EXPECT_PIXEL(p, 26, 26, kRed);
}

TEST_F(ParticleDraw, ParticlesSortAmongSpritesByOrderAsSpritesDo) {
  for (int32_t order : {-1, 1}) {
    SCOPED_TRACE(order);
    Player::Reset();
    Screen::SetResolution(64, 64, false);
    MakeCamera("cam", Color::blue());
    MakeSquare("sprite", kGreen, 32);
    MakeParticle(Color::red(), 0.16f, {}, order);
    Picture p = Draw();
    EXPECT_PIXEL(p, 32, 32, order > 0 ? kRed : kGreen);
    EXPECT_PIXEL(p, 20, 20, kGreen);
  }
}

TEST_F(ParticleDraw, AParticleFadesOverItsLifeAndAdditiveParticlesAddUp) {
  MakeCamera("cam", Color::black());
  ParticleRenderer* r = MakeParticle(Color::white(), 0.16f, {}, 0, 1.0f);
  auto* ps = r->GetComponent<ParticleSystem>();
  ps->overLifetime().enabled = true;
  ps->overLifetime().endAlpha = 0;
  Frames(24, 0.02);  // with the frame Draw runs, half of its life
  Picture p = Draw();
  EXPECT_PIXEL(p, 32, 32, Color32(128, 128, 128, 255));

  Player::Reset();
  Screen::SetResolution(64, 64, false);
  MakeCamera("cam", Color::black());
  MakeSquare("sprite", kGreen, 32);
  ParticleRenderer* glow = MakeParticle(Color::red(), 0.16f, {}, 1);
  glow->SetSharedMaterial(MakeRef<Material>(Shader::Find("Particles/Additive")));
  p = Draw();
  EXPECT_PIXEL(p, 32, 32, kYellow);
  EXPECT_PIXEL(p, 20, 20, kGreen);
}

}  // namespace
}  // namespace velmar::test
