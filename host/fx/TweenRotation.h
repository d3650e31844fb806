// TweenRotation: turns a scene object's local rotation between two sets of Euler angles (degrees), by a
// blend of the angles or, with quaternionLerp, along the shortest arc between the two rotations.
#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/scene/Transform.h"
#include "host/fx/UITweener.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class TweenRotation : public UITweener {
  VELMAR_OBJECT(TweenRotation, UITweener)

 public:
  /// The fields templates may set.
  static void DeclareFields(velmar::FieldTable& t);

  velmar::Vector3 from{};
  velmar::Vector3 to{};
  bool quaternionLerp = false;
  velmar::Transform* mTrans = nullptr;  // borrowed: the own transform

  velmar::Quaternion value();
  void SetValue(velmar::Quaternion q);
  void SetStartToCurrentValue() { from = value().eulerAngles(); }
  void SetEndToCurrentValue() { to = value().eulerAngles(); }
  void SetCurrentValueToStart() { SetValue(velmar::Quaternion::Euler(from)); }
  void SetCurrentValueToEnd() { SetValue(velmar::Quaternion::Euler(to)); }

  static TweenRotation* Begin(velmar::SceneObject* go, float duration, velmar::Quaternion rot);
  static TweenRotation* Begin(velmar::SceneObject* go, float duration, velmar::Vector3 angles);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace game
