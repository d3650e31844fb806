// TileQuad: the scene object and material of one background quad (a tile or the back layer), made from the
// map loader's cellSource template.
#pragma once

#include "engine/assets/Material.h"
#include "engine/core/Ref.h"
#include "engine/core/VelmarObject.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace game {

struct TileQuad {
  velmar::Ref<velmar::SceneObject> sceneObject;
  velmar::Transform* transform = nullptr;
  velmar::Ref<velmar::Material> material;
};

/// Instantiates `source` (a Template or a SceneObject; null: an empty object) under `parent` with local scale
/// (meshw, meshh, 0) and takes its material.
[[nodiscard]] TileQuad MakeTileQuad(const velmar::Ref<velmar::VelmarObject>& source, float meshw, float meshh,
                                    velmar::Transform* parent);

/// Sets the quad material's "_MainTex" with its texture scale and offset (uv × scale + offset).
void SetMainTexture(velmar::Material& material, velmar::Ref<velmar::Texture> tex, velmar::Vector2 offset,
                    velmar::Vector2 scale);
/// The "_MainTex" scale and offset of `material`: (scale.x, scale.y, offset.x, offset.y).
[[nodiscard]] velmar::Vector4 MainTextureST(const velmar::Material& material);

}  // namespace game
