// PointerEventData: what the event system knows about one pointer (a finger or a mouse button) while it
// delivers that pointer's events. One object per pointer, reused for its events, so handlers see the press
// position, what was pressed and whether this is a drag. BaseEventData is the part every event has.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/Vector.h"
#include "engine/core/VelmarObject.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RaycastResult.h"

namespace velmar {

class BaseEventData : public VelmarObject {
  VELMAR_OBJECT(BaseEventData, VelmarObject)

 public:
  /// A handler that consumed the event says so; nothing in the event system looks at it yet but widgets do.
  void Use() noexcept { used_ = true; }
  void Reset() noexcept { used_ = false; }
  [[nodiscard]] bool used() const noexcept { return used_; }
  /// The object selected for keyboard navigation when the event was sent.
  Ref<SceneObject> selectedObject;

 private:
  bool used_ = false;
};

class PointerEventData : public BaseEventData {
  VELMAR_OBJECT(PointerEventData, BaseEventData)

 public:
  /// Mouse buttons; touches are Left.
  enum class InputButton : int32_t { Left = 0, Right = 1, Middle = 2 };

  /// Touch finger id, or -1, -2, -3 for the left, right and middle mouse buttons.
  int32_t pointerId = 0;
  InputButton button = InputButton::Left;
  /// Screen pixels now, and at the press (origin bottom-left, y up).
  Vector2 position;
  Vector2 pressPosition;
  /// Movement since the last frame, in pixels.
  Vector2 delta;
  /// Still a click if released now: cleared when a drag takes the pointer away from the pressed object.
  bool eligibleForClick = false;
  /// A drag began (the pointer moved past the drag threshold with a drag handler under it) and did not end.
  bool dragging = false;
  /// Apply the drag threshold before a drag begins (a handler may turn it off in OnInitializePotentialDrag).
  bool useDragThreshold = true;
  /// Presses on the same object within a short time count up (double click = 2).
  int32_t clickCount = 0;
  /// Unscaled time of the last press, seconds.
  float clickTime = 0;

  /// The object that received the press (or would have received its click).
  Ref<SceneObject> pointerPress;
  /// The object that was hit at the press, handler or not.
  Ref<SceneObject> rawPointerPress;
  /// The object the pointer is over (the one that got OnPointerEnter).
  Ref<SceneObject> pointerEnter;
  /// The object being dragged (the one that handles drag events).
  Ref<SceneObject> pointerDrag;
  /// The object that received the previous press of this pointer (for clickCount).
  Ref<SceneObject> lastPress;
  /// Every object the pointer is inside of: pointerEnter and its ancestors up to where enter events went.
  std::vector<Ref<SceneObject>> hovered;
  /// What the raycast found this frame, and at the press.
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  /// Camera of the canvas hit at the press (null for overlay canvases).
  [[nodiscard]] Camera* pressEventCamera() const noexcept { return pointerPressRaycast.eventCamera.Get(); }
  /// Camera of the canvas hit now.
  [[nodiscard]] Camera* enterEventCamera() const noexcept { return pointerCurrentRaycast.eventCamera.Get(); }
  [[nodiscard]] bool IsPointerMoving() const noexcept { return delta.sqrMagnitude() > 0.0f; }
};

}  // namespace velmar
