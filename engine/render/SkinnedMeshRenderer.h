// SkinnedMeshRenderer: draws its own mesh (the pose it holds) with its materials, as units' bodies are
// drawn; effects fade it through the materials' "_Alpha". The mesh is drawn as it stands: no content
// carries bones yet, so there is no skinning.
#pragma once

#include "engine/assets/Mesh.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace velmar {

class SkinnedMeshRenderer final : public Renderer {
  VELMAR_OBJECT(SkinnedMeshRenderer, Renderer)

 public:
  [[nodiscard]] const Ref<Mesh>& sharedMesh() const noexcept { return mesh_; }
  void SetSharedMesh(Ref<Mesh> m) { mesh_ = std::move(m); }
  /// Writes the pose drawn now into `into` (in the renderer's local space): the mesh as it stands, since
  /// nothing is skinned. Without a mesh, `into` is left empty.
  void BakeMesh(Mesh& into) const;
  void Draw(DrawList& list) override;
  [[nodiscard]] bool GetLocalBounds(Bounds& out) const override;

 protected:
  [[nodiscard]] const char* defaultShaderName() const noexcept override { return "Hidden/InternalErrorShader"; }

 private:
  Ref<Mesh> mesh_;
};

}  // namespace velmar
