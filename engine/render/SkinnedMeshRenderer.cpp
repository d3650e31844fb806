/*
 * Draws, measures or copies the mesh it holds, leaving bounds and triangles to Renderer's shared
 * helpers. Without a live mesh it draws nothing and reports no bounds.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace velmar {

void SkinnedMeshRenderer::BakeMesh(Mesh& into) const {
  into.Clear();
  if (!mesh_.IsAlive()) return;
  into.SetVertices(mesh_->vertices());
  into.SetColors32(mesh_->colors32());
  into.SetUv(mesh_->uv());
  const int32_t submeshes = mesh_->subMeshCount();
  // Set before the loop so that submesh i exists when its triangles arrive.
  into.SetSubMeshCount(submeshes);
  for (int32_t i = 0; i < submeshes; ++i) into.SetTriangles(mesh_->GetTriangles(i), i);
}

bool SkinnedMeshRenderer::GetLocalBounds(Bounds& out) const { return MeshBounds(mesh_.Get(), out); }

void SkinnedMeshRenderer::Draw(DrawList& list) {
  if (!mesh_.IsAlive()) return;
  const Mesh& mesh = *mesh_;
  if (!mesh.IsValid() || mesh.triangles().empty()) return;
  DrawMesh(list, mesh);
}

}  // namespace velmar
