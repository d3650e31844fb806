#include "host/ui/UIPointerListeners.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/RectFrameUtility.h"
#include "host/ui/UIClickListener.h"
#include "host/ui/UITouchListener.h"

namespace game {

void ResetPointerListenerStatics() noexcept {
  UIClickListener::ResetStatics();
  UIPointerUpListener::ResetStatics();
  UIPointerDownListener::ResetStatics();
  UIPointerExitListener::ResetStatics();
  UIDragListener::ResetStatics();
  UITouchListener::ResetStatics();
}

velmar::Rect LocalRectOf(const velmar::ScriptBehaviour& self) {
  const velmar::RectFrame* frame = velmar::RectFrame::Of(self.transform());
  return frame ? frame->rect() : velmar::Rect{};
}

bool ClickLandsInPressedRect(const velmar::ScriptBehaviour& self, const velmar::PointerEventData& e,
                             const velmar::Rect& pressedRect) {
  const velmar::RectFrame* frame = velmar::RectFrame::Of(self.transform());
  if (!frame) return false;
  velmar::Vector2 local;
  if (!velmar::RectFrameUtility::ScreenPointToLocalPointInRectangle(*frame, e.position, e.pressEventCamera(), local))
    return false;
  // Undoes a press animation's scale, so the click area stays the rectangle taken at the press.
  local = local * frame->localScale().x;
  return e.eligibleForClick && !e.dragging && pressedRect.Contains(local);
}

// ---- UIPointerUpListener ----

UIPointerUpListener* UIPointerUpListener::Get(velmar::SceneObject* go) {
  return GetOrAddListener<UIPointerUpListener>(go);
}
void UIPointerUpListener::ResetStatics() noexcept {
  eventData = nullptr;
  target = nullptr;
}
void UIPointerUpListener::OnPointerDown(velmar::PointerEventData& /*e*/) { rect = LocalRectOf(*this); }
void UIPointerUpListener::OnPointerUp(velmar::PointerEventData& e) {
  eventData = velmar::Ref<velmar::PointerEventData>(&e);
  target = velmar::Ref<velmar::SceneObject>(sceneObject());
  if (ClickLandsInPressedRect(*this, e, rect)) CallCopy(onClick);
}

// ---- UIPointerDownListener ----

UIPointerDownListener* UIPointerDownListener::Get(velmar::SceneObject* go) {
  return GetOrAddListener<UIPointerDownListener>(go);
}
void UIPointerDownListener::ResetStatics() noexcept {
  eventData = nullptr;
  target = nullptr;
}
void UIPointerDownListener::OnPointerDown(velmar::PointerEventData& e) {
  rect = LocalRectOf(*this);
  eventData = velmar::Ref<velmar::PointerEventData>(&e);
  target = velmar::Ref<velmar::SceneObject>(sceneObject());
  if (ClickLandsInPressedRect(*this, e, rect)) CallCopy(onClick);
}

// ---- UIPointerExitListener ----

UIPointerExitListener* UIPointerExitListener::Get(velmar::SceneObject* go) {
  return GetOrAddListener<UIPointerExitListener>(go);
}
void UIPointerExitListener::ResetStatics() noexcept {
  eventData = nullptr;
  target = nullptr;
}
void UIPointerExitListener::OnPointerExit(velmar::PointerEventData& e) {
  eventData = velmar::Ref<velmar::PointerEventData>(&e);
  CallCopy(onClick);
}

// ---- UIDragListener ----

UIDragListener* UIDragListener::Get(velmar::SceneObject* go) { return GetOrAddListener<UIDragListener>(go); }
void UIDragListener::ResetStatics() noexcept {
  eventData = nullptr;
  target = nullptr;
}
void UIDragListener::OnDrag(velmar::PointerEventData& e) {
  eventData = velmar::Ref<velmar::PointerEventData>(&e);
  CallCopy(onDrag);
}

}  // namespace game
