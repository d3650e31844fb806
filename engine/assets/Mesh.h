// Mesh: triangles with per-vertex position, colour and texture coordinate, as mesh renderers draw them
// (through the MeshFilter beside them). Positions are in the owning object's local space. The triangles
// come in one or more submeshes over the same vertices; a renderer draws submesh i with its material i.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Color32.h"
#include "engine/core/Type.h"
#include "engine/core/Vector.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class Mesh final : public VelmarObject {
  VELMAR_OBJECT(Mesh, VelmarObject)

 public:
  Mesh() = default;

  [[nodiscard]] const std::vector<Vector3>& vertices() const noexcept { return vertices_; }
  void SetVertices(std::vector<Vector3> v) { vertices_ = std::move(v); }
  /// One per vertex, or empty (white).
  [[nodiscard]] const std::vector<Color32>& colors32() const noexcept { return colors_; }
  void SetColors32(std::vector<Color32> c) { colors_ = std::move(c); }
  /// One per vertex, or empty ((0, 0)).
  [[nodiscard]] const std::vector<Vector2>& uv() const noexcept { return uv_; }
  void SetUv(std::vector<Vector2> uv) { uv_ = std::move(uv); }
  /// Three vertex indices a triangle, every submesh's in submesh order; indices outside the vertices make
  /// the mesh draw nothing.
  [[nodiscard]] const std::vector<int32_t>& triangles() const noexcept { return triangles_; }
  /// Replaces every submesh with one holding `t`.
  void SetTriangles(std::vector<int32_t> t) { triangles_ = std::move(t), starts_.assign(1, 0); }

  /// How many submeshes (at least 1). Growing adds empty ones; shrinking drops the last ones' triangles.
  [[nodiscard]] int32_t subMeshCount() const noexcept { return static_cast<int32_t>(starts_.size()); }
  void SetSubMeshCount(int32_t count);
  /// The triangles of submesh `submesh` (empty for one that does not exist).
  [[nodiscard]] std::vector<int32_t> GetTriangles(int32_t submesh) const;
  /// Replaces the triangles of submesh `submesh`; false (nothing changed) when there is no such submesh.
  bool SetTriangles(std::vector<int32_t> t, int32_t submesh);
  /// Where submesh `submesh`'s indices lie in triangles(): first index and count. {0, 0} when it does not exist.
  [[nodiscard]] std::pair<size_t, size_t> SubMeshRange(int32_t submesh) const noexcept;

  [[nodiscard]] int32_t vertexCount() const noexcept { return static_cast<int32_t>(vertices_.size()); }
  void Clear() noexcept { vertices_.clear(), colors_.clear(), uv_.clear(), triangles_.clear(), starts_.assign(1, 0); }
  /// True when every index names a vertex and colours and uvs are empty or one per vertex.
  [[nodiscard]] bool IsValid() const noexcept;

  /// A unit quad from (-0.5, -0.5) to (0.5, 0.5) in the xy plane, uv 0 … 1 (tests and tools).
  [[nodiscard]] static Ref<Mesh> Quad();

 private:
  std::vector<Vector3> vertices_;
  std::vector<Color32> colors_;
  std::vector<Vector2> uv_;
  std::vector<int32_t> triangles_;
  std::vector<size_t> starts_{0};  // where each submesh's indices begin in triangles_
};

}  // namespace velmar
