// TweenSlider: blends the value of the slider on a scene object.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "host/fx/UITweener.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class TweenSlider : public UITweener, public CurrentValueCopies<TweenSlider> {
  VELMAR_OBJECT(TweenSlider, UITweener)

 public:
  /// The fields templates may set.
  static void DeclareFields(velmar::FieldTable& t);

  float from = 1;
  float to = 1;
  /// Found on the object at first use.
  velmar::Ref<velmar::Slider> slider;

  /// The slider's value; 1 without a slider.
  float value();
  /// Sets the slider's value (its listeners hear of it, as of a drag).
  void SetValue(float v);

  /// The slider's value from `fromValue` to `endValue` over `time` seconds.
  static TweenSlider* Begin(velmar::SceneObject* go, float time, float fromValue, float endValue);

 protected:
  void OnUpdate(float factor, bool isFinished) override;

 private:
  velmar::Slider* Target();
};

}  // namespace game
