// Graphics: drawing outside the cameras, as games use it for post-effects: copying a texture into a render
// texture (or the screen) through a material.
#pragma once

#include <cstdint>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/RenderTexture.h"
#include "engine/core/Matrix4x4.h"

namespace velmar {

class Graphics {
 public:
  /// Draws `source` over the whole of `dest` (null: the screen) with `material` (null: "UI/Default", alpha
  /// blended over what is there; else the material's shader with `source` as its "_MainTex"). Nothing without a
  /// graphics device.
  static void Blit(Texture* source, RenderTexture* dest, Material* material = nullptr);
  /// Draws `mesh` (in the space `matrix` maps to the world) with `material` for this frame only, to the cameras
  /// that see `layer` (FrameMeshes). Null mesh or material: nothing.
  static void DrawMesh(Ref<Mesh> mesh, const Matrix4x4& matrix, Ref<Material> material, int32_t layer);
};

}  // namespace velmar
