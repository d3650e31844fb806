/*
 * Queues meshes in one static list, filled through Graphics::DrawMesh or Add and read through
 * entries() until Clear empties it.
 */
#include "engine/render/FrameMeshes.h"

#include "engine/render/Graphics.h"

namespace velmar {

namespace {

std::vector<FrameMeshes::Entry>& List() {
  static std::vector<FrameMeshes::Entry> list;
  return list;
}

}  // namespace

void FrameMeshes::Add(Ref<Mesh> mesh, const Matrix4x4& matrix, Ref<Material> material, int32_t layer) {
  // Checked only on entry: a mesh or material destroyed later stays listed until Clear.
  if (!mesh.IsAlive() || !material.IsAlive()) return;
  List().push_back({std::move(mesh), matrix, std::move(material), layer});
}

const std::vector<FrameMeshes::Entry>& FrameMeshes::entries() noexcept { return List(); }

void FrameMeshes::Clear() noexcept { List().clear(); }

void Graphics::DrawMesh(Ref<Mesh> mesh, const Matrix4x4& matrix, Ref<Material> material, int32_t layer) {
  FrameMeshes::Add(std::move(mesh), matrix, std::move(material), layer);
}

}  // namespace velmar
