#include "engine/ui/RectFrameUtility.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/RectFrame.h"

namespace velmar {

Ray RectFrameUtility::ScreenPointToRay(const Camera* cam, Vector2 screenPoint) {
  if (cam) return cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
  return Ray({screenPoint.x, screenPoint.y, -100.0f}, Vector3::forward());
}

Vector2 RectFrameUtility::WorldToScreenPoint(const Camera* cam, Vector3 worldPoint) {
  if (!cam) return {worldPoint.x, worldPoint.y};
  return Vector2(cam->WorldToScreenPoint(worldPoint));
}

bool RectFrameUtility::ScreenPointToWorldPointInRectangle(const RectFrame& rect, Vector2 screenPoint, const Camera* cam,
                                                          Vector3& worldPoint) {
  const Vector3 planePoint = rect.position();
  const Vector3 normal = rect.rotation() * Vector3::back();
  if (!cam) {
    // Straight down +z through (x, y): solve the plane equation for z, so that no ray origin has to be
    // picked in front of every element.
    if (std::fabs(normal.z) < 1e-7f) return false;
    const float z = planePoint.z -
                    (normal.x * (screenPoint.x - planePoint.x) + normal.y * (screenPoint.y - planePoint.y)) / normal.z;
    worldPoint = {screenPoint.x, screenPoint.y, z};
    return true;
  }
  const Ray ray = cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
  const float distance = ray.IntersectPlane(planePoint, normal);
  if (!(distance >= 0)) return false;
  worldPoint = ray.GetPoint(distance);
  return true;
}

bool RectFrameUtility::ScreenPointToLocalPointInRectangle(const RectFrame& rect, Vector2 screenPoint, const Camera* cam,
                                                          Vector2& localPoint) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
  localPoint = Vector2(rect.InverseTransformPoint(world));
  return true;
}

bool RectFrameUtility::RectangleContainsScreenPoint(const RectFrame& rect, Vector2 screenPoint, const Camera* cam) {
  Vector2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local) && rect.rect().Contains(local);
}

}  // namespace velmar
