#include "engine/ui/Mask.h"

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectFrameUtility.h"

namespace velmar {

Graphic* Mask::graphic() const { return sceneObject() ? sceneObject()->GetComponent<Graphic>() : nullptr; }

bool Mask::MaskEnabled() const {
  const Graphic* g = graphic();
  return isActiveAndEnabled() && g && g->isActiveAndEnabled();
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
  if (!MaskEnabled() || !rectFrame()) return true;
  return RectFrameUtility::RectangleContainsScreenPoint(*rectFrame(), screenPoint, eventCamera);
}

void Mask::DeclareFields(FieldTable& t) { t.Add("showMaskGraphic", &Mask::showMaskGraphic, &Mask::SetShowMaskGraphic); }

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
  if (!rectFrame()) return true;
  return RectFrameUtility::RectangleContainsScreenPoint(*rectFrame(), screenPoint, eventCamera);
}

void RectMask2D::DeclareFields(FieldTable&) {}

}  // namespace velmar
