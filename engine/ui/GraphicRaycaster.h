// GraphicRaycaster: finds the UI elements under a screen point. Every enabled graphic with raycastTarget on
// an enabled canvas takes part: the point must lie in its rectangle (seen through its canvas's event
// camera, within that camera's screen rect) and its ancestors' filters must let the ray hit it (a canvas
// group with blocksRaycasts off does not). Results come front-most first: overlay canvases before camera
// and world canvases (those by camera depth), then higher sorting order, then later in the hierarchy
// (children above their parents, later siblings above earlier ones).
//
// As a component on a canvas's object it switches that canvas's hits: a canvas whose nearest raycaster
// (on itself or an enclosing canvas) is disabled receives none. A canvas without any receives hits, as
// every canvas did before raycasters could be added.
#pragma once

#include <vector>

#include "engine/core/Vector.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace velmar {

class Canvas;

class GraphicRaycaster : public UIBehaviour {
  VELMAR_OBJECT(GraphicRaycaster, UIBehaviour)

 public:
  /// Whether the graphics of `canvas` take hits: what its nearest raycaster says, yes without one.
  [[nodiscard]] static bool CanvasReceivesHits(const Canvas& canvas);

  /// Every hit at `screenPoint` (pixels, origin bottom-left), front-most first.
  [[nodiscard]] static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
};

}  // namespace velmar
