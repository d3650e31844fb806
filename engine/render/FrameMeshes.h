// FrameMeshes: meshes drawn for one frame without a renderer (Graphics::DrawMesh): each with its own matrix,
// material and layer, seen by every camera whose culling mask has the layer, sorted among the renderers as
// a renderer of sorting layer 0 and order 0 at the matrix's position. What was added during a frame's
// updates is drawn by that frame (and by a frame drawn later on request), and dropped when the next frame
// begins.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Ref.h"

namespace velmar {

class FrameMeshes {
 public:
  struct Entry {
    Ref<Mesh> mesh;
    Matrix4x4 matrix;
    Ref<Material> material;
    int32_t layer = 0;
  };

  static void Add(Ref<Mesh> mesh, const Matrix4x4& matrix, Ref<Material> material, int32_t layer);
  /// Borrowed: valid until the next Add or Clear.
  [[nodiscard]] static const std::vector<Entry>& entries() noexcept;
  /// The frame loop's call as a frame begins.
  static void Clear() noexcept;
};

}  // namespace velmar
