#include "host/ui/UIClickListener.h"

#include "host/ui/UIPointerListeners.h"

namespace game {

UIClickListener* UIClickListener::Get(velmar::SceneObject* go) { return GetOrAddListener<UIClickListener>(go); }

void UIClickListener::ResetStatics() noexcept {
  eventData = nullptr;
  target = nullptr;
}

// Taken on every press: the rectangle may change between presses (layout, templates).
void UIClickListener::OnPointerDown(velmar::PointerEventData& /*e*/) { rect = LocalRectOf(*this); }

void UIClickListener::OnPointerUp(velmar::PointerEventData& e) {
  eventData = velmar::Ref<velmar::PointerEventData>(&e);
  target = velmar::Ref<velmar::SceneObject>(sceneObject());
  if (ClickLandsInPressedRect(*this, e, rect)) CallCopy(onClick);
}

}  // namespace game
