/*
 * Each LateUpdate works out the position afresh: the target's position, then yOffset, then the
 * shake's current offset, then the clamp to the map, which comes last so that a shake cannot push
 * the view past an edge. Shake only prepares timers and vectors, which LateUpdate uses up frame by
 * frame.
 */
#include "host/map/UnitFollower.h"

#include "engine/loop/Time.h"

namespace game {

using velmar::Vector3;

Vector3 KeepViewInside(Vector3 pos, const velmar::Camera& camera, float boundaryWidth, float boundaryHeight) noexcept {
  if (camera.orthographicSize() <= 0) return pos;
  // With 1920 × 1080 pixels and an orthographic size of 5.4 this is 540 / 5.4 = 100, so halfWidth
  // is 9.6 and halfDepth 10.8.
  const float pixelsPerUnit = float(camera.pixelHeight() / 2) / camera.orthographicSize();
  const float halfWidth = float(camera.pixelWidth() / 2) / pixelsPerUnit;
  const float halfDepth = float(camera.pixelHeight()) / pixelsPerUnit;
  if (pos.x < halfWidth) {
    pos.x = halfWidth;
  } else if (pos.x + halfWidth > boundaryWidth) {
    pos.x = boundaryWidth - halfWidth;
  }
  if (pos.z < halfDepth) {
    pos.z = halfDepth;
  } else if (pos.z + halfDepth > boundaryHeight) {
    pos.z = boundaryHeight - halfDepth;
  }
  return pos;
}

void UnitFollower::Awake() {
  cacheTransform = transform();
  cacheCamera = velmar::Camera::main();
  LateUpdate();
}

void UnitFollower::Shake(QuakeDirection d, float degree, float time, int32_t count) {
  direction = d;
  quakeDegree = degree;
  quakeTime = time;
  quakeCount = count;
  Shake();
}

void UnitFollower::Shake() {
  _quakeTime = quakeTime;
  directionTag = true;
  // The length of one leg, a quarter of a swing: 0.3 s with a count of 1 gives 0.075 s.
  quakeFrmae = quakeTime / float(quakeCount) * 0.25f;
  // Counts as a finished leg, so the next LateUpdate picks the first end point at once.
  _quakeFrmae = quakeFrmae;
  quakeVectorEnd = {};
  if (auto v = QuakeVector(direction)) quakeV3 = *v;
}

void UnitFollower::LateUpdate() {
  if (!_target || cacheTransform == nullptr) return;
  Vector3 pos = _target->position();
  pos.z += yOffset;
  if (_quakeTime > 0) {
    if (quakeFrmae <= _quakeFrmae) {
      _quakeFrmae -= quakeFrmae;
      quakeVectorStart = quakeVectorEnd;
      // The sign flips on every second leg, giving out, back, out the other way, back.
      if (!directionTag) quakeV3 = quakeV3 * -1.0f;
      directionTag = !directionTag;
      quakeVectorEnd = quakeVectorStart + quakeV3 * (quakeDegree * _quakeTime / quakeTime);
    }
    pos = pos + Vector3::Lerp(quakeVectorStart, quakeVectorEnd, _quakeFrmae / quakeFrmae);
    const float dt = velmar::Time::deltaTime();
    _quakeTime -= dt;
    _quakeFrmae += dt;
  }
  if (boundaryWidth > 0 && boundaryHeight > 0) {
    velmar::Camera* cam = cacheCamera != nullptr ? cacheCamera : velmar::Camera::main();
    if (cam != nullptr) pos = KeepViewInside(pos, *cam, boundaryWidth, boundaryHeight);
  }
  cacheTransform->SetPosition(pos);
}

}  // namespace game
