// Graphics: drawing outside the cameras, as games use it for post-effects: copying a texture into a render
// texture (or the screen) through a material.
#pragma once

#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"

namespace velmar {

class Graphics {
 public:
  /// Draws `source` over the whole of `dest` (null: the screen) with `material` (null: "UI/Default", alpha
  /// blended over what is there; else the material's shader with `source` as its "_MainTex"). Nothing without a
  /// graphics device.
  static void Blit(Texture* source, RenderTexture* dest, Material* material = nullptr);
};

}  // namespace velmar
