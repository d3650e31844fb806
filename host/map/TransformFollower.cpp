#include "host/map/TransformFollower.h"

namespace game {

void TransformFollower::Awake() {
  cacheTransform = transform();
  LateUpdate();
}

void TransformFollower::ForceUpdate() {
  if (cacheTransform == nullptr) cacheTransform = transform();
  LateUpdate();
}

void TransformFollower::LateUpdate() {
  if (!target || cacheTransform == nullptr) return;
  velmar::Vector3 p = target->position() + offset;
  if (selfCamera && targetCamera) {
    // Same screen point and screen depth, seen through the other camera.
    p = selfCamera->ScreenToWorldPoint(targetCamera->WorldToScreenPoint(p));
  }
  cacheTransform->SetPosition({ignoreX ? 0 : p.x, ignoreY ? 0 : p.y, ignoreZ ? 0 : p.z});
}

}  // namespace game
