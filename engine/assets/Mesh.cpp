#include "engine/assets/Mesh.h"

#include <algorithm>
#include <cstddef>

namespace velmar {

bool Mesh::IsValid() const noexcept {
  const size_t n = vertices_.size();
  if ((!colors_.empty() && colors_.size() != n) || (!uv_.empty() && uv_.size() != n)) return false;
  if (triangles_.size() % 3 != 0) return false;
  for (int32_t i = 0; i < subMeshCount(); ++i) {
    if (SubMeshRange(i).second % 3 != 0) return false;
  }
  for (int32_t i : triangles_) {
    if (i < 0 || static_cast<size_t>(i) >= n) return false;
  }
  return true;
}

std::pair<size_t, size_t> Mesh::SubMeshRange(int32_t submesh) const noexcept {
  if (submesh < 0 || submesh >= subMeshCount()) return {0, 0};
  const size_t i = static_cast<size_t>(submesh);
  const size_t end = i + 1 < starts_.size() ? starts_[i + 1] : triangles_.size();
  return {starts_[i], end - starts_[i]};
}

void Mesh::SetSubMeshCount(int32_t count) {
  count = std::max(count, 1);
  if (count < subMeshCount()) {
    triangles_.resize(starts_[static_cast<size_t>(count)]);
    starts_.resize(static_cast<size_t>(count));
  }
  while (subMeshCount() < count) starts_.push_back(triangles_.size());
}

std::vector<int32_t> Mesh::GetTriangles(int32_t submesh) const {
  const auto [first, n] = SubMeshRange(submesh);
  return {triangles_.begin() + static_cast<std::ptrdiff_t>(first),
          triangles_.begin() + static_cast<std::ptrdiff_t>(first + n)};
}

bool Mesh::SetTriangles(std::vector<int32_t> t, int32_t submesh) {
  if (submesh < 0 || submesh >= subMeshCount()) return false;
  const auto [first, n] = SubMeshRange(submesh);
  const auto at = triangles_.begin() + static_cast<std::ptrdiff_t>(first);
  triangles_.erase(at, at + static_cast<std::ptrdiff_t>(n));
  triangles_.insert(triangles_.begin() + static_cast<std::ptrdiff_t>(first), t.begin(), t.end());
  const std::ptrdiff_t grown = static_cast<std::ptrdiff_t>(t.size()) - static_cast<std::ptrdiff_t>(n);
  for (size_t i = static_cast<size_t>(submesh) + 1; i < starts_.size(); ++i) {
    starts_[i] = static_cast<size_t>(static_cast<std::ptrdiff_t>(starts_[i]) + grown);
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
