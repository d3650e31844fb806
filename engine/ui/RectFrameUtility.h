// RectFrameUtility: screen points against UI rectangles. A null camera means an overlay canvas, where world
// units are screen pixels and the view looks straight down +z. Screen points: pixels, origin bottom-left.
#pragma once

#include "engine/core/Ray.h"
#include "engine/core/Vector.h"

namespace velmar {

class Camera;
class RectFrame;

class RectFrameUtility {
 public:
  /// True when the screen point, seen through `cam`, lies inside `rect`'s rectangle (half-open, as Rect).
  [[nodiscard]] static bool RectangleContainsScreenPoint(const RectFrame& rect, Vector2 screenPoint,
                                                         const Camera* cam = nullptr);
  /// Where the screen point meets the plane of `rect`, in world space. False when the view runs parallel
  /// to the plane or the plane lies behind the camera.
  [[nodiscard]] static bool ScreenPointToWorldPointInRectangle(const RectFrame& rect, Vector2 screenPoint,
                                                               const Camera* cam, Vector3& worldPoint);
  /// The same point in `rect`'s local space (the space of rect()).
  [[nodiscard]] static bool ScreenPointToLocalPointInRectangle(const RectFrame& rect, Vector2 screenPoint,
                                                               const Camera* cam, Vector2& localPoint);
  /// Ray through a screen point: from the camera, or from far in front of the screen along +z without one.
  [[nodiscard]] static Ray ScreenPointToRay(const Camera* cam, Vector2 screenPoint);
  /// World point to screen pixels through `cam` (without one: its x and y).
  [[nodiscard]] static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
};

}  // namespace velmar
