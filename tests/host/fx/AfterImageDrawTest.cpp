// The after-image trail on the screen: the images a moving body leaves behind are where it was, and the
// older an image, the fainter.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Mesh.h"
#include "engine/loop/Time.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "host/fx/AfterImageEffects.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace game {
namespace {

using namespace velmar;        // NOLINT: the engine names
using namespace velmar::test;  // NOLINT: the drawing fixture's names

class AfterImageDraw : public velmar::test::RenderTest {};

TEST_F(AfterImageDraw, ImagesStayWhereTheBodyWasAndFadeWithAge) {
  MakeCamera("cam", Color::black());
  Ref<SceneObject> body = SceneObject::Create("body");
  body->transform()->SetLocalScale({0.06f, 0.06f, 1});
  auto* skin = body->AddComponent<SkinnedMeshRenderer>();
  skin->SetSharedMesh(Mesh::Quad());
  Ref<Material> m = MakeRef<Material>(Shader::Find("Unlit/Fade"));
  m->SetFloat("_Alpha", 1.0f);
  skin->SetSharedMaterial(m);
  Ref<SceneObject> trail = SceneObject::Create("trail");
  auto* fx = trail->AddComponent<AfterImageEffects>();
  fx->SetRenderer(skin);
  fx->interval = 0.2f;
  fx->life = 1.0f;

  // Right along x by 10 pixels per image, from 24 pixels left of the middle.
  for (int frame = 0; frame < 18; ++frame) {
    body->transform()->SetPosition({-0.24f + 0.025f * static_cast<float>(frame), 0, 0});
    Frames(1, 0.05);
  }
  Picture p;
  ASSERT_TRUE(FrameRenderer::Render()) << "the last frame's images, drawn";
  p.rgba = GraphicsDevice::ReadScreen(p.width, p.height);
  ASSERT_GE(fx->_list.size(), 3u);
  const float now = Time::unscaledTime();
  int previous = 256;
  // Newest first: each older image fainter than the one after it, as bright as its alpha says.
  for (size_t i = fx->_list.size(); i-- > 0;) {
    const AfterImageEffects::AfterImage& image = fx->_list[i];
    const int x = static_cast<int>(std::lround(32 + image.matrix[12] * 100));
    const float alpha = 1.0f - (now - image.startTime) / fx->life;
    // Left of the body, clear of the newer image drawn over its right part.
    const Color32 c = p.at(x - 2, 32);
    SCOPED_TRACE("image at x " + std::to_string(x) + ", alpha " + std::to_string(alpha));
    EXPECT_NEAR(c.r, 255 * alpha, 8);
    EXPECT_LT(c.r, previous);
    previous = c.r;
  }
  EXPECT_PIXEL(p, 32 + static_cast<int>(std::lround(body->transform()->position().x * 100)), 32, kWhite);
  EXPECT_PIXEL(p, 2, 32, kBlack);
}

}  // namespace
}  // namespace game
