// TransformFollower: copies a target's position (plus an offset) onto its own object, optionally from one
// camera's view to another's (a screen-space element following a world object).
#pragma once

#include "engine/core/Vector.h"
#include "engine/render/Camera.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"

namespace game {

/// Main thread.
class TransformFollower : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(TransformFollower, velmar::ScriptBehaviour)

 public:
  /// Places the object at once.
  void ForceUpdate();

  void LateUpdate() override;

  velmar::Transform* cacheTransform = nullptr;
  velmar::Ref<velmar::Transform> target;
  velmar::Ref<velmar::Camera> selfCamera;
  velmar::Ref<velmar::Camera> targetCamera;
  velmar::Vector3 offset{};
  bool ignoreX = false;
  bool ignoreY = false;
  bool ignoreZ = false;

 protected:
  void Awake() override;
};

}  // namespace game
