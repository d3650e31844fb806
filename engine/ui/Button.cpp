#include "engine/ui/Button.h"

#include "engine/ui/PointerEventData.h"

namespace velmar {

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  Ref<Button> keep(this);  // a listener may destroy the button
  onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

}  // namespace velmar
