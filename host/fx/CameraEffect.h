// CameraEffect: a full-screen post effect on a camera: each finished camera picture is passed through
// `material` on its way to the screen (or the camera's target texture). Off when created; scripts switch it
// on and set the material.
#pragma once

#include <functional>

#include "engine/assets/Material.h"
#include "engine/core/Ref.h"
#include "engine/render/ImageEffect.h"

namespace velmar {
class FieldTable;
}

namespace game {

class CameraEffect : public velmar::ImageEffect {
  VELMAR_OBJECT(CameraEffect, velmar::ImageEffect)

 public:
  static void DeclareFields(velmar::FieldTable& t);

  /// Called before each pass through the material, while the frame is drawn (the place to set the
  /// material's values from the game's state). Not called without a material.
  std::function<void()> onRenderer;
  /// The pass; null copies the picture unchanged.
  velmar::Ref<velmar::Material> material;

  void OnRenderImage(velmar::RenderTexture& source, velmar::RenderTexture* destination) override;

 protected:
  void OnAttached() override;
};

}  // namespace game
