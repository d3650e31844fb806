#include "host/map/TileQuad.h"

#include "engine/assets/Mesh.h"
#include "engine/assets/Template.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"

namespace game {

using velmar::Ref;

TileQuad MakeTileQuad(const Ref<velmar::VelmarObject>& source, float meshw, float meshh, velmar::Transform* parent) {
  TileQuad q;
  if (auto* t = dynamic_cast<velmar::Template*>(source.Get()); t != nullptr) {
    q.sceneObject = velmar::Instantiate(*t, parent, false);
  } else if (auto* o = dynamic_cast<velmar::SceneObject*>(source.Get()); o != nullptr) {
    q.sceneObject = velmar::Instantiate(*o, parent, false);
  }
  if (!q.sceneObject) {
    q.sceneObject = velmar::SceneObject::Create("tile");
    if (parent != nullptr) q.sceneObject->transform()->SetParent(parent, false);
    // A quad in its local x-y plane laid flat on the ground, local y pointing up the map (world +z).
    q.sceneObject->transform()->SetLocalEulerAngles({90, 0, 0});
  }
  q.transform = q.sceneObject->transform();
  q.transform->SetLocalScale({meshw, meshh, 0});
  // Every quad gets a material of its own: tiles show different textures and texture offsets.
  q.material = velmar::MakeRef<velmar::Material>("Unlit/Texture");
  // Drawn by a mesh renderer over a unit quad (one mesh shared by every tile).
  static const Ref<velmar::Mesh> quad = velmar::Mesh::Quad();
  auto* filter = q.sceneObject->GetComponent<velmar::MeshFilter>();
  if (!filter) filter = q.sceneObject->AddComponent<velmar::MeshFilter>();
  if (filter && !filter->sharedMesh().IsAlive()) filter->SetSharedMesh(quad);
  auto* renderer = q.sceneObject->GetComponent<velmar::MeshRenderer>();
  if (!renderer) renderer = q.sceneObject->AddComponent<velmar::MeshRenderer>();
  if (renderer) renderer->SetSharedMaterial(q.material);
  return q;
}

void SetMainTexture(velmar::Material& material, Ref<velmar::Texture> tex, velmar::Vector2 offset,
                    velmar::Vector2 scale) {
  material.SetTexture("_MainTex", std::move(tex));
  material.SetColor("_MainTex_ST", {scale.x, scale.y, offset.x, offset.y});
}

velmar::Vector4 MainTextureST(const velmar::Material& material) {
  if (!material.HasProperty("_MainTex_ST")) return {1, 1, 0, 0};
  return material.GetColor("_MainTex_ST");
}

}  // namespace game
