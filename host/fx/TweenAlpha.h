// TweenAlpha: fades the alpha of a scene object: its canvas group, else its UI graphic (looked up once).
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "host/fx/UITweener.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class TweenAlpha : public UITweener, public CurrentValueCopies<TweenAlpha> {
  VELMAR_OBJECT(TweenAlpha, UITweener)

 public:
  /// The fields templates may set.
  static void DeclareFields(velmar::FieldTable& t);

  float from = 1;
  float to = 1;
  bool mCached = false;
  velmar::Ref<velmar::CanvasGroup> mGroup;
  velmar::Ref<velmar::Graphic> mGra;

  /// The alpha of the first target found; 1 when there is none.
  float value();
  /// Before the targets were looked up, a write only looks them up.
  void SetValue(float v);

  static TweenAlpha* Begin(velmar::SceneObject* go, float duration, float alpha);

 protected:
  void OnUpdate(float factor, bool isFinished) override;

 private:
  void Cache();
};

}  // namespace game
