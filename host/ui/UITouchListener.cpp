/*
 * Turns pointer presses into callbacks without arguments, which read the statics eventData and
 * target instead; all listeners share that one pair. A press starts a chain of delayed calls that
 * SendTouchingMessage renews one step at a time and OnPointerUp cancels.
 */
#include "host/ui/UITouchListener.h"

#include "engine/scene/FieldTable.h"
#include "host/ui/UIPointerListeners.h"

namespace game {

namespace {
constexpr const char* kTouching = "SendTouchingMessage";
}

void UITouchListener::DeclareInvokables(velmar::InvokableTable& t) {
  t.Add(kTouching, &UITouchListener::SendTouchingMessage);
}

void UITouchListener::DeclareFields(velmar::FieldTable& t) {
  t.Add("touchingDelta", &UITouchListener::touchingDelta);
  t.Add("touchingBeginDelta", &UITouchListener::touchingBeginDelta);
}

UITouchListener* UITouchListener::Get(velmar::SceneObject* go) { return GetOrAddListener<UITouchListener>(go); }

void UITouchListener::ResetStatics() noexcept {
  eventData = nullptr;
  target = nullptr;
}

void UITouchListener::OnPointerDown(velmar::PointerEventData& e) {
  eventData = velmar::Ref<velmar::PointerEventData>(&e);
  target = velmar::Ref<velmar::SceneObject>(sceneObject());
  pressed = true;
  CallCopy(onTouchBegin);
  if (onTouching && touchingBeginDelta >= 0) Invoke(kTouching, touchingBeginDelta);
}

void UITouchListener::SendTouchingMessage() {
  if (!onTouching) return;
  // Set again at each step, since a press on another listener may have changed the shared target
  // meanwhile.
  target = velmar::Ref<velmar::SceneObject>(sceneObject());
  CallCopy(onTouching);
  // With 0 the chain ends here, so onTouching runs once per press.
  if (touchingDelta > 0) Invoke(kTouching, touchingDelta);
}

void UITouchListener::OnPointerUp(velmar::PointerEventData& e) {
  if (pressed && onTouchEnd) {
    eventData = velmar::Ref<velmar::PointerEventData>(&e);
    target = velmar::Ref<velmar::SceneObject>(sceneObject());
    CallCopy(onTouchEnd);
  }
  if (onTouching) CancelInvoke(kTouching);
  pressed = false;
}

}  // namespace game
