// UITouchListener: press, long press and release of a UI element as parameterless script callbacks. The
// long press repeats through the engine's delayed call of SendTouchingMessage, by that name, so scripts and
// templates can rely on it: first after touchingBeginDelta seconds, then every touchingDelta seconds
// (never again when that is 0) until the release.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/PointerEventData.h"

namespace velmar {
class SceneObject;
}

namespace game {

class UITouchListener final : public velmar::ScriptBehaviour,
                              public velmar::IPointerDownHandler,
                              public velmar::IPointerUpHandler {
  VELMAR_OBJECT(UITouchListener, velmar::ScriptBehaviour)

 public:
  static void DeclareInvokables(velmar::InvokableTable& t);
  static void DeclareFields(velmar::FieldTable& t);
  /// The listener on `go`, added when there is none yet; null for a null (or destroyed) object.
  static UITouchListener* Get(velmar::SceneObject* go);
  static inline velmar::Ref<velmar::PointerEventData> eventData;
  static inline velmar::Ref<velmar::SceneObject> target;
  static void ResetStatics() noexcept;

  /// Seconds between repeats of onTouching; 0 fires it once.
  float touchingDelta = 0.0f;
  /// Seconds from the press to the first onTouching; negative never fires it.
  float touchingBeginDelta = 0.5f;
  /// Between a press and its release.
  bool pressed = false;
  std::function<void()> onTouchBegin;
  std::function<void()> onTouchEnd;
  std::function<void()> onTouching;

  /// One long-press step; scheduled by name.
  void SendTouchingMessage();

  void OnPointerDown(velmar::PointerEventData& e) override;
  void OnPointerUp(velmar::PointerEventData& e) override;
};

}  // namespace game
