// TweenPosition: moves a scene object between two positions, world or local.
#pragma once

#include "engine/core/Vector.h"
#include "engine/scene/Transform.h"
#include "host/fx/UITweener.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class TweenPosition : public UITweener, public CurrentValueCopies<TweenPosition> {
  VELMAR_OBJECT(TweenPosition, UITweener)

 public:
  /// The fields templates may set.
  static void DeclareFields(velmar::FieldTable& t);

  velmar::Vector3 from{};
  velmar::Vector3 to{};
  bool worldSpace = false;
  velmar::Transform* mTrans = nullptr;  // borrowed: the own transform, lives as long as this component

  velmar::Vector3 value();
  void SetValue(velmar::Vector3 v);

  static TweenPosition* Begin(velmar::SceneObject* go, float duration, velmar::Vector3 pos);
  /// Sets worldSpace before `from` is read.
  static TweenPosition* Begin(velmar::SceneObject* go, float duration, velmar::Vector3 pos, bool worldSpace);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace game
