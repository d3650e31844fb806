// Mask: limits the UI elements below it to the shape of the graphic on its own object (stencil: where that
// graphic draws, with any alpha). With showMaskGraphic false the shape cuts without being seen. The pointer
// hits nothing below it outside its rectangle.
#pragma once

#include "engine/core/Rect.h"
#include "engine/ui/CanvasRaycastFilter.h"
#include "engine/ui/UIBehaviour.h"

namespace velmar {

class FieldTable;
class Graphic;

class Mask : public UIBehaviour, public ICanvasRaycastFilter {
  VELMAR_OBJECT(Mask, UIBehaviour)

 public:
  static void DeclareFields(FieldTable& t);
  [[nodiscard]] bool showMaskGraphic() const noexcept { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool on) noexcept { showMaskGraphic_ = on; }
  /// The graphic on the same object (the mask's shape), or null (then the mask cuts nothing away).
  [[nodiscard]] Graphic* graphic() const;
  /// Enabled, active and with a graphic that is enabled.
  [[nodiscard]] bool MaskEnabled() const;

  [[nodiscard]] bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

 protected:
  [[nodiscard]] bool RequiresRectFrame() const noexcept override { return true; }

 private:
  bool showMaskGraphic_ = true;
};

/// RectMask2D: cuts the UI elements below it to its own rectangle (no stencil, no graphic needed). Nested
/// ones cut to the intersection. The pointer hits nothing below it outside the rectangle.
class RectMask2D : public UIBehaviour, public ICanvasRaycastFilter {
  VELMAR_OBJECT(RectMask2D, UIBehaviour)

 public:
  static void DeclareFields(FieldTable& t);
  /// Its rectangle in the plane of its canvas (the bounds of its corners there): what it cuts to. Empty
  /// without a canvas above it.
  [[nodiscard]] Rect canvasRect() const;
  [[nodiscard]] bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

 protected:
  [[nodiscard]] bool RequiresRectFrame() const noexcept override { return true; }
};

}  // namespace velmar
