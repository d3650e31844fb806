#include "engine/render/SkinnedMeshRenderer.h"
namespace velmar {

bool SkinnedMeshRenderer::GetLocalBounds(Bounds& out) const { return MeshBounds(mesh_.Get(), out); }

void SkinnedMeshRenderer::Draw(DrawList& list) {
  if (!mesh_.IsAlive()) return;
  const Mesh& mesh = *mesh_;
  if (!mesh.IsValid() || mesh.triangles().empty()) return;
  DrawMesh(list, mesh);
}

}  // namespace velmar
