// UIClickListener: turns a press and release on a UI element into a parameterless script callback. The
// click is decided here, not by the event system's click: the release must land inside the rectangle the
// element had at the press, so a button that shrinks or moves while held still clicks where it was pressed.
// The last event and the element that handled it are published in static fields for the callback to read.
#pragma once

#include <functional>

#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/PointerEventData.h"

namespace velmar {
class SceneObject;
}

namespace game {

class UIClickListener final : public velmar::ScriptBehaviour,
                              public velmar::IPointerDownHandler,
                              public velmar::IPointerUpHandler {
  VELMAR_OBJECT(UIClickListener, velmar::ScriptBehaviour)

 public:
  /// The listener on `go`, added when there is none yet; null for a null (or destroyed) object.
  static UIClickListener* Get(velmar::SceneObject* go);

  /// The last pointer event a UIClickListener handled, and the scene object of that listener. Shared by all
  /// listeners; set before onClick runs and kept until the next release.
  static inline velmar::Ref<velmar::PointerEventData> eventData;
  static inline velmar::Ref<velmar::SceneObject> target;
  /// Forgets the published event and object (tests, VM teardown).
  static void ResetStatics() noexcept;

  /// Runs on the main thread inside the event system's release, after eventData and target are set.
  std::function<void()> onClick;
  /// The element's local rectangle at the last press. Not serialized: every press takes it again.
  velmar::Rect rect;

  void OnPointerDown(velmar::PointerEventData& e) override;
  void OnPointerUp(velmar::PointerEventData& e) override;
};

}  // namespace game
