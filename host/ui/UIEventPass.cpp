#include "host/ui/UIEventPass.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/ExecuteEvents.h"

namespace game {

namespace {
velmar::SceneObject* ParentOf(const velmar::Component& c) {
  velmar::Transform* parent = c.transform() ? c.transform()->parent() : nullptr;
  return parent ? parent->sceneObject() : nullptr;
}
}  // namespace

void UIEventPass::OnPointerDown(velmar::PointerEventData& e) {
  velmar::ExecuteEvents::Execute<velmar::IPointerDownHandler>(
      ParentOf(*this), [&e](velmar::IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void UIEventPass::OnPointerUp(velmar::PointerEventData& e) {
  velmar::ExecuteEvents::Execute<velmar::IPointerUpHandler>(ParentOf(*this),
                                                            [&e](velmar::IPointerUpHandler& h) { h.OnPointerUp(e); });
}

}  // namespace game
