#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/render/BuiltinShaders.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Transform.h"

namespace velmar {

void SkinnedMeshRenderer::Draw(DrawList& list) {
  if (!mesh_.IsAlive()) return;
  const Mesh& mesh = *mesh_;
  if (!mesh.IsValid() || mesh.triangles().empty()) return;
  Material& m = EffectiveMaterial();
  DrawState state;
  state.shader = &BuiltinShaders::Resolve(m.shaderName());
  state.material = &m;
  list.SetState(state);
  const Matrix4x4 world = transform()->localToWorldMatrix();
  const uint32_t base = list.BaseVertex();
  const auto& verts = mesh.vertices();
  const auto& colors = mesh.colors32();
  const auto& uvs = mesh.uv();
  for (size_t i = 0; i < verts.size(); ++i) {
    const Vector3 p = world.MultiplyPoint3x4(verts[i]);
    const Color32 c = colors.empty() ? Color32{255, 255, 255, 255} : colors[i];
    const Vector2 uv = uvs.empty() ? Vector2{} : uvs[i];
    list.AddVertex({p.x, p.y, p.z, c, uv.x, uv.y, 0, 0});
  }
  const auto& tris = mesh.triangles();
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    list.AddTriangle(base + static_cast<uint32_t>(tris[i]), base + static_cast<uint32_t>(tris[i + 1]),
                     base + static_cast<uint32_t>(tris[i + 2]));
  }
}

}  // namespace velmar
