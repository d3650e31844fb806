// Besizer: flies its object to a target along a curved arc (arrows, missiles): the nose is bent away from
// the straight line by up to angelmodu degrees, less as the target nears; then calls back once.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"

namespace game {

class Besizer : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(Besizer, velmar::ScriptBehaviour)

 public:
  /// One-shot: cleared before it is called.
  std::function<void()> onFinished;
  velmar::Ref<velmar::SceneObject> target;
  /// World units per second.
  float speed = 10;
  /// Distance to the target at launch.
  float distanceToTarget = 0;
  bool move = false;
  /// Largest bend in degrees.
  float angelmodu = 30;

  /// Launches (or relaunches) the flight from where the object is.
  void Play();
  /// One step of the flight; runs every frame while `move` is set.
  void Update() override;
};

}  // namespace game
