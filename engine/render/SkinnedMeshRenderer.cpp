#include "engine/render/SkinnedMeshRenderer.h"
namespace velmar {

void SkinnedMeshRenderer::Draw(DrawList& list) {
  if (!mesh_.IsAlive()) return;
  const Mesh& mesh = *mesh_;
  if (!mesh.IsValid() || mesh.triangles().empty()) return;
  DrawMesh(list, mesh);
}

}  // namespace velmar
