// TweenColor: blends the colour of a scene object's UI graphic.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "host/fx/UITweener.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class TweenColor : public UITweener, public CurrentValueCopies<TweenColor> {
  VELMAR_OBJECT(TweenColor, UITweener)

 public:
  /// The fields templates may set.
  static void DeclareFields(velmar::FieldTable& t);

  velmar::Color from = velmar::Color::white();
  velmar::Color to = velmar::Color::white();
  bool mCached = false;
  velmar::Ref<velmar::Graphic> mGra;

  /// The graphic's colour; black when there is none.
  velmar::Color value();
  void SetValue(velmar::Color c);

  static TweenColor* Begin(velmar::SceneObject* go, float duration, velmar::Color color);

 protected:
  void OnUpdate(float factor, bool isFinished) override;

 private:
  void Cache();
};

}  // namespace game
