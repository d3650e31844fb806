// TweenTarget: moves a scene object toward another transform; the end is the target's position at each
// frame, so the motion follows a moving target.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/scene/Transform.h"
#include "host/fx/UITweener.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class TweenTarget : public UITweener {
  VELMAR_OBJECT(TweenTarget, UITweener)

 public:
  /// The fields templates may set.
  static void DeclareFields(velmar::FieldTable& t);

  velmar::Vector3 from{};
  velmar::Ref<velmar::Transform> targetTrans;
  bool worldSpace = false;
  velmar::Transform* mTrans = nullptr;  // borrowed: the own transform

  velmar::Vector3 value();
  void SetValue(velmar::Vector3 v);
  void SetStartToCurrentValue() { from = value(); }
  /// The end is the target: there is nothing to set.
  void SetEndToCurrentValue() {}
  void SetCurrentValueToStart() { SetValue(from); }

  static TweenTarget* Begin(velmar::SceneObject* go, float duration, velmar::Transform* targetTrans);
  static TweenTarget* Begin(velmar::SceneObject* go, float duration, velmar::Transform* targetTrans, bool worldSpace);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace game
