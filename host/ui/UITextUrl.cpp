/*
 * Awake looks up the UIText that later clicks query; a click that hits no link is dropped.
 */
#include "host/ui/UITextUrl.h"

#include "host/ui/UIText.h"

namespace game {

void UITextUrl::Awake() { target = velmar::Ref<UIText>(GetComponent<UIText>()); }

void UITextUrl::OnPointerClick(velmar::PointerEventData& e) {
  if (!target.IsAlive()) return;
  const auto url = target->GetUrlAtPosition(e.position);
  if (url && onUrlClick) onUrlClick(*url);
}

}  // namespace game
