#include "engine/ui/Mask.h"

#include <algorithm>

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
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

Rect RectMask2D::canvasRect() const {
  const RectFrame* frame = rectFrame();
  const Canvas* canvas = Canvas::Of(transform());
  if (!frame || !canvas) return {};
  const Rect r = frame->rect();
  const Matrix4x4 m = canvas->transform()->localToWorldMatrix().inverse() * frame->localToWorldMatrix();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vector3 corner : {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
                         Vector3{r.xMax(), r.yMin(), 0}}) {
    const Vector3 p = m.MultiplyPoint3x4(corner);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void RectMask2D::DeclareFields(FieldTable&) {}

}  // namespace velmar
