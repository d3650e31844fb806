// TweenSkinAlpha: fades the float "_Alpha" of the materials of every skinned mesh renderer in the object
// and its children (written to all of them, read from the first).
#pragma once

#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Ref.h"
#include "host/fx/UITweener.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class TweenSkinAlpha : public UITweener, public CurrentValueCopies<TweenSkinAlpha> {
  VELMAR_OBJECT(TweenSkinAlpha, UITweener)

 public:
  /// The fields templates may set.
  static void DeclareFields(velmar::FieldTable& t);

  float from = 1;
  float to = 1;
  bool mCached = false;
  /// Each renderer's own material copy, so objects sharing a material do not fade together.
  std::vector<velmar::Ref<velmar::Material>> mMats;

  /// "_Alpha" of the first material; 1 when there is none.
  float value();
  /// Before the materials were looked up, a write only looks them up.
  void SetValue(float v);

  static TweenSkinAlpha* Begin(velmar::SceneObject* go, float duration, float alpha);

 protected:
  void OnUpdate(float factor, bool isFinished) override;

 private:
  void Cache();
};

}  // namespace game
