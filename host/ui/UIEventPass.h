// UIEventPass: hands the presses and releases of a UI element on to its parent (only the parent itself, not
// further up), so a child can cover its parent without taking its clicks away.
#pragma once

#include "engine/scene/ScriptBehaviour.h"
#include "engine/ui/EventSystemHandlers.h"

namespace game {

class UIEventPass final : public velmar::ScriptBehaviour,
                          public velmar::IPointerDownHandler,
                          public velmar::IPointerUpHandler {
  VELMAR_OBJECT(UIEventPass, velmar::ScriptBehaviour)

 public:
  void OnPointerDown(velmar::PointerEventData& e) override;
  void OnPointerUp(velmar::PointerEventData& e) override;
};

}  // namespace game
