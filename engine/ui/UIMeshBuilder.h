// UIMeshBuilder: collects the vertices and triangles of one UI element while it builds its mesh, and
// UIMesh, the finished mesh an element keeps until its next rebuild.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color32.h"
#include "engine/core/Vector.h"
#include "engine/ui/UIVertex.h"

namespace velmar {

struct UIMesh {
  std::vector<UIVertex> vertices;
  /// Three indices into `vertices` per triangle, counter-clockwise seen from the front (-z).
  std::vector<int32_t> indices;

  [[nodiscard]] bool empty() const noexcept { return vertices.empty(); }
};

class UIMeshBuilder {
 public:
  void Clear() noexcept {
    mesh_.vertices.clear();
    mesh_.indices.clear();
  }
  [[nodiscard]] int32_t currentVertCount() const noexcept { return static_cast<int32_t>(mesh_.vertices.size()); }
  [[nodiscard]] int32_t currentIndexCount() const noexcept { return static_cast<int32_t>(mesh_.indices.size()); }

  void AddVert(const UIVertex& v) { mesh_.vertices.push_back(v); }
  void AddVert(Vector3 position, Color32 color, Vector2 uv0) { mesh_.vertices.push_back({position, color, uv0}); }
  /// Adds a triangle of vertices already added (asserts that they exist).
  void AddTriangle(int32_t a, int32_t b, int32_t c);
  /// Adds four vertices (bottom-left, top-left, top-right, bottom-right) and their two triangles.
  void AddUIVertexQuad(const UIVertex (&quad)[4]);
  /// The vertex at `index`, to read or change in place (asserts the index).
  [[nodiscard]] UIVertex& vertex(int32_t index);

  [[nodiscard]] const UIMesh& mesh() const noexcept { return mesh_; }
  /// Copies what was built into `out`.
  void FillMesh(UIMesh& out) const { out = mesh_; }

 private:
  UIMesh mesh_;
};

}  // namespace velmar
