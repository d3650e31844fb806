// MeshFilter holds the mesh of its object; MeshRenderer draws that mesh with its material.
#pragma once

#include "engine/assets/Mesh.h"
#include "engine/render/Renderer.h"

namespace velmar {

class MeshFilter final : public Component {
  VELMAR_OBJECT(MeshFilter, Component)

 public:
  [[nodiscard]] const Ref<Mesh>& sharedMesh() const noexcept { return mesh_; }
  void SetSharedMesh(Ref<Mesh> m) { mesh_ = std::move(m); }
  /// The mesh (a new empty one on first use when none is set), as scripts reach it.
  [[nodiscard]] Ref<Mesh> mesh() {
    if (!mesh_.Get()) mesh_ = MakeRef<Mesh>();
    return mesh_;
  }
  void SetMesh(Ref<Mesh> m) { mesh_ = std::move(m); }

 private:
  Ref<Mesh> mesh_;
};

class MeshRenderer final : public Renderer {
  VELMAR_OBJECT(MeshRenderer, Renderer)

 public:
  void Draw(DrawList& list) override;
  [[nodiscard]] bool GetLocalBounds(Bounds& out) const override;

 protected:
  [[nodiscard]] const char* defaultShaderName() const noexcept override { return "Hidden/InternalErrorShader"; }
};

}  // namespace velmar
