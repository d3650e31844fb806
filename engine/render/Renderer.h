// Renderer: base of the components that draw something of their object in the world: its materials,
// whether it draws, and where it sorts among 2D renderers (sorting layer, then order in layer). Cameras
// find every renderer through the registry here; a renderer draws when it is enabled, its object is
// active and the camera's culling mask has the object's layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Bounds.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace velmar {

class DrawList;
class Mesh;
class FieldTable;

/// The sorting layers 2D renderers sort by, in drawing order. "Default" (id 0) is always there.
class SortingLayer {
 public:
  /// Replaces the layers after "Default" with `names`, in order (project settings / tests).
  static void SetLayers(const std::vector<std::string>& names);
  /// The drawing position of the layer named `name` (0 for "Default" and for unknown names).
  [[nodiscard]] static int32_t GetLayerValueFromName(const std::string& name);
  [[nodiscard]] static int32_t NameToID(const std::string& name) { return GetLayerValueFromName(name); }
  [[nodiscard]] static std::string IDToName(int32_t id);
  [[nodiscard]] static const std::vector<std::string>& layers() noexcept;
};

class Renderer : public Component {
  VELMAR_OBJECT(Renderer, Component)

 public:
  static void DeclareFields(FieldTable& t);
  ~Renderer() override;

  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  void SetEnabled(bool on) noexcept { enabled_ = on; }
  /// Enabled and on an active object.
  [[nodiscard]] bool isVisible() const noexcept;

  /// The first shared material; null draws with the renderer's default material.
  [[nodiscard]] Ref<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(Ref<Material> m);
  /// This renderer's own copy of its first material, made from the shared one on first use (so that
  /// changing it changes no other renderer).
  [[nodiscard]] Ref<Material> material();
  void SetMaterial(Ref<Material> m) { SetSharedMaterial(std::move(m)); }
  [[nodiscard]] const std::vector<Ref<Material>>& sharedMaterials() const noexcept { return materials_; }
  void SetSharedMaterials(std::vector<Ref<Material>> m) { materials_ = std::move(m), ownsFirst_ = false; }

  [[nodiscard]] int32_t sortingLayerID() const noexcept { return sortingLayer_; }
  void SetSortingLayerID(int32_t id) noexcept { sortingLayer_ = id; }
  [[nodiscard]] std::string sortingLayerName() const { return SortingLayer::IDToName(sortingLayer_); }
  void SetSortingLayerName(const std::string& name) { sortingLayer_ = SortingLayer::NameToID(name); }
  [[nodiscard]] int32_t sortingOrder() const noexcept { return sortingOrder_; }
  void SetSortingOrder(int32_t order) noexcept { sortingOrder_ = order; }

  /// Appends this renderer's triangles (in world space) to `list`. The camera's pass calls it.
  virtual void Draw(DrawList& list) = 0;
  /// World-space box around what the renderer draws (the box of its local box's eight corners); with
  /// nothing to draw, an empty box at the object's position.
  [[nodiscard]] Bounds bounds() const;
  /// The box of what it draws in its object's own space; false when there is nothing.
  [[nodiscard]] virtual bool GetLocalBounds(Bounds& out) const {
    (void)out;
    return false;
  }
  /// The material draw `index` uses (a submesh's): the shared one at that index, else the default of this
  /// kind of renderer.
  [[nodiscard]] Material& EffectiveMaterial(size_t index = 0);
  /// True when any of the materials it draws with blends (it then sorts among the transparent items).
  [[nodiscard]] bool Blends();

  /// Every renderer attached to an object, in the order they were attached. Borrowed pointers, valid until
  /// a renderer is next destroyed.
  [[nodiscard]] static const std::vector<Renderer*>& all() noexcept;

  /// Appends `mesh` transformed by `world` with `material`: the one mesh draw of renderers and of meshes
  /// drawn without one (Graphics::DrawMesh).
  static void AppendMesh(DrawList& list, const Mesh& mesh, const Matrix4x4& world, const Material& material);

 protected:
  void OnAttached() override;
  void OnBeforeDestroy() override;
  /// Appends `mesh` under this renderer's transform and effective material: the draw of every mesh-holding
  /// renderer (mesh, skinned mesh).
  void DrawMesh(DrawList& list, const Mesh& mesh);
  /// The box of a mesh's vertices; false for a mesh without any.
  static bool MeshBounds(const Mesh* mesh, Bounds& out);
  /// The shader of the material used when none is set.
  [[nodiscard]] virtual const char* defaultShaderName() const noexcept = 0;

 private:
  void Unregister() noexcept;

  bool enabled_ = true;
  bool registered_ = false;
  size_t slot_ = 0;  // index in the registry while registered_
  bool ownsFirst_ = false;
  std::vector<Ref<Material>> materials_;
  int32_t sortingLayer_ = 0;
  int32_t sortingOrder_ = 0;
  // The default material of this kind of renderer, held once found: thousands of sprites look it up
  // every frame.
  Ref<Material> default_;
};

}  // namespace velmar
