// Image effects on cameras: the camera draws into a picture of its own, the effects pass it on in
// component order, the last one onto the camera's target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/RenderTexture.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace velmar::test {

/// Passes the picture through `material` (a plain copy without one) and notes each call in `journal`.
class PassEffect final : public ImageEffect {
  VELMAR_OBJECT(PassEffect, ImageEffect)

 public:
  Ref<Material> material;
  std::string label;
  std::vector<std::string>* journal = nullptr;
  RenderTexture* lastDestination = nullptr;

  void OnRenderImage(RenderTexture& source, RenderTexture* destination) override {
    if (journal) journal->push_back(label);
    lastDestination = destination;
    static const Ref<Material> copy = MakeRef<Material>(Shader::Find("Hidden/BlitCopy"));
    Graphics::Blit(&source, destination, material ? material.Get() : copy.Get());
  }
};

namespace {

class ImageEffectDraw : public RenderTest {
 protected:
  static Ref<Material> Grey(float amount) {
    Ref<Material> m = MakeRef<Material>(Shader::Find("Hidden/Grayscale"));
    m->SetFloat("_Amount", amount);
    return m;
  }
  /// The Rec. 601 grey of an 8-bit colour.
  static Color32 GreyOf(Color32 c) {
    const auto g = static_cast<uint8_t>(0.299f * c.r + 0.587f * c.g + 0.114f * c.b + 0.5f);
    return {g, g, g, 255};
  }
};

TEST_F(ImageEffectDraw, EffectsPassThePictureOnInComponentOrder) {
  Camera* cam = MakeCamera("cam", {0, 0, 1, 0});  // a transparent background must not show black
  MakeSquare("square", kRed, 16);
  std::vector<std::string> journal;
  auto* grey = cam->sceneObject()->AddComponent<PassEffect>();
  grey->label = "grey";
  grey->material = Grey(1);
  grey->journal = &journal;
  auto* copy = cam->sceneObject()->AddComponent<PassEffect>();
  copy->label = "copy";
  copy->journal = &journal;

  Picture p = Draw();
  EXPECT_PIXEL(p, 32, 32, GreyOf(kRed));
  EXPECT_PIXEL(p, 4, 4, GreyOf(kBlue));
  EXPECT_EQ((std::vector<std::string>{"grey", "copy"}), journal);
  EXPECT_EQ(nullptr, copy->lastDestination) << "the last effect draws onto the screen";
  EXPECT_NE(nullptr, grey->lastDestination) << "the others into a picture for the next";

  journal.clear();
  grey->material = Grey(0.5f);
  p = Draw();
  const Color32 half{static_cast<uint8_t>((255 + GreyOf(kRed).r) / 2), static_cast<uint8_t>(GreyOf(kRed).g / 2),
                     static_cast<uint8_t>(GreyOf(kRed).b / 2), 255};
  EXPECT_PIXEL(p, 32, 32, half);

  grey->SetEnabled(false);
  p = Draw();
  // a disabled effect is passed by
  EXPECT_PIXEL(p, 32, 32, kRed);
  EXPECT_PIXEL(p, 4, 4, kBlue);
  EXPECT_EQ((std::vector<std::string>{"grey", "copy", "copy"}), journal);
}

TEST_F(ImageEffectDraw, AnEffectOnACameraWithATargetDrawsIntoTheTarget) {
  // The offscreen camera's grey picture lands in its target; the main camera shows it over the screen.
  Ref<RenderTexture> target = MakeRef<RenderTexture>(64, 64, 24);
  Camera* offscreen = MakeCamera("offscreen", Color::green(), 5);
  offscreen->SetTargetTexture(target);
  offscreen->SetCullingMask(1 << 8);
  MakeSquare("square", kRed, 64)->sceneObject()->SetLayer(8);
  auto* grey = offscreen->sceneObject()->AddComponent<PassEffect>();
  grey->material = Grey(1);
  Camera* main = MakeCamera("main", Color::black(), 0);
  main->SetCullingMask(1 << 0);
  Ref<Material> m = MakeRef<Material>(Shader::Find("Unlit/Texture"));
  m->SetTexture("_MainTex", target);
  Ref<SceneObject> quad = SceneObject::Create("quad");
  quad->transform()->SetLocalScale({0.64f, 0.64f, 1});
  quad->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Quad());
  quad->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
  Picture p = Draw();
  EXPECT_EQ(target.Get(), grey->lastDestination);
  EXPECT_PIXEL(p, 32, 32, GreyOf(kRed));
}

// A render texture's frame buffer is made (and left bound) on its first use only; later frames must bind
// it themselves, or a camera's target and a pass's destination stop changing after the first frame.
TEST_F(ImageEffectDraw, TargetsAreDrawnIntoEveryFrameNotOnlyTheFirst) {
  Ref<RenderTexture> target = MakeRef<RenderTexture>(64, 64, 24);
  Camera* offscreen = MakeCamera("offscreen", Color::green(), 5);
  offscreen->SetTargetTexture(target);
  offscreen->SetCullingMask(1 << 8);
  SpriteRenderer* square = MakeSquare("square", kWhite, 64);
  square->sceneObject()->SetLayer(8);
  Camera* main = MakeCamera("main", Color::black(), 0);
  main->SetCullingMask(1 << 0);
  Ref<Material> m = MakeRef<Material>(Shader::Find("Unlit/Texture"));
  m->SetTexture("_MainTex", target);
  Ref<SceneObject> quad = SceneObject::Create("quad");
  quad->transform()->SetLocalScale({0.64f, 0.64f, 1});
  quad->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Quad());
  quad->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
  EXPECT_PIXEL(Draw(), 32, 32, kWhite);
  square->SetColor(Color::blue());  // a tint of the white square
  EXPECT_PIXEL(Draw(), 32, 32, kBlue);
  EXPECT_PIXEL(Draw(), 32, 32, kBlue);
}

}  // namespace
}  // namespace velmar::test
