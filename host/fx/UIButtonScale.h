// UIButtonScale: shrinks a button while it is pressed and springs it back on release, with a scale tween.
// A quick tap still shows at least backDeltaFactor of the press before the spring-back starts.
// (It lives beside the tweens it drives: the UI folder stands below the effects.)
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/PointerEventData.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class UIButtonScale : public velmar::ScriptBehaviour,
                      public velmar::IPointerDownHandler,
                      public velmar::IPointerUpHandler {
  VELMAR_OBJECT(UIButtonScale, velmar::ScriptBehaviour)

 public:
  static void DeclareFields(velmar::FieldTable& t);
  static void DeclareInvokables(velmar::InvokableTable& t);

  /// The object that scales; this component's own object when empty.
  velmar::Ref<velmar::SceneObject> tweenTarget;
  /// The pressed scale, relative to the rest scale.
  velmar::Vector3 pressed{0.8f, 0.8f, 0.8f};
  /// Seconds of the press animation.
  float duration = 0.15f;
  /// The share of the press a release waits for before springing back.
  float backDeltaFactor = 0.6f;
  /// The target's rest scale, taken on the first frame.
  velmar::Vector3 mScale{1, 1, 1};
  /// Seconds of the next spring-back.
  float nextDuration = 0;

  void Start() override;
  void OnDisable() override;
  void OnPointerDown(velmar::PointerEventData& e) override;
  void OnPointerUp(velmar::PointerEventData& e) override;
  /// Springs back; run through the delayed call by this name.
  void BackLateCall();

 private:
  [[nodiscard]] bool Usable() const;
};

}  // namespace game
