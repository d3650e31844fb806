// The pointer listeners of module Game. Their pointer-event handlers belong to the event system, not to
// scripts: a script attaches a listener with Get and sets its callback.
#include "engine/scene/SceneObject.h"
#include "host/ui/UIClickListener.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

MORLUNE_DONOT_WRAP(game::UIClickListener, "OnPointerDown", "OnPointerUp")

namespace game::wrap {

void UIClickListenerWrap::Register(zyn_context* ctx) {
  ClassDef<UIClickListener>("Game", "UIClickListener", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<UIClickListener>>()
      .static_property<&UIClickListener::eventData, &UIClickListener::eventData>("eventData")
      .static_property<&UIClickListener::target, &UIClickListener::target>("target")
      .field<&UIClickListener::onClick>("onClick")
      .static_method<&UIClickListener::Get>("Get")
      .Register(ctx);
}

}  // namespace game::wrap
