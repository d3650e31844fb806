// LagPosition: makes an object trail its place under its parent, closing a share of the distance each frame
// (speed per axis, per second), so a child follows its moving parent smoothly.
#pragma once

#include "engine/core/Vector.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class LagPosition : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(LagPosition, velmar::ScriptBehaviour)

 public:
  static void DeclareFields(velmar::FieldTable& t);

  velmar::Vector3 speed{10, 10, 10};
  bool ignoreTimeScale = false;
  velmar::Transform* mTrans = nullptr;  // borrowed: the own transform
  /// Local position at the last reset: the place under the parent it trails.
  velmar::Vector3 mRelative{};
  /// The smoothed world position.
  velmar::Vector3 mAbsolute{};
  bool mStarted = false;

  void ResetPosition();
  void Interpolate(float delta);
  /// Snaps to the place under the parent.
  void OnRepositionEnd() { Interpolate(1000); }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
};

}  // namespace game
