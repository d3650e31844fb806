// UnitFollower: moves the camera after a target in the ground plane (yOffset up the map), keeps the view inside
// the map's bounds and plays a decaying shake in one of eight directions.
#pragma once

#include <cstdint>

#include "engine/core/Vector.h"
#include "engine/render/Camera.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"
#include "host/map/QuakeDirection.h"

namespace game {

/// Main thread. Distances in world units, times in seconds of game time.
class UnitFollower : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(UnitFollower, velmar::ScriptBehaviour)

 public:
  [[nodiscard]] velmar::Transform* target() const noexcept { return _target.Get(); }
  void SetTarget(velmar::Transform* t) noexcept { _target = velmar::Ref<velmar::Transform>(t); }

  /// Stores the four values, then starts a shake.
  void Shake(QuakeDirection direction, float quakeDegree, float quakeTime, int32_t quakeCount);
  /// Starts a shake with the stored values.
  void Shake();

  void LateUpdate() override;

  velmar::Camera* cacheCamera = nullptr;
  velmar::Transform* cacheTransform = nullptr;
  velmar::Ref<velmar::Transform> _target;
  /// Map extent in world units (x and z); the view is kept inside when both are positive.
  float boundaryWidth = 0;
  float boundaryHeight = 0;
  float yOffset = 0;
  QuakeDirection direction = QuakeDirection::RightUp;
  float _quakeTime = 0;
  float quakeDegree = 1;
  float quakeTime = 0.3f;
  int32_t quakeCount = 1;
  float quakeFrmae = 0;
  float _quakeFrmae = 0;
  velmar::Vector3 quakeV3{};
  velmar::Vector3 quakeVectorStart{};
  velmar::Vector3 quakeVectorEnd{};
  bool directionTag = true;

 protected:
  void Awake() override;
};

/// The view kept inside a boundaryWidth × boundaryHeight map: x within half the camera's view width of the
/// edges, z within its view depth (twice the orthographic size, the ground being stretched twofold in z).
[[nodiscard]] velmar::Vector3 KeepViewInside(velmar::Vector3 pos, const velmar::Camera& camera, float boundaryWidth,
                                             float boundaryHeight) noexcept;

}  // namespace game
