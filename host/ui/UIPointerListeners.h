// The pointer listeners beside UIClickListener: each turns one pointer event of a UI element into a
// parameterless script callback and publishes the event (and, for some, the element) in static fields of
// its class for the callback to read. Scripts attach them with Get; the handlers belong to the event system.
#pragma once

#include <functional>

#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/PointerEventData.h"

namespace game {

/// True when the event's screen point, in the local space of `self`'s rectangle and undone of the element's
/// own x scale, lies inside `pressedRect`, and the event is still a click (eligible, not a drag). The rule
/// of the rectangle click listeners.
[[nodiscard]] bool ClickLandsInPressedRect(const velmar::ScriptBehaviour& self, const velmar::PointerEventData& e,
                                           const velmar::Rect& pressedRect);
/// The local rectangle of `self`'s RectFrame, or an empty one outside the UI.
[[nodiscard]] velmar::Rect LocalRectOf(const velmar::ScriptBehaviour& self);

/// Forgets the published events and objects of every pointer listener class, UIClickListener and
/// UITouchListener included: they are script-visible and must not outlive the VM that reads them.
void ResetPointerListenerStatics() noexcept;

/// Calls `f` through a copy: a callback may replace itself or destroy its listener while it runs.
inline void CallCopy(const std::function<void()>& f) {
  if (!f) return;
  const std::function<void()> copy = f;
  copy();
}

/// Fires on the release, like UIClickListener: the release must land in the rectangle taken at the press.
class UIPointerUpListener final : public velmar::ScriptBehaviour,
                                  public velmar::IPointerDownHandler,
                                  public velmar::IPointerUpHandler {
  VELMAR_OBJECT(UIPointerUpListener, velmar::ScriptBehaviour)

 public:
  /// The listener on `go`, added when there is none yet; null for a null (or destroyed) object.
  static UIPointerUpListener* Get(velmar::SceneObject* go);
  static inline velmar::Ref<velmar::PointerEventData> eventData;
  static inline velmar::Ref<velmar::SceneObject> target;
  static void ResetStatics() noexcept;

  std::function<void()> onClick;
  velmar::Rect rect;  // the local rectangle at the last press

  void OnPointerDown(velmar::PointerEventData& e) override;
  void OnPointerUp(velmar::PointerEventData& e) override;
};

/// Fires on the press itself: the press point is tested against the rectangle taken at that moment.
class UIPointerDownListener final : public velmar::ScriptBehaviour, public velmar::IPointerDownHandler {
  VELMAR_OBJECT(UIPointerDownListener, velmar::ScriptBehaviour)

 public:
  static UIPointerDownListener* Get(velmar::SceneObject* go);
  static inline velmar::Ref<velmar::PointerEventData> eventData;
  static inline velmar::Ref<velmar::SceneObject> target;
  static void ResetStatics() noexcept;

  std::function<void()> onClick;
  velmar::Rect rect;

  void OnPointerDown(velmar::PointerEventData& e) override;
};

/// Fires when the pointer leaves the element. Publishes the event only; `target` stays as it was.
class UIPointerExitListener final : public velmar::ScriptBehaviour, public velmar::IPointerExitHandler {
  VELMAR_OBJECT(UIPointerExitListener, velmar::ScriptBehaviour)

 public:
  static UIPointerExitListener* Get(velmar::SceneObject* go);
  static inline velmar::Ref<velmar::PointerEventData> eventData;
  static inline velmar::Ref<velmar::SceneObject> target;
  static void ResetStatics() noexcept;

  std::function<void()> onClick;

  void OnPointerExit(velmar::PointerEventData& e) override;
};

/// Fires on every drag step over the element. Publishes the event only; `target` stays as it was.
class UIDragListener final : public velmar::ScriptBehaviour, public velmar::IDragHandler {
  VELMAR_OBJECT(UIDragListener, velmar::ScriptBehaviour)

 public:
  static UIDragListener* Get(velmar::SceneObject* go);
  static inline velmar::Ref<velmar::PointerEventData> eventData;
  static inline velmar::Ref<velmar::SceneObject> target;
  static void ResetStatics() noexcept;

  std::function<void()> onDrag;

  void OnDrag(velmar::PointerEventData& e) override;
};

/// The attach rule every listener's Get follows: null for a null (or destroyed) object, else the component
/// already there or a new one.
template <typename T>
T* GetOrAddListener(velmar::SceneObject* go) {
  if (velmar::VelmarObject::IsNull(go)) return nullptr;
  if (auto* existing = go->GetComponent<T>()) return existing;
  return go->AddComponent<T>();
}

}  // namespace game
