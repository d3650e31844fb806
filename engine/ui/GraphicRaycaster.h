// GraphicRaycaster: finds the UI elements under a screen point. Every enabled graphic with raycastTarget on
// an enabled canvas takes part: the point must lie in its rectangle (seen through its canvas's event
// camera, within that camera's screen rect) and its ancestors' filters must let the ray hit it (a canvas
// group with blocksRaycasts off does not). Results come front-most first: overlay canvases before camera
// and world canvases (those by camera depth), then higher sorting order, then later in the hierarchy
// (children above their parents, later siblings above earlier ones).
#pragma once

#include <vector>

#include "engine/core/Vector.h"
#include "engine/ui/RaycastResult.h"

namespace velmar {

class GraphicRaycaster {
 public:
  /// Every hit at `screenPoint` (pixels, origin bottom-left), front-most first.
  [[nodiscard]] static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
};

}  // namespace velmar
