// TweenImageFillAmount: blends the fill amount of the UI image on a scene object.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "host/fx/UITweener.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class TweenImageFillAmount : public UITweener, public CurrentValueCopies<TweenImageFillAmount> {
  VELMAR_OBJECT(TweenImageFillAmount, UITweener)

 public:
  /// The fields templates may set.
  static void DeclareFields(velmar::FieldTable& t);

  float from = 1;
  float to = 1;
  velmar::Ref<velmar::Image> image;

  /// The image's fill amount; 1 without an image.
  float value();
  void SetValue(float v);

  static TweenImageFillAmount* Begin(velmar::SceneObject* go, float time, float value);

 protected:
  void OnUpdate(float factor, bool isFinished) override;

 private:
  velmar::Image* Target();
};

}  // namespace game
