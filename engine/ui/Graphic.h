// Graphic: a UI element that draws something in its RectFrame and can be hit by the pointer. It builds its
// mesh (OnPopulateMesh) only when something changed: setters mark the layout or the vertices dirty, and the
// frame's UI phase rebuilds each dirty graphic once (layout first, then the mesh). A change of the
// element's rectangle (its own size, a parent's, the screen) marks it too.
#pragma once

#include "engine/assets/Material.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIMeshBuilder.h"

namespace velmar {

class FieldTable;

class Camera;
class Canvas;

class Graphic : public UIBehaviour {
  VELMAR_OBJECT(Graphic, UIBehaviour)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  ~Graphic() override;

  /// Base colour of the element (vertex colour of the default mesh).
  [[nodiscard]] Color color() const noexcept { return color_; }
  void SetColor(Color c);
  /// False keeps the element out of pointer raycasts: the pointer hits what lies behind it.
  [[nodiscard]] bool raycastTarget() const noexcept { return raycastTarget_; }
  void SetRaycastTarget(bool on) noexcept { raycastTarget_ = on; }
  /// Material to draw with (null: the default UI material); held strongly.
  [[nodiscard]] const Ref<Material>& material() const noexcept { return material_; }
  void SetMaterial(Ref<Material> m);

  /// Colour the element is tinted with on top of `color` (selectable transitions); applied at draw time.
  [[nodiscard]] Color tintColor() const noexcept { return tint_; }
  /// Tints the element toward `target`. There is no tween yet: the colour is taken at once, whatever the
  /// duration. With `useAlpha` false the tint's alpha stays.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);

  /// The texture the element draws with (bound as "_MainTex" over the material's); null draws white.
  /// Borrowed: the element holds it.
  [[nodiscard]] virtual Texture* mainTexture() const { return nullptr; }
  /// Shader of the material used when `material` is null.
  [[nodiscard]] virtual const char* defaultShaderName() const noexcept { return "UI/Default"; }
  /// The material drawn with: `material`, else the shared default material of defaultShaderName().
  [[nodiscard]] Material& materialForRendering() const;

  /// The canvas the element belongs to (nearest enabled one above it), or null.
  [[nodiscard]] Canvas* canvas() const;

  /// Marks everything for rebuild.
  void SetAllDirty();
  /// Layout (sizes) must be computed again before the mesh.
  void SetLayoutDirty();
  void SetVerticesDirty();
  void SetMaterialDirty();
  [[nodiscard]] bool layoutDirty() const noexcept { return layoutDirty_; }
  [[nodiscard]] bool verticesDirty() const noexcept { return verticesDirty_; }
  [[nodiscard]] bool materialDirty() const noexcept { return materialDirty_; }

  /// Rebuilds what is dirty now: layout, then the mesh. The UI phase calls it; code that needs the mesh at
  /// once may call it too.
  void Rebuild();
  /// The mesh of the last rebuild, in the element's local space.
  [[nodiscard]] const UIMesh& mesh() const noexcept { return mesh_; }

  /// True when the screen point hits this element as far as its ancestors' filters go (canvas groups that do
  /// not block rays let it through). The rectangle test is the raycaster's.
  [[nodiscard]] virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

  /// The rectangle the element draws in (its RectFrame's rect).
  [[nodiscard]] Rect GetPixelAdjustedRect() const noexcept;

 protected:
  [[nodiscard]] bool RequiresRectFrame() const noexcept override { return true; }
  void OnEnable() override;
  void OnDisable() override;

  /// Fills `vh` with the element's mesh; the default is one quad over the rectangle in `color`.
  virtual void OnPopulateMesh(UIMeshBuilder& vh);
  /// Recomputes sizes the mesh depends on (text measuring); nothing by default.
  virtual void UpdateLayout() {}
  /// Builds the mesh through OnPopulateMesh into mesh().
  virtual void UpdateGeometry();
  /// Applies a material change; the renderer reads material and texture at draw time, so nothing by default.
  virtual void UpdateMaterial() {}

 private:
  friend class UIUpdates;
  void QueueRebuild();

  Color color_ = Color::white();
  Color tint_ = Color::white();
  bool raycastTarget_ = true;
  Ref<Material> material_;
  bool layoutDirty_ = true;
  bool verticesDirty_ = true;
  bool materialDirty_ = true;
  bool registered_ = false;
  Rect builtRect_;  // rectangle of the last rebuild, to notice layout changes made elsewhere
  UIMesh mesh_;
};

}  // namespace velmar
