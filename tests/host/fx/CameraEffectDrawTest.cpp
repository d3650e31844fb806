// CameraEffect on a camera: off when created, a plain copy without a material, the material's pass with the
// callback before it.
#include "host/fx/CameraEffect.h"

#include <gtest/gtest.h>

#include "tests/engine/render/RenderTestSupport.h"

namespace velmar::test {
namespace {

class CameraEffectDraw : public RenderTest {};

TEST_F(CameraEffectDraw, OffWhenCreatedThenACopyThenThePassOfItsMaterial) {
  Camera* cam = MakeCamera("cam", {0, 0, 1, 0});
  MakeSquare("square", kRed, 16);
  auto* effect = cam->sceneObject()->AddComponent<game::CameraEffect>();
  int calls = 0;
  effect->onRenderer = [&calls] { ++calls; };
  EXPECT_FALSE(effect->enabled()) << "switched off on creation";
  Picture p = Draw();
  EXPECT_PIXEL(p, 32, 32, kRed);

  effect->SetEnabled(true);
  p = Draw();
  // no material: the picture unchanged
  EXPECT_PIXEL(p, 32, 32, kRed);
  // opaque, though the camera's background is transparent
  EXPECT_PIXEL(p, 4, 4, kBlue);
  EXPECT_EQ(0, calls) << "no pass, no callback";

  Ref<Material> grey = MakeRef<Material>(Shader::Find("Hidden/Grayscale"));
  effect->material = grey;
  // The callback sets the pass's values each frame, as scripts do.
  effect->onRenderer = [&calls, grey] { grey->SetFloat("_Amount", ++calls == 1 ? 1.0f : 0.0f); };
  p = Draw();
  EXPECT_PIXEL(p, 32, 32, (Color32{76, 76, 76, 255}));
  EXPECT_PIXEL(p, 4, 4, (Color32{29, 29, 29, 255}));
  p = Draw();
  EXPECT_EQ(2, calls) << "once per pass";
  // the callback's value of this frame
  EXPECT_PIXEL(p, 32, 32, kRed);
}

}  // namespace
}  // namespace velmar::test
