// TweenScale: blends the local scale of a scene object.
#pragma once

#include "engine/core/Vector.h"
#include "engine/scene/Transform.h"
#include "host/fx/UITweener.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class TweenScale : public UITweener, public CurrentValueCopies<TweenScale> {
  VELMAR_OBJECT(TweenScale, UITweener)

 public:
  /// The fields templates may set.
  static void DeclareFields(velmar::FieldTable& t);

  velmar::Vector3 from{1, 1, 1};
  velmar::Vector3 to{1, 1, 1};
  velmar::Transform* mTrans = nullptr;  // borrowed: the own transform

  velmar::Vector3 value();
  void SetValue(velmar::Vector3 v);

  static TweenScale* Begin(velmar::SceneObject* go, float duration, velmar::Vector3 scale);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace game
