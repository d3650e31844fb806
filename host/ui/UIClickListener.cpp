#include "host/ui/UIClickListener.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/RectFrameUtility.h"

namespace game {

UIClickListener* UIClickListener::Get(velmar::SceneObject* go) {
  if (velmar::VelmarObject::IsNull(go)) return nullptr;
  if (auto* existing = go->GetComponent<UIClickListener>()) return existing;
  return go->AddComponent<UIClickListener>();
}

void UIClickListener::ResetStatics() noexcept {
  eventData = nullptr;
  target = nullptr;
}

void UIClickListener::OnPointerDown(velmar::PointerEventData& /*e*/) {
  // Captured on every press: the rectangle may change between presses (layout, templates).
  if (const velmar::RectFrame* frame = velmar::RectFrame::Of(transform())) rect = frame->rect();
}

void UIClickListener::OnPointerUp(velmar::PointerEventData& e) {
  eventData = velmar::Ref<velmar::PointerEventData>(&e);
  target = velmar::Ref<velmar::SceneObject>(sceneObject());
  const velmar::RectFrame* frame = velmar::RectFrame::Of(transform());
  if (!frame) return;  // a listener outside the UI has no rectangle to be clicked in
  velmar::Vector2 local;
  if (!velmar::RectFrameUtility::ScreenPointToLocalPointInRectangle(*frame, e.position, e.pressEventCamera(), local))
    return;
  // Undoes the element's own scale, so that a press animation that scales the element does not move the
  // edge of the click area away from the rectangle taken at the press.
  local = local * frame->localScale().x;
  if (!e.eligibleForClick || e.dragging || !rect.Contains(local) || !onClick) return;
  // A copy runs: the callback may replace onClick (or destroy this listener) while it runs.
  const std::function<void()> callback = onClick;
  callback();
}

}  // namespace game
