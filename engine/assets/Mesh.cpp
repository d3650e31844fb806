#include "engine/assets/Mesh.h"

namespace velmar {

bool Mesh::IsValid() const noexcept {
  const size_t n = vertices_.size();
  if ((!colors_.empty() && colors_.size() != n) || (!uv_.empty() && uv_.size() != n)) return false;
  if (triangles_.size() % 3 != 0) return false;
  for (int32_t i : triangles_) {
    if (i < 0 || static_cast<size_t>(i) >= n) return false;
  }
  return true;
}

Ref<Mesh> Mesh::Quad() {
  Ref<Mesh> m = MakeRef<Mesh>();
  m->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  m->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  m->SetTriangles({0, 1, 2, 2, 3, 0});
  return m;
}

}  // namespace velmar
