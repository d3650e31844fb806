/*
 * Turns pointer events on a rectangle into a direction from its centre. Press and drag take the
 * same path: TakePoint converts the screen position to local space, and CheckUpdate moves the knob
 * and reports. Release goes to CheckEnd. Awake must have found the rectangle first, because the
 * centre comes from it.
 */
#include "host/ui/JoystickListener.h"

#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectFrameUtility.h"
#include "host/base/Log.h"

namespace game {

void JoystickListener::DeclareFields(velmar::FieldTable& t) {
  t.Add("arrow", &JoystickListener::arrow);
  t.Add("distance", &JoystickListener::distance);
}

void JoystickListener::Awake() {
  touchRectFrame = velmar::Ref<velmar::RectFrame>(velmar::RectFrame::Of(transform()));
  if (!touchRectFrame) {
    Log::logError("JoystickListener必须挂载到拥有RectFrame的节点");
    velmar::SceneObject::Destroy(this);  // at the end of this frame: Awake runs inside AddComponent
    return;
  }
  const velmar::Rect r = touchRectFrame->rect();
  // The rect is relative to the pivot, so the centre need not be zero: x = 0 with width 200 gives
  // 100.
  center = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

void JoystickListener::TakePoint(const velmar::PointerEventData& e) {
  // Without a rectangle the component lives on until the end of the frame, so an event may still
  // arrive.
  if (!touchRectFrame) return;
  velmar::Vector3 world;
  if (!velmar::RectFrameUtility::ScreenPointToWorldPointInRectangle(*touchRectFrame, e.position, e.pressEventCamera(),
                                                                    world))
    return;
  const velmar::Vector3 local = transform()->InverseTransformPoint(world);
  point = {local.x, local.y};
  CheckDirection();
}

void JoystickListener::OnPointerDown(velmar::PointerEventData& e) { TakePoint(e); }
void JoystickListener::OnDrag(velmar::PointerEventData& e) { TakePoint(e); }
void JoystickListener::OnPointerUp(velmar::PointerEventData& /*e*/) { CheckEnd(); }

void JoystickListener::CheckDirection() { CheckUpdate(point - center); }

void JoystickListener::CheckUpdate(velmar::Vector2 direction) {
  const float m = direction.magnitude();
  const velmar::Vector2 n = direction.normalized();
  // With distance 50, a direction of (60, 80) has length 100 and unit (0.6, 0.8), so the knob
  // stops at (30, 40).
  if (arrow) arrow->SetAnchoredPosition(m > distance ? n * distance : direction);
  if (onJoystickUpdate && direction.sqrMagnitude() >= 1e-10f) {
    const auto callback = onJoystickUpdate;
    callback(n);
  }
}

void JoystickListener::CheckEnd() {
  if (arrow) arrow->SetAnchoredPosition({0, 0});
  if (onJoystickEnd) {
    const auto callback = onJoystickEnd;
    callback();
  }
}

}  // namespace game
