// Button: a selectable that invokes onClick when it is clicked with the left button (or a touch) or
// submitted, while it is active and interactable. A template gives a button its Selectable fields only:
// onClick's listeners are functions (C++ or script), which no document can name, so they are not serialized.
#pragma once

#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace velmar {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  VELMAR_OBJECT(Button, Selectable)

 public:
  /// Listeners run on the main thread, inside the event system's click delivery.
  [[nodiscard]] UIEvent<>& onClick() noexcept { return onClick_; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

 private:
  void Press();

  UIEvent<> onClick_;
};

}  // namespace velmar
