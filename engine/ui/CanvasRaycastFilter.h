// ICanvasRaycastFilter: a component on a UI element or one of its ancestors that can veto a pointer hit on
// the element (a canvas group that does not block rays, a hit mask).
#pragma once

#include "engine/core/Vector.h"

namespace velmar {

class Camera;

class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  /// False lets the ray through to whatever lies behind. `eventCamera` is null for overlay canvases.
  [[nodiscard]] virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

}  // namespace velmar
