// UITextUrl: turns a click on a UIText into onUrlClick with the target of the link under the pointer.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/PointerEventData.h"

namespace game {

class UIText;

class UITextUrl final : public velmar::ScriptBehaviour, public velmar::IPointerClickHandler {
  VELMAR_OBJECT(UITextUrl, velmar::ScriptBehaviour)

 public:
  velmar::Ref<UIText> target;
  std::function<void(const std::string&)> onUrlClick;

  void Awake() override;
  void OnPointerClick(velmar::PointerEventData& e) override;
};

}  // namespace game
