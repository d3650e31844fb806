// EventSystem: turns this frame's touches and mouse buttons into pointer events on the UI elements under
// them. The frame loop calls UpdateCurrent() in its input phase, right after Input was updated; the
// current event system (the first enabled one) does the work, and without one nothing happens.
//
// Per pointer and frame: the front-most raycast hit is the object under the pointer. Enter and exit go to
// every object between the old and the new object under the pointer and their common ancestor. A press sends
// pointer down to the nearest object up from the hit that handles it (the pressed object; if none handles
// down, the nearest click handler counts as pressed) and finds the drag handler. Moving past the drag
// threshold (pixels) begins a drag; from then on the pointer is no click for a pressed object other than the
// dragged one. Release sends pointer up to the pressed object, a click when released over the pressed object
// while still eligible and not dragging, drop and end drag when dragging. A touch then leaves (exit events).
// Touches are handled when there are any, the mouse (left, right, middle) otherwise. The return key sends
// submit to the selected object.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace velmar {

class FieldTable;

class EventSystem : public UIBehaviour {
  VELMAR_OBJECT(EventSystem, UIBehaviour)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  /// Pointer ids of the mouse buttons; touches use their finger ids (0 and up).
  static constexpr int32_t kMouseLeftId = -1;
  static constexpr int32_t kMouseRightId = -2;
  static constexpr int32_t kMouseMiddleId = -3;
  static constexpr float kDoubleClickSeconds = 0.3f;

  /// The event system in charge: the first enabled one, or null.
  [[nodiscard]] static EventSystem* current();
  /// Processes this frame's input on the current event system, if there is one (the frame loop's input phase).
  static void UpdateCurrent();

  /// Handles this frame's touches, mouse and submit key.
  void Process();

  /// Distance in pixels a pointer must move from the press before a drag begins.
  [[nodiscard]] int32_t pixelDragThreshold() const noexcept { return dragThreshold_; }
  void SetPixelDragThreshold(int32_t pixels) noexcept { dragThreshold_ = pixels < 0 ? 0 : pixels; }
  [[nodiscard]] bool sendNavigationEvents() const noexcept { return sendNavigationEvents_; }
  void SetSendNavigationEvents(bool on) noexcept { sendNavigationEvents_ = on; }

  /// The object selected for keyboard navigation and submit, or null.
  [[nodiscard]] SceneObject* currentSelectedGameObject() const noexcept;
  void SetSelectedGameObject(SceneObject* o);

  /// True while the pointer `pointerId` (a finger id, or a mouse id; -1 by default) is over a UI element.
  [[nodiscard]] bool IsPointerOverGameObject(int32_t pointerId = kMouseLeftId) const;
  /// The event data of a pointer the system tracks now, or null. Touches are forgotten when they end.
  [[nodiscard]] PointerEventData* pointerData(int32_t pointerId) const;
  /// Every UI element under `screenPoint`, front-most first.
  [[nodiscard]] std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  PointerEventData& Pointer(int32_t id, bool& created);
  void ProcessTouches();
  void ProcessMouse();
  void ProcessSubmit();
  void PressPointer(PointerEventData& e, SceneObject* over, bool isTouch);
  void ReleasePointer(PointerEventData& e, SceneObject* over, bool isTouch);
  void Move(PointerEventData& e, SceneObject* over);
  void Drag(PointerEventData& e);
  static void ExitAndEnter(PointerEventData& e, SceneObject* newEnter);
  [[nodiscard]] RaycastResult FirstHit(Vector2 screenPoint) const;

  std::map<int32_t, Ref<PointerEventData>> pointers_;
  Ref<SceneObject> selected_;
  int32_t dragThreshold_ = 10;
  bool sendNavigationEvents_ = true;
};

}  // namespace velmar
